// backdropcmds, the printer-command plug-in: the entries it answers on its
// own. It draws nothing: the GDI pass answers 0 and the metafile entry a
// null metafile with 0 in the error word. The conversion, the pattern
// definitions and the command builders are in commands/.
#include "forms/overlay/plugins/plugin_api.h"

BACKDROP_PLUGIN_API int32_t p_foprintgdi(OverlayPluginHandle*, OverlayReadRequest*) { return 0; }

BACKDROP_PLUGIN_API void* p_focreateenhmeta(const char*, int32_t* error, OverlayPluginHandle*, OverlayReadRequest*) {
  if (error != nullptr) *error = 0;
  return nullptr;
}
