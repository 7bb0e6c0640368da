// The text records of the device command stream on a device: the field's
// attributes are those the stream has set in the device work area, its x
// the device's current position; a placed text (code 31) goes through
// the single-line or rectangle placement, a plain text (7, 99) is filled
// from the left and written.
#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/text_record.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

CharField field_of(const Ditbl* ditbl, const DeviceWork& w, int32_t x, int32_t width) {
  CharField f{};
  f.fld_x = x;
  f.fld_y = w.vertical_position;
  f.fld_width = width;
  f.fld_height = w.line_height;
  f.fld_kind = w.fld_kind == 1 ? 1 : 2;
  const uint8_t ucs2 = ditbl->session->codes.ucs2_byte_order;
  f.code_set = ditbl->session->code_type == kKindUnicode ? (ucs2 != 0 ? printplatform::kCodeUcs2Little
                                                                       : printplatform::kCodeUcs2Big)
                                                          : printplatform::kCodeShiftJis;
  f.kanji_size = w.kanji_size;
  f.kanji_pitch = w.kanji_pitch;
  f.kanji_rotation = w.kanji_rot90 != 0 ? 90 : 0;
  f.kanji_style = w.kanji_style;
  f.ank_size = w.ank_size;
  f.ank_pitch = w.ank_pitch;
  f.ank_rotation = w.ank_rot90 != 0 ? 90 : 0;
  f.ank_style = w.ank_style;
  f.kanji_emphasis = f.ank_emphasis = w.flag_byte & kEmphasisBits;
  f.kanji_font_kind = w.kanji_font_kind;
  f.ank_font_kind = w.ank_font_kind;
  f.rotation = static_cast<uint8_t>((w.kanji_rotation / 90) & 3);
  return f;
}

}  // namespace

int32_t layout_text_record(ZqErrCtx* ctx, Ditbl* ditbl, int32_t* x, const DeviceArgs& args, bool placed) {
  if (ditbl->session == nullptr || args.data == nullptr) return 0;
  const DeviceWork& w = ditbl->session->work;
  CharField f = field_of(ditbl, w, *x, args.value);
  const auto* text = static_cast<const uint8_t*>(args.data);
  int32_t result = 0;
  if (placed) {
    result = write_field_text(ctx, ditbl, &f, text, args.length);
  } else {
    CharCtlTbl* table = zqfchr001_setcharctltbl(ctx, ditbl, &f, text, args.length);
    if (table == nullptr) return -1;
    left_fill(ditbl, f, table, 0);
    result = table->run_count > 0 ? zqfchr300_write(ctx, ditbl, &f, table) : 0;
  }
  // The next text follows the written one.
  if (result == 0) *x = f.fld_x;
  return result;
}

}  // namespace formengine
