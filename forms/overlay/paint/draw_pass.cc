// The GDI overlay pass of backdroppaint: one call draws the overlay a read
// left in the request on the handle's device context. The pass saves the
// device context, maps overlay units onto it, resets the draw state, reads
// the definitions in front of the picture, hands the picture to the walker
// of its body form and restores the device context on every path after the
// save: the context leaves as it came, its background mode transparent.
#include "forms/overlay/paint/body_walkers.h"
#include "forms/overlay/paint/pass_setup.h"
#include "forms/overlay/paint/picture_start.h"
#include "forms/overlay/paint/text_runs.h"
#include "forms/overlay/paint/uniscribe.h"
#include "forms/overlay/plugins/plugin_api.h"

namespace backdrop::paint {
namespace {

bool usable(const OverlayPluginHandle* h, const OverlayReadRequest* r) {
  return h != nullptr && r != nullptr && h->dc != nullptr && h->areaList2 != nullptr &&
         h->areaList2->area != nullptr && h->stateAreaList != nullptr && h->stateAreaList->area != nullptr &&
         r->dataBuffer != nullptr;
}

void reset_draw_state(OverlayDrawState* s, const OverlayPluginHandle& h) {
  fosetprtinf(s, 0);
  fosetlinedef(s);
  fosetorgpoint(s, 0, 0);
  fosetproduct(s, h.product);
  foseticonvflg(s, h.iconvflg);
  fosetymkconvflg(s, h.ymkconvflg);
  fosetoutcharcode(s, h.outcharcode);
}

uint8_t prtinf_result(const OverlayPluginHandle& h, const OverlayDrawState* s) {
  uint8_t prtinf = static_cast<uint8_t>(fogetprtinf(s));
  if (h.iconvflg == 1 || h.iconvflg == 4 || h.ymkconvflg == 2) return prtinf;
  if (h.outcharcode == 1 && (prtinf & kPrtinfWideOff)) return kPrtinfWideOff;
  return 0;
}

// Steps behind the save: 0 or the failure; the caller restores. `walked`
// says whether the picture reached a walker.
int32_t draw_overlay(OverlayPluginHandle* h, OverlayReadRequest* r, OverlayGdiContext& c, OverlayDrawState* state,
                     bool& walked) {
  reset_draw_state(state, *h);
  c.platform = platform_family();
  c.colourMode = colour_mode_of(*h, c);
  PictureStart start;
  // Never more than the buffer holds, whatever the request says was read.
  int32_t held = r->bufferSize > 0 && r->bytesRead > r->bufferSize ? r->bufferSize : r->bytesRead;
  if (int32_t result = find_picture(r->dataBuffer, held, start); result != 0) return result;
  c.bodyForm = start.bodyForm;
  if (prescan_definitions(start, state, h->fontSubstitutions, c) != 0) return kOverlayPastData;
  fosetcolflg(state, start.colourFlag);
  fosetmededition(state, c.bodyForm);
  if (c.bodyForm == 2) c.yDown = 1;
  set_up_mapping(*h, c);
  // The overlay's text is spaced by its own elements only.
  gdi::Color background = c.dc->set_background_color(gdi::kWhite);
  int32_t character_extra = c.dc->set_character_extra(0);
  BodyWalk walk{&start.cursor, &start.remaining, state->fontList.names, r->codeType, h, &c};
  walked = true;
  int32_t result = c.bodyForm == 2 ? walk_g_form(walk) : walk_p_form(walk);
  c.dc->set_background_color(background);
  c.dc->set_character_extra(character_extra);
  return result;
}

}  // namespace
}  // namespace backdrop::paint

using namespace backdrop::paint;

BACKDROP_PLUGIN_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request) {
  if (!usable(handle, request)) return kOverlayBadArgument;
  OverlayGdiContext c{};
  c.dc = static_cast<gdi::DeviceContext*>(handle->dc);
  c.optionFlags = handle->flags;
  c.yDown = handle->lineQuality == 1 ? 1 : 0;
  c.shapeOption = handle->shapeOption;
  c.ntPenOption = handle->ntPenOption;
  c.substituteSingle = handle->substituteSingle;
  c.substituteDouble[0] = handle->substituteDouble[0];
  c.substituteDouble[1] = handle->substituteDouble[1];
  c.glyphVariant = handle->glyphVariant;
  UniscribeBinding uniscribe{};
  c.uniscribe = &uniscribe;
  int saved = c.dc->save();
  StartMngObject(c.dc, &c.objectCache);
  auto* state = reinterpret_cast<OverlayDrawState*>(handle->stateAreaList->area);
  bool walked = false;
  int32_t result = draw_overlay(handle, request, c, state, walked);
  UspUnbind(&uniscribe);
  EndMngObject(c.dc, &c.objectCache);
  c.dc->restore(saved);
  c.dc->set_background_opaque(false);
  if (walked) handle->prtinfResult = prtinf_result(*handle, state);
  return result;
}
