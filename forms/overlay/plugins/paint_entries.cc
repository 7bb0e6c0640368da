// backdroppaint, the GDI plug-in: the entries it answers on its own. It
// writes no printer commands: the conversion and every command entry answer
// 0 (nothing written). The draw pass is in paint/draw_pass.cc, the metafile
// recording in paint/enhanced_metafile.cc.
#include "forms/overlay/plugins/plugin_api.h"

BACKDROP_PLUGIN_API int32_t p_fovditofm(OverlayWorkArea*, OverlayPluginHandle*, OverlayReadRequest*) { return 0; }
BACKDROP_PLUGIN_API int32_t p_fosethatch(uint8_t*, uint16_t, uint8_t*) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintove1(uint8_t*, uint16_t) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintove0(uint8_t*) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcm1(uint8_t*, OverlayPluginHandle*) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintcovcm1(uint8_t*, uint16_t, OverlayPluginHandle*) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcm0(uint8_t*, uint16_t) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintovcl(uint8_t*, OverlayPluginHandle*) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintpaper(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t) { return 0; }
BACKDROP_PLUGIN_API uint16_t p_foprintdch(uint8_t*, uint16_t, OverlayPluginHandle*) { return 0; }
