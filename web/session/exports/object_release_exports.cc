// The two programs that release the object a session holds, exported by the
// ISAPI library for programs of the server; the NSAPI library uses the same
// routines internally and exports them not.
#include "web/session/session_objects.h"
#include "web/websub.h"

WBSUB_API int32_t decreaseRefCounter(OBJECT_REFERENCE* reference) {
  if (reference != nullptr) websub::release_reference(reference);
  return 0;
}
WBSUB_API int32_t invokeSweepSession(OBJECT_REFERENCE* reference) {
  if (reference != nullptr) websub::sweep_and_release_reference(reference);
  return 0;
}
