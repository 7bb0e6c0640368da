// The text records of the device command stream on a device: the field's
// attributes are those the stream has set in the device work area, its x
// the device's current position; a placed text (code 31) goes through
// the single-line or rectangle placement, a plain text (7, 99) is filled
// from the left and written. The record's data is converted to the output
// code first (as character-control data), except on the SIA device.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/engine/conversion/record_conversion.h"
#include "forms/engine/conversion/session_conversion.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/short_room.h"
#include "forms/engine/layout/text_record.h"
#include "forms/engine/layout/web_glyphs.h"
#include "forms/engine/session/session_accessors.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// The field's lines: the strike-out bits of the line decorations (code
// 32) as they are, the underline kinds of code 15 (of the full-width
// class; else code 13, of the half-width one: 1 single, 2 double, 3 bold)
// as an underline, a thick one for the bold kind.
uint8_t line_flags(const DeviceWork& w) {
  uint8_t flags = w.flag_byte & kLineDecorationMask;
  const int32_t kind = w.value15 != 0 ? w.value15 : w.value13;
  if (kind == 1 || kind == 2) flags |= kLineUnder;
  if (kind == 3) flags |= kLineThickUnder;
  return flags;
}

// Positions and widths beyond any page are held to a range whose sums with
// the advances of a field's characters stay representable; such text falls
// off the page as it would have.
constexpr int32_t kFarthest = 1 << 30;

// A rectangle field's attributes from its field layout block (code 101):
// the options byte (0x01 second height, 0x02 trial order, 0x0C overflow
// mode, 0x20 line breaks kept, 0x80 a fitting reduction is no overflow),
// the line-breaking byte, two spare bytes and seven 32-bit values in
// 1/7200 inch: height, width, line pitch, top, bottom, left and right
// margin. The field grows no higher than its rectangle.
void rectangle_of(const DeviceWork& w, CharField* f) {
  constexpr uint8_t kOptionBits = kRectSecondHeight | 0x02 | kRectModes;
  constexpr uint8_t kKeepBreaks = 0x20, kNoReduceWarning = 0x80;
  const uint8_t options = w.layout[0];
  f->rect_opts = options & kOptionBits;
  f->keep_breaks_opt = (options & kKeepBreaks) != 0 ? 1 : 0;
  f->no_reduce_warn = (options & kNoReduceWarning) != 0 ? 1 : 0;
  f->rect_break = w.layout[1];
  int32_t values[7];
  std::memcpy(values, w.layout + 4, sizeof values);
  for (int32_t& v : values) v = std::clamp(v, 0, kFarthest);
  f->rect_height = values[0];
  f->rect_width = values[1];
  f->line_pitch = values[2];
  f->margin_top = values[3];
  f->margin_bottom = values[4];
  f->margin_left = values[5];
  f->margin_right = values[6];
  f->ext_height_1 = f->ext_height_2 = f->rect_height;
  // The text's lines stand in the rectangle's width.
  f->fld_width = f->rect_width;
}

CharField field_of(const Ditbl* ditbl, const DeviceWork& w, int32_t x, int32_t width) {
  CharField f{};
  f.fld_x = std::clamp(x, -kFarthest, kFarthest);
  width = std::clamp(width, -kFarthest, kFarthest);
  f.fld_y = std::clamp(w.vertical_position, -kFarthest, kFarthest);
  f.fld_width = width;
  // The field's alignment (code 4) and what the session does with a text
  // that does not fit.
  f.align = static_cast<uint8_t>(w.value4 & (kAlignRight | kAlignAuto | kAlignCentre | kAlignEqual | kAlignJustify |
                                             kAlignRectangle));
  f.overflow_action = ditbl->layout.area_overflow;
  f.fld_height = std::clamp(w.line_height, -kFarthest, kFarthest);
  f.fld_kind = w.fld_kind == 1 ? 1 : 2;
  f.code_set = layout_code_set(ditbl->session);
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
  f.line_flags = line_flags(w);
  // The field's colour (code 11) colours its characters and its lines.
  f.colour = w.line_attribute;
  f.line_colour = w.line_attribute;
  f.ox = w.origin_x;
  f.oy = w.origin_y;
  f.link_text = w.link_length != 0 ? w.link_text : nullptr;
  f.link_length = w.link_length;
  // Code 102 marks a link field in external-character mode: its characters
  // are web external characters.
  f.web_gaiji = w.value102 == 1 ? 1 : 0;
  if ((f.align & kAlignRectangle) != 0) rectangle_of(w, &f);
  return f;
}

}  // namespace

uint8_t layout_code_set(const Zelct* session) {
  // The text reaches the layout in the output code.
  const uint8_t output = session->codes.record_out.to;
  return output == kKindUnicode ? static_cast<uint8_t>(printplatform::kCodeExtendedUnicode)
                                : Zqccm_ConvCodeToId(output);
}

int32_t layout_text_record(ZqErrCtx* ctx, Ditbl* ditbl, int32_t* x, const DeviceArgs& args, bool placed) {
  if (ditbl->session == nullptr || args.data == nullptr) return 0;
  const DeviceWork& w = ditbl->session->work;
  CharField f = field_of(ditbl, w, *x, args.value);
  const auto* text = static_cast<const uint8_t*>(args.data);
  uint32_t length = args.length;
  // The output code of a text of up to 254 bytes is made on the stack.
  const bool convert = ditbl->prinf->device_type != kTypeSia;
  const size_t room = convert ? conversion_room(length) : 0;
  ShortRoom<uint8_t, 1024> made(room);
  if (convert) {
    uint8_t* converted = made.data();
    size_t produced = 0;
    const int32_t failed =
        zqfcd_callreccnv(ditbl->session, kToOutput, kModeCharControl, text, length, converted, room, &produced);
    if (failed != 0) {
      set_error(ctx, result_code("31", 0x00B1), "zqfcd_callreccnv", static_cast<uint32_t>(failed));
      return -1;
    }
    text = converted;
    length = static_cast<uint32_t>(produced);
  }
  int32_t result = 0;
  if (placed) {
    result = write_field_text(ctx, ditbl, &f, text, length, args.length);
  } else {
    CharCtlTbl* table = zqfchr001_setcharctltbl(ctx, ditbl, &f, text, length);
    if (table == nullptr) return -1;
    left_fill(ditbl, f, table, 0);
    result = table->run_count > 0 ? zqfchr300_write(ctx, ditbl, &f, table) : 0;
    remove_field_glyphs(ditbl, f, *table);
  }
  // The next text follows the written one; a link target served its text.
  if (result == 0) *x = f.fld_x;
  ditbl->session->work.link_length = 0;
  return result;
}

}  // namespace formengine
