// WBSUB_RECEIVE_HEADER: one request header by its HTTP name. The CGI and
// ISAPI forms read the server variable a fixed table of 19 names gives;
// the NSAPI form asks the server for the header itself.
#pragma once

#include <cstdint>
#include <string>

#include "web/websub.h"

namespace websub {

int32_t receive_header_entry(WBSUB_WORK_AREA* work);

// The binding's header read (WBSUB_READ_REQUEST_HEADER): 0 with the value,
// or -1 with the detailed code 8010, 8020 or 8024 set (not reported).
int32_t WBSUB_READ_REQUEST_HEADER(WBSUB_WORK_AREA* work, const char* name, std::string* value);

// The server variable of a header name (letters in any case), or null.
const char* header_variable(const char* name);

}  // namespace websub
