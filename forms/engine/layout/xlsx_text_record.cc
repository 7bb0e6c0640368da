// The record an XLSX write takes for a placed run: the field's classes
// (size, emphasis, vertical writing), its alignment, page rotation, colour
// and line decorations, and the faces it asks for. Every write rebuilds
// the cell format, since fields of one page differ. The field item is a
// text cell: the number formats of numeric fields need the field blocks of
// data sequencing.
#include "forms/engine/command_stream/device_work.h"
#include "forms/engine/layout/char_device.h"

namespace formengine {
namespace {

constexpr uint8_t kRebuildFormat = 0x02;
constexpr uint8_t kTextItem = 3;
constexpr uint8_t kDecorationLines = kLineUnder | kLineThickUnder | kLineStrike | kLineDoubleStrike;

XlsxTextClass xlsx_class(uint32_t size, uint8_t emphasis, int32_t rotation) {
  XlsxTextClass cls{};
  cls.size = size;
  cls.emphasis = emphasis;
  cls.vertical = rotation == 90 || rotation == 270 ? 1 : 0;
  return cls;
}

}  // namespace

XlsxTextField xlsx_text_record(const DeviceWork& work, const CharField& field) {
  XlsxTextField text{};
  text.format_flags = kRebuildFormat;
  // The character class of the field's commands: a field of half-width
  // characters only takes that class's attributes, one of both classes
  // (class 0) and one of full-width characters the full-width ones.
  text.class_word = work.fld_kind == 2 ? 2 : 1;
  text.gothic = field.kanji_font_kind == kFullKindGothic ? 1 : 0;
  text.ocr = field.ank_font_kind == kHalfKindOcr ? 1 : 0;
  text.align_flags = field.align;
  text.rotation = field.rotation & 3;
  text.decoration = field.line_flags & kDecorationLines;
  text.colour = field.colour;
  text.half = xlsx_class(field.ank_size, field.ank_emphasis, field.ank_rotation);
  text.full = xlsx_class(field.kanji_size, field.kanji_emphasis, field.kanji_rotation);
  text.item.item_class = kTextItem;
  text.item.pad = ' ';
  return text;
}

}  // namespace formengine
