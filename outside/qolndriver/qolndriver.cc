// Stand-in of the QOLN driver: its four routines take the cell holding the
// PSCA, journal the call and answer what the test scripted
// (outside/destinationscript). The variant built with QOLN_THREAD_CHECK
// exports "qoln_MTcheck", which declares it safe for several threads; the
// variant built with QOLN_LACKS_WRITE has no write routine.
#include "outside/destinationscript/destination_script.h"

using destination_script::act_on_psca;

DESTINATION_SCRIPT_API int32_t qffnopen(PSCA** cell) { return act_on_psca("qffnopen", *cell); }
DESTINATION_SCRIPT_API int32_t qffnread(PSCA** cell) { return act_on_psca("qffnread", *cell); }
#ifndef QOLN_LACKS_WRITE
DESTINATION_SCRIPT_API int32_t qffnwrte(PSCA** cell) { return act_on_psca("qffnwrte", *cell); }
#endif
DESTINATION_SCRIPT_API int32_t qffnclos(PSCA** cell) { return act_on_psca("qffnclos", *cell); }
#ifdef QOLN_THREAD_CHECK
DESTINATION_SCRIPT_API int32_t qoln_MTcheck(void) { return 1; }
#endif
