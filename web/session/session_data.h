// WBSUB_SET_SESSION_DATA and WBSUB_GET_SESSION_DATA: a group item of the
// data length field (kind "0") or a counted object reference (kind "1")
// kept in the session across requests.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

int32_t set_session_data_entry(WBSUB_WORK_AREA* work, void* item);
int32_t get_session_data_entry(WBSUB_WORK_AREA* work, void* item);

}  // namespace websub
