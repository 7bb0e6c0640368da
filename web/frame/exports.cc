// The exported entries of the frame, the same in the three libraries. They
// call the library's own hidden routines, so that a library never reaches
// the same-named entry of another web library loaded in the process.
#include "web/frame/request_lifecycle.h"
#include "web/services/command.h"

int32_t WBSUB_INIT(WBSUB_WORK_AREA* work) { return websub::init_request(work); }
int32_t WBSUB_FREE(WBSUB_WORK_AREA* work) { return websub::free_request(work); }
int32_t WBSUB_SYSTEM(WBSUB_WORK_AREA* work) { return websub::run_system_entry(work); }
