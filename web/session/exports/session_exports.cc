// The session entries, exported by the server forms only: the CGI
// process ends with its request and keeps no sessions.
#include "web/session/session_data.h"
#include "web/session/session_entries.h"

WBSUB_API int32_t WBSUB_START_SESSION(WBSUB_WORK_AREA* work) { return websub::start_session_entry(work); }
WBSUB_API int32_t WBSUB_END_SESSION(WBSUB_WORK_AREA* work) { return websub::end_session_entry(work); }
WBSUB_API int32_t WBSUB_ALTER_SESSION_TIMEOUT(WBSUB_WORK_AREA* work) {
  return websub::alter_session_timeout_entry(work);
}
WBSUB_API int32_t WBSUB_GET_SESSION_INFO(WBSUB_WORK_AREA* work) { return websub::session_info_entry(work); }
WBSUB_API int32_t WBSUB_SET_SESSION_DATA(WBSUB_WORK_AREA* work, void* item) {
  return websub::set_session_data_entry(work, item);
}
WBSUB_API int32_t WBSUB_GET_SESSION_DATA(WBSUB_WORK_AREA* work, void* item) {
  return websub::get_session_data_entry(work, item);
}
