// The device side of the layout: the text attributes a device's character
// information and character write take, and those two calls.
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/char_device.h"
#include "forms/engine/layout/web_glyphs.h"

namespace formengine {
namespace {

// The width (or height) percent a class is drawn with: its style or its
// explicit enlargement, times the field's scale. (In line, as text_class:
// both are taken for every field and every piece of it.)
[[gnu::always_inline]] inline uint16_t drawn_percent(uint8_t style, bool factor_on, uint16_t factor, uint8_t scale, bool horizontal) {
  uint32_t percent = 100;
  if (factor_on) {
    percent = factor == 0 ? 100 : factor * 100u;
  } else {
    if ((style & (horizontal ? 0x10 : 0x20)) != 0) percent *= 2;
    if (horizontal && (style & 0x01) != 0) percent /= 2;
    if ((style & 0x06) != 0) percent /= 2;
  }
  percent = percent * (scale == 0 ? 100 : scale) / 100;
  return static_cast<uint16_t>(percent == 0 ? 1 : percent > 65535 ? 65535 : percent);
}

[[gnu::always_inline]] inline PdfTextClass text_class(uint32_t size, uint8_t style, uint8_t emphasis, int32_t rotation, uint8_t font_kind,
                        bool factor_on, uint16_t factor_w, uint16_t factor_h, const CharField& field) {
  PdfTextClass cls{};
  cls.size = size;
  cls.style = style;
  cls.emphasis = emphasis;
  cls.vertical = rotation == 90 || rotation == 270 ? 1 : 0;
  cls.font_kind = font_kind;
  // The drawn widths and heights go to the device as one enlargement.
  cls.factor_on = 1;
  cls.factor_w = drawn_percent(style, factor_on, factor_w, field.scale_h, true);
  cls.factor_h = drawn_percent(style, factor_on, factor_h, field.scale_v, false);
  return cls;
}

}  // namespace

PdfTextField text_attributes(const Ditbl* ditbl, const CharField& field) {
  PdfTextField text{};
  text.half = text_class(field.ank_size, field.ank_style, field.ank_emphasis, field.ank_rotation, field.ank_font_kind,
                         field.ank_factor_on != 0, field.ank_factor_w, field.ank_factor_h, field);
  text.full = text_class(field.kanji_size, field.kanji_style, field.kanji_emphasis, field.kanji_rotation,
                         field.kanji_font_kind, field.kanji_factor_on != 0, field.kanji_factor_w, field.kanji_factor_h,
                         field);
  text.rotation = field.rotation & 3;
  text.colour = field.colour;
  text.fixed_pitch = field.proportional == 0 ? 1 : 0;
  text.centre_vertically = ditbl->layout.centre_chars;
  return text;
}

int32_t zqfchr003_charinfo(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  // Web external characters are images: the device measures none of them.
  if (field->web_gaiji != 0) return zqfchr005_webgaijiinfo(ctx, ditbl, field, table);
  const PdfTextField text = text_attributes(ditbl, *field);
  DeviceArgs args;
  args.data = &text;
  args.length = sizeof text;
  CharCtlTbl* kept = ditbl->char_table;
  ditbl->char_table = table;
  const DeviceRoutine routine = stream_device(ditbl) ? DeviceRoutine::zqfchrspl_charinfo : DeviceRoutine::zqfchr_charinfo;
  const int32_t result = run_device(ctx, ditbl, ditbl->session->device_work, routine, args, "zqfchr003_charinfo");
  ditbl->char_table = kept;
  return result < 0 ? -1 : 0;
}

int32_t device_char_write(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  // The XLSX device takes its own record; the others the text attributes.
  const PdfTextField text = text_attributes(ditbl, field);
  const bool xlsx = ditbl->prinf->device_type == kTypeXlsx;
  const XlsxTextField cell =
      xlsx && ditbl->session != nullptr ? xlsx_text_record(ditbl->session->work, field) : XlsxTextField{};
  DeviceArgs args;
  args.data = xlsx ? static_cast<const void*>(&cell) : &text;
  args.length = xlsx ? sizeof cell : sizeof text;
  CharCtlTbl* kept = ditbl->char_table;
  ditbl->char_table = table;
  const DeviceRoutine routine = stream_device(ditbl) ? DeviceRoutine::zqfwr_stmwrt : DeviceRoutine::zqfwr_CharWrite;
  const int32_t result = run_device(ctx, ditbl, ditbl->session->device_work, routine, args, routine_name(routine));
  ditbl->char_table = kept;
  return result < 0 ? -1 : 0;
}

}  // namespace formengine
