// backdropcmds, the printer-command plug-in: the entries it answers on its
// own. It draws nothing: the GDI pass answers 0 and the metafile entry a
// null metafile with 0 in the error word. The conversion and the command
// builders are not built yet: they answer kPassNotBuilt (bit 15 set in the
// 16-bit results) and write nothing, so no half command reaches a printer.
#include "forms/overlay/plugins/plugin_api.h"

using backdrop::plugin::kPassNotBuilt;
using backdrop::plugin::kPassNotBuilt16;

BACKDROP_PLUGIN_API int32_t p_foprintgdi(OverlayPluginHandle*, OverlayReadRequest*) { return 0; }

BACKDROP_PLUGIN_API void* p_focreateenhmeta(const char*, int32_t* error, OverlayPluginHandle*, OverlayReadRequest*) {
  if (error != nullptr) *error = 0;
  return nullptr;
}

BACKDROP_PLUGIN_API int32_t p_fovditofm(OverlayWorkArea*, OverlayPluginHandle* handle, OverlayReadRequest* request) {
  if (handle == nullptr || request == nullptr) return kOverlayBadArgument;
  return kPassNotBuilt;
}
BACKDROP_PLUGIN_API int32_t p_fosethatch(uint8_t*, uint16_t, uint8_t*) { return kPassNotBuilt; }
BACKDROP_PLUGIN_API uint16_t p_foprintove1(uint8_t*, uint16_t) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintove0(uint8_t*) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcm1(uint8_t*, OverlayPluginHandle*) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintcovcm1(uint8_t*, uint16_t, OverlayPluginHandle*) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcm0(uint8_t*, uint16_t) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcl(uint8_t*, OverlayPluginHandle*) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintpaper(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t) { return kPassNotBuilt16; }
BACKDROP_PLUGIN_API uint16_t p_foprintdch(uint8_t*, uint16_t, OverlayPluginHandle*) { return kPassNotBuilt16; }
