// WBSUB_GET_CGI_ENV: one server variable of the request through the
// binding (ISAPI GetServerVariable, NSAPI parameter blocks by code
// character, CGI the environment). Never traces the value.
#pragma once

#include <cstdint>
#include <string>

#include "web/websub.h"

namespace websub {

// Into `buffer` of `*length` bytes (zero-terminated when it fits): 0 with
// *length the value's length; WBSUB_ENV_BUFFER_SMALL with the buffer
// holding the value's first bytes and *length the length needed;
// WBSUB_ENV_ABSENT (length 0) or WBSUB_ENV_FAILED.
int32_t WBSUB_GET_CGI_ENV(WBSUB_WORK_AREA* work, const char* name, char* buffer, int32_t* length);

// The same into a string of at most `room` bytes (the first bytes of a
// longer value, with WBSUB_ENV_BUFFER_SMALL).
int32_t read_server_variable(WBSUB_WORK_AREA* work, const char* name, size_t room, std::string* value);

}  // namespace websub
