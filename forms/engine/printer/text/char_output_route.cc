// The character layout's two calls on the Windows printer device: the
// character information of a field (its characters measured in the fonts
// of both width classes) and the write of one placed run, each over the
// character control table the layout filled.
#include "forms/engine/printer/text/char_output_route.h"

#include <cstring>

#include "forms/engine/command_stream/device_work.h"
#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/text/char_output_steps.h"

namespace formengine {
namespace {

// A class drawn at half size keeps no bold: vertical writing whose style
// has 0x02, horizontal writing whose style has 0x04. (A bold option of the
// session would keep it; no setting gives one.)
bool bold_dropped(const PdfTextClass& cls) {
  return (cls.style & (cls.vertical != 0 ? kStyleSubscript : kStyleSuperscript)) != 0;
}

CharAttrSet attr_of(const PdfTextClass& cls, uint32_t pitch, bool fixed_pitch) {
  CharAttrSet a{};
  a.size = static_cast<int16_t>(cls.size > 30000 ? 30000 : cls.size);
  const bool bold = (cls.emphasis & kEmphasisBold) != 0 && !bold_dropped(cls);
  a.emphasis = static_cast<uint8_t>((bold ? kStyleBold : 0) |
                                    ((cls.emphasis & (kEmphasisItalic | kEmphasisSlant)) != 0 ? kStyleItalic : 0));
  a.size_flags = cls.style & (kSizeHalfWidth | kSizeHalfBoth | kSizeDoubleWidth | kSizeDoubleHeight);
  a.vertical = cls.vertical != 0 ? 1 : 0;
  a.pitch = static_cast<int32_t>(pitch);
  a.pitch_flags = static_cast<uint8_t>((fixed_pitch ? 0x01 : 0) | (pitch != 0 ? kPitchFixed : 0));
  return a;
}

// The field of the table as the device's run record, its entries in the
// device's own buffers; false when the field has more characters than they
// hold.
bool take_field(WinDevtbl* dev, const PdfTextField& text, const CharCtlTbl& table) {
  if (table.entries == nullptr || table.char_count > kRunCharacters) return false;
  CharBuffers& b = *dev->char_buffers;
  ZqCharRun& run = b.field;
  dev->ank_attr = attr_of(text.half, table.ank_pitch, text.fixed_pitch != 0);
  dev->kanji_attr = attr_of(text.full, table.kanji_pitch, text.fixed_pitch != 0);
  const uint8_t half_kind = text.half.font_kind;
  dev->field_font_kind = half_kind == kHalfKindOcr || half_kind == kHalfKindGothic ? half_kind : 0;
  dev->field_gothic = text.full.font_kind == kFullKindGothic ? 1 : 0;
  dev->colour_index = text.colour;
  dev->rotation = text.rotation & 3;
  run.total = static_cast<int32_t>(table.char_count);
  run.jpn_count = static_cast<int32_t>(table.db_count);
  run.ank_count = static_cast<int32_t>(table.sb_count);
  run.entries = b.entries;
  for (uint32_t i = 0; i < table.char_count; ++i) {
    const CharCtlEntry& from = table.entries[i];
    ZqCharEntry& to = b.entries[i];
    std::memcpy(to.code, from.code, sizeof to.code);
    to.length = from.len;
    to.kind = from.wide != 0 ? kRunDoubleByte : kRunSingleByte;
    to.pitch = text.fixed_pitch != 0 ? static_cast<int32_t>(from.wide != 0 ? table.kanji_pitch : table.ank_pitch) : 0;
    to.reduction = from.dot_corr;
    to.code_flags = (from.img & kCharFourBytes) != 0 ? kRunWholeCode : 0;
  }
  return true;
}

// Whether the device's field holds the table's characters.
bool same_codes(const ZqCharRun& run, const CharCtlTbl& table) {
  for (uint32_t i = 0; i < table.char_count; ++i) {
    const CharCtlEntry& e = table.entries[i];
    if (run.entries[i].length != e.len || std::memcmp(run.entries[i].code, e.code, sizeof e.code) != 0) return false;
  }
  return true;
}

}  // namespace

int32_t measure_field(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run) {
  for (int32_t i = 0; i < run->total; ++i) {
    run->entries[i].measured = 0;
    run->entries[i].width = 0;
  }
  zqfwr_CalcCharBox(ctx, ditbl, dev, run, &dev->ank_attr, kClassAnk);
  zqfwr_CalcCharBox(ctx, ditbl, dev, run, &dev->kanji_attr, kClassKanji);
  // Characters turned a quarter are not measured: they are placed in their
  // boxes, never centred in them.
  const bool quarter = dev->ank_attr.angle == 90 || dev->ank_attr.angle == 270 || dev->kanji_attr.angle == 90 ||
                       dev->kanji_attr.angle == 270;
  if (quarter) {
    run->ank_font.no_centring = run->kanji_font.no_centring = 1;
    return 0;
  }
  const bool ank = run->ank_count > 0, jpn = run->jpn_count > 0;
  int32_t result = 0;
  if (ank && jpn) {
    const bool ank_first = run->total > 0 && run->entries[0].kind == kRunDoubleByte;
    result = ank_first ? zqfwr_SetAnkCharInfo(ctx, ditbl, dev, run) : zqfwr_SetJpnCharInfo(ctx, ditbl, dev, run);
    if (result == 0)
      result = ank_first ? zqfwr_SetJpnCharInfo(ctx, ditbl, dev, run) : zqfwr_SetAnkCharInfo(ctx, ditbl, dev, run);
  } else if (ank) {
    result = zqfwr_SetAnkCharInfo(ctx, ditbl, dev, run);
    run->kanji_font = run->ank_font;
  } else if (jpn) {
    result = zqfwr_SetJpnCharInfo(ctx, ditbl, dev, run);
    run->ank_font = run->kanji_font;
  }
  return result != 0 ? -1 : 0;
}

int32_t printer_char_info(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text, CharCtlTbl* table) {
  if (!take_field(dev, text, *table)) return run_too_long(ctx, "zqfchr_charinfo", __LINE__);
  ZqCharRun& run = dev->char_buffers->field;
  if (measure_field(ctx, ditbl, dev, &run) != 0) return -1;
  // What the layout places the characters by.
  for (int32_t i = 0; i < run.total; ++i)
    if (run.entries[i].measured != 0) table->entries[i].glyph_w = static_cast<uint32_t>(run.entries[i].width);
  table->ank_prop_font = run.ank_font.proportional;
  table->kanji_prop_font = run.kanji_font.proportional;
  table->ank_font_h = static_cast<uint32_t>(run.ank_font.cell_height);
  table->kanji_font_h = static_cast<uint32_t>(run.kanji_font.cell_height);
  const int32_t descents[2] = {run.ank_font.descent, run.kanji_font.descent};
  std::memcpy(table->device_font, descents, sizeof descents);
  return 0;
}

int32_t printer_char_write(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text,
                           CharCtlTbl* table) {
  ZqCharRun& run = dev->char_buffers->field;
  // A field the device did not measure (a quarter turn, or one the layout
  // writes without its character information) keeps nothing of the one
  // before: its boxes are made now and its fonts chosen as it is drawn.
  const bool same = run.entries != nullptr && table->entries != nullptr &&
                    run.total == static_cast<int32_t>(table->char_count) && same_codes(run, *table);
  if (!take_field(dev, text, *table)) return run_too_long(ctx, "zqfwr_CharWrite", __LINE__);
  if (!same) {
    run.ank_font = {};
    run.kanji_font = {};
    for (int32_t i = 0; i < run.total; ++i) run.entries[i].measured = 0;
    zqfwr_CalcCharBox(ctx, ditbl, dev, &run, &dev->ank_attr, kClassAnk);
    zqfwr_CalcCharBox(ctx, ditbl, dev, &run, &dev->kanji_attr, kClassKanji);
  }
  run.first = static_cast<int32_t>(table->run_start);
  run.count = static_cast<int32_t>(table->run_count);
  run.x = table->cur_x;
  run.y = table->cur_y;
  return zqfwr_CharWrite(ctx, ditbl, dev, &run);
}

}  // namespace formengine
