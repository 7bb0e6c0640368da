// The exported entries; the application starts when the library is loaded.
#include "forms/aux/formobjects/formobjects.h"
#include "forms/aux/formobjects/ole_application.h"

namespace {
// Calling the accessor once builds its static instance, so the container service is initialised
// before an entry can run; should that fail, POleInit tries again.
[[gnu::constructor]] void start_application() { formobjects::application(); }
}  // namespace

// The request must not be null, since it is turned into a reference at once.
FORMOBJECTS_API int32_t POleInit(formobjects::POleRequest* request) {
  return formobjects::application().init(*request);
}

FORMOBJECTS_API int32_t POleDraw(formobjects::POleRequest* request) {
  return formobjects::application().draw(*request);
}

FORMOBJECTS_API int32_t POleGetLinkFile(formobjects::POleRequest* request) {
  return formobjects::application().get_link_file(*request);
}

FORMOBJECTS_API int32_t POleExit(formobjects::POleRequest* request) {
  return formobjects::application().exit(*request);
}
