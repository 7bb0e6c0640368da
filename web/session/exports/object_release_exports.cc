// The two programs that release the object a session holds, exported by the
// ISAPI library for programs of the server; the NSAPI library uses the same
// programs internally and exports them not.
#include "web/session/release_programs.h"
#include "web/websub.h"

WBSUB_API int32_t decreaseRefCounter(OBJECT_REFERENCE* reference) {
  if (reference != nullptr) websub::decrease_ref_counter(reference);
  return 0;
}
WBSUB_API int32_t invokeSweepSession(OBJECT_REFERENCE* reference) {
  if (reference != nullptr) websub::invoke_sweep_session(reference);
  return 0;
}
