// WBSUB_GET_REQUEST_INFO (one fact of the request by REQUEST_INFO_TYPE)
// and WBSUB_GET_AUTHORIZE (the user, password, client address and
// authentication type). A value longer than its field gives its first
// bytes and the cut code.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t request_info_entry(WBSUB_WORK_AREA* work);
int32_t authorize_entry(WBSUB_WORK_AREA* work);

}  // namespace websub
