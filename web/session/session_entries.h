// The session entries of the server forms and the steps WBSUB_INIT,
// WBSUB_FREE and the header output take for the session of a request.
#pragma once

#include <cstdint>
#include <string>

#include "web/websub.h"

namespace websub {

int32_t start_session_entry(WBSUB_WORK_AREA* work);
int32_t end_session_entry(WBSUB_WORK_AREA* work);
int32_t alter_session_timeout_entry(WBSUB_WORK_AREA* work);
int32_t session_info_entry(WBSUB_WORK_AREA* work);

// WBSUB_INIT, after the request cookies were read: attaches the session the
// request's cookie names (7584 or 7580 reported and left in WBSUB_RESULT).
void WBSUB_ATTACH_SESSION(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);
// WBSUB_FREE: the request lets the session go and its timeout runs (7590
// reported when it cannot).
void detach_session(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);
// The Set-Cookie line of the request's session (empty when none).
std::string session_cookie_line(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

}  // namespace websub
