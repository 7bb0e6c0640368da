// Postal symbols of command 67: the postal codes of code 209 drawn by the
// postal bar code library (module 21), POSTNET codes and facing
// identification marks (codes 210 to 215) by the bar code library.
#include <cstring>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

using namespace barsymbols;

constexpr uint32_t kNotBound = result_code("44", 0x02B1);
constexpr uint32_t kDataError = result_code("44", 0x02B2);

uint32_t postal_code_of(uint16_t error) {
  return error == 16 || error == 32 || error == 48 || error == 49 ? kDataError : result_code("47", 0x02B2);
}

// Data that does not fit the buffers or holds a NUL is refused rather
// than cut: a cut symbol reads as other data.
bool fits(const ZqBarItemEx* item, uint32_t length, uint32_t limit) {
  return length <= limit && std::memchr(item->data, 0, length) == nullptr;
}

}  // namespace

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

extern "C" int32_t zqfwr050_wrpst(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item) {
  const char* routine = "zqfwr050_wrpst";
  dev->bars.drawn = 1;
  uint32_t error = 0;
  const char* label = nullptr;
  if (bind_postal_library(dev, &error, &label) != 0) {
    keep_bar_error(ctx, kNotBound, error, routine);
    bar_trace(ctx, routine, label, __LINE__, error);
    return 0;
  }
  const auto* text = reinterpret_cast<const char*>(item->data);
  const int32_t length = ExZqStrCntBackSpace(dev->module, text, item->length);
  if (!fits(item, static_cast<uint32_t>(length), kPostBarDataLimit)) return refuse_bar_item(ctx, routine, "ZqBarItemEx", __LINE__);
  char data[kPostBarDataLimit + 1] = {};
  std::memcpy(data, text, static_cast<size_t>(length));
  const BarDrawState state(dev->draw_dc);
  if (!bar_state_ready(ctx, state, kDataError, routine)) return 0;
  PostBarCodeBlock block{};
  block.data = data;
  block.unit = 90;
  block.flag = (item->flags >> 3) & 1;
  block.angle = item->rotation == 1 || item->rotation == 3 ? 270 : 0;
  if (ditbl->printer.bars.postal_rotation == 1 && (item->rotation == 2 || item->rotation == 3))
    block.angle = item->rotation == 2 ? 180 : 90;
  int32_t size[2] = {};
  uint16_t code = 0;
  int32_t drawn = reinterpret_cast<PostGetSizeEntry>(dev->bars.postal_entries[kPostGetSize])(dev->draw_dc, &block,
                                                                                              size, &code);
  if (drawn != 0) {
    block.left = bar_pixels(dev->current_x, dpi_x(ditbl));
    block.top = bar_pixels(dev->current_y, dpi_y(ditbl));
    block.right = block.left + size[0] - 1;
    block.bottom = block.top + size[1] - 1;
    drawn = reinterpret_cast<PostDrawEntry>(dev->bars.postal_entries[kPostDraw])(dev->draw_dc, &block, &code);
  }
  if (drawn != 0) return 1;
  keep_bar_error(ctx, postal_code_of(code), code, routine);
  bar_trace(ctx, routine, "dv_postdraw", __LINE__, code);
  return 0;
}

extern "C" int32_t zqfwr100_wruspost(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item) {
  const char* routine = "zqfwr100_wruspost";
  if (!bar_library_bound(ctx, dev, routine)) return 0;
  const bool mark = item->code >= 213;
  if (!mark && !fits(item, item->length, kBarDataLimit)) return refuse_bar_item(ctx, routine, "ZqBarItemEx", __LINE__);
  char data[kBarDataLimit + 1] = {};
  if (!mark) std::memcpy(data, item->data, item->length);
  PostalOptions options{};
  options.words[0] = mark ? 0x40000000 : (item->flags & 0x02) == 0 ? 0x44080000 : 0x44000000;
  const BarDrawState state(dev->draw_dc);
  if (!bar_state_ready(ctx, state, kDataError, routine)) return 0;
  const auto dc = static_cast<Hdc>(dev->draw_dc);
  int32_t size[2] = {};
  uint16_t error = 0;
  const int32_t measured =
      mark ? reinterpret_cast<GetFimSizeEntry>(dev->bars.entries[kGetFimSize])(dc, size, &error)
           : reinterpret_cast<GetUspSizeEntry>(dev->bars.entries[kGetUspSize])(
                 dc, static_cast<int32_t>(item->length), size, &options, &error);
  if (measured == 0) {
    keep_bar_error(ctx, bar_library_code(error, kDataError, result_code("47", 0x02B3)), error, routine);
    return 0;
  }
  BarCodeRect rect;
  rect.left = bar_pixels(dev->current_x, dpi_x(ditbl));
  rect.top = bar_pixels(dev->current_y, dpi_y(ditbl));
  rect.right = rect.left + size[0];
  rect.bottom = rect.top + size[1];
  const int32_t drawn =
      mark ? reinterpret_cast<FimDrawEntry>(dev->bars.entries[kFimDraw])(dc, &rect, item->code - 212, &options, &error)
           : reinterpret_cast<UspDrawEntry>(dev->bars.entries[kUspDraw])(dc, &rect, data, &options, &error);
  if (drawn != 0) return 1;
  keep_bar_error(ctx, bar_library_code(error, kDataError, result_code("47", 0x02B4)), error, routine);
  bar_trace(ctx, routine, "dv_bcoduspdraw || dv_bcodfimdraw", __LINE__, error);
  return 0;
}
