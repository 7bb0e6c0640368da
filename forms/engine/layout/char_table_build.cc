// The character control table of a field's text: its allocation in DITBL,
// one entry per character and the metrics of the two width classes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/short_room.h"
#include "forms/engine/layout/web_glyphs.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/strings/character_walk.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

using printplatform::kCodeUcs2Little;

constexpr uint8_t kTypeSingle = 0x11;
constexpr uint8_t kTypeUcsNarrow = 0x12;
constexpr uint8_t kTypeUcsWide = 0x32;
constexpr uint8_t kTypeDouble = 0x22;
constexpr uint8_t kTypeEucThree = 0x23;
constexpr uint8_t kTypeEscape = 0x24;
constexpr uint8_t kTypeNarrowPair = 0x64;
constexpr uint8_t kTypeWidePair = 0x74;

uint32_t scaled(uint32_t value, uint32_t percent) { return percent == 0 ? value : value * percent / 100; }

void class_metrics(uint8_t style, bool pdf, uint32_t* glyph_w, uint32_t* pitch, uint32_t* height) {
  if ((style & 0x10) != 0) {
    *glyph_w *= 2;
    *pitch *= 2;
  }
  if ((style & 0x20) != 0) *height *= 2;
  if (pdf) {
    if ((style & 0x01) != 0) {
      *glyph_w /= 2;
      *pitch /= 2;
    }
    if ((style & 0x06) != 0) {
      *glyph_w /= 2;
      *pitch /= 2;
      *height /= 2;
    }
  } else if ((style & 0x07) != 0) {
    *glyph_w /= 2;
    *pitch /= 2;
  }
}

// The style a class is measured with: an explicit enlargement drops the
// double width and height, and PDF output drops the double height of a
// subscript of orient 1 and a superscript of orient 0.
uint8_t measured_style(uint8_t style, bool factor_on, bool pdf, const Ditbl* ditbl, uint8_t orient) {
  if (factor_on) style &= ~0x30;
  if (pdf && ditbl->layout.centre_chars == 0 &&
      (((style & 0x02) != 0 && orient == 1) || ((style & 0x04) != 0 && orient == 0)))
    style &= ~0x20;
  return style;
}

// The table's byte of a rectangle field's line break in EBCDIC input.
void entry_of(const CharField& field, const CharCtlTbl& table, const uint8_t* at, uint8_t type, uint8_t length,
              const uint8_t space[2], CharCtlEntry* entry) {
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->code, at, length > 4 ? 4 : length);
  entry->len = length > 4 ? 4 : length;
  switch (type) {
    case kTypeSingle: case kTypeUcsNarrow: case kTypeUcsWide: case kTypeNarrowPair:
      entry->wide = 0;
      if (type == kTypeNarrowPair) entry->img |= kCharFourBytes;
      if ((length == 1 && at[0] == 0x20) ||
          (length == 2 && ucs2_code_set(field.code_set) && ((at[0] == 0 && at[1] == 0x20) || (at[0] == 0x20 && at[1] == 0))))
        entry->cls |= kCharBlank;
      if ((field.align & kAlignRectangle) != 0) {
        const bool two = ucs2_code_set(field.code_set);
        if (length == (two ? 2 : 1) && at[0] == field.line_break[0] && (!two || at[1] == field.line_break[1]))
          entry->cls |= kCharLineBreak;
        const uint8_t ascii = two ? (at[0] == 0 ? at[1] : at[1] == 0 ? at[0] : 0) : at[0];
        if ((field.rect_break & kBreakWordWrap) != 0 && length == (two ? 2 : 1) && ascii >= 0x21 && ascii <= 0x7E)
          entry->cls |= kCharWord;
      }
      entry->advance = field.proportional != 0 ? 0 : table.ank_pitch;
      entry->glyph_w = table.ank_glyph_w;
      break;
    case kTypeDouble: case kTypeEucThree: case kTypeEscape: case kTypeWidePair:
      entry->wide = 1;
      if (type == kTypeWidePair) entry->img |= kCharFourBytes;
      if (type == kTypeEscape) entry->ext_kind = at[1] >= 2 && at[1] <= 4 ? at[1] : 1;
      if (type == kTypeEscape && entry->ext_kind == 1 ? at[2] == space[0] && at[3] == space[1]
                                                      : length == 2 && at[0] == space[0] && at[1] == space[1])
        entry->cls |= kCharBlank;
      entry->advance = field.proportional != 0 ? 0 : table.kanji_pitch;
      entry->glyph_w = table.kanji_glyph_w;
      break;
    default:
      break;   // other types (shift codes, other four-byte forms) keep zeros
  }
}

// Converts extended Unicode into UCS-2 in the session's byte order; the
// field's code set becomes that UCS-2. A text that is no extended Unicode
// fails with "31" 0x00B0 and the converter's result.
int32_t extended_to_ucs2(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, const uint8_t* text, uint32_t length,
                         std::vector<uint8_t>* units) {
  const uint8_t order = ditbl->session != nullptr && ditbl->session->codes.ucs2_byte_order == 0
                            ? printplatform::kCodeUcs2Big
                            : kCodeUcs2Little;
  uint8_t space[2] = {0, 0};
  ExZqEnvGetDoubleSpace(ditbl->module, &space[0], &space[1], static_cast<int8_t>(order));
  // Every byte gives at most one unit, and the converter closes with a zero unit.
  units->assign(static_cast<size_t>(length) * 2 + 2, 0);
  uint32_t produced = 0;
  uint32_t consumed = 0;
  const int32_t result = ExZqCodStrExtUniToUCS2(ditbl->module, units->data(), text, static_cast<int32_t>(length),
                                                order, space, 2, &produced, &consumed);
  // An escape cut off at the end ends the text there.
  if (result != 0) {
    const uint32_t value = static_cast<uint32_t>(result);
    set_error(ctx, result_code("31", 0x00B0), "ExZqCodStrExtUniToUCS2", value);
    layout_trace(ctx, __LINE__, "zqfchr001_setcharctltbl", "ExZqCodStrExtUniToUCS2", value);
    return -1;
  }
  units->resize(produced);
  field->code_set = order;
  return 0;
}

// A copy of a text closed by eight zeros, so that a lead byte or an
// escape cut off at the end is never read past the text; a text of up to
// 248 bytes is copied on the stack.
class ZeroClosedCopy {
 public:
  ZeroClosedCopy(const uint8_t* text, uint32_t length) : room_(size_t{length} + kZeros) {
    std::copy(text, text + length, room_.data());
    std::fill(room_.data() + length, room_.data() + length + kZeros, uint8_t{0});
  }
  const uint8_t* bytes() const { return room_.data(); }

 private:
  static constexpr size_t kZeros = 8;
  ShortRoom<uint8_t, 256> room_;
};

// The characters of the text as it is given, which the table's entries
// never outnumber: UCS-2 by its units (a surrogate pair counted twice);
// any other code, extended Unicode's escapes included, by the platform's
// count, by Unicode widths for a Unicode session that does not print to a
// Unicode device.
uint32_t character_count(const Ditbl* ditbl, const CharField& field, const uint8_t* text, uint32_t length,
                         int32_t* narrow, int32_t* wide) {
  if (ucs2_code_set(field.code_set)) return length / 2;
  const ZeroClosedCopy padded(text, length);
  const auto* chars = reinterpret_cast<const char*>(padded.bytes());
  const uint8_t type = ditbl->prinf->device_type;
  const bool by_unicode = field.code_set == printplatform::kCodeExtendedUnicode && type != kTypePdf &&
                          type != kTypeYmk && type != kTypeXlsx;
  const int32_t count =
      by_unicode ? ExZqStrCharCountUCS2(ditbl->module, chars, static_cast<int32_t>(length), narrow, wide)
                 : ExZqStrCharCount(ditbl->module, chars, static_cast<int32_t>(length), narrow, wide);
  return count < 0 ? 0 : static_cast<uint32_t>(count);
}

// The characters of a text of the system code set (closed by zeros),
// counted as the platform's count counts them and typed in the same walk:
// their number, their types in `types` and the narrow and wide ones.
uint32_t typed_characters(const Ditbl* ditbl, const uint8_t* text, uint32_t length, uint8_t* types, int32_t* narrow,
                          int32_t* wide) {
  *narrow = *wide = 0;
  if (length > static_cast<uint32_t>(INT32_MAX)) return 0;
  uint32_t count = 0;
  printplatform::walk_system_characters(
      text, length,
      [ditbl](const uint8_t* at, size_t) {
        return ExZqStrCharType(ditbl->module, reinterpret_cast<const char*>(at), 0, nullptr,
                               printplatform::kCodeShiftJis);
      },
      [&](const uint8_t*, uint8_t type) {
        types[count++] = type;
        const int width_class = printplatform::system_type_class(type);
        if (width_class >= 0) ++*(width_class == 1 ? wide : narrow);
      });
  return count;
}

}  // namespace

void layout_trace(ZqErrCtx* ctx, int32_t line, const char* routine, const char* called, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, "zqcchrctl", line, routine, ctx, called, value);
}

CharCtlTbl* allocate_char_table(uint32_t count, uint32_t* error) {
  CharCtlTbl* table = nullptr;
  void* entries = nullptr;
  printplatform::ZqSpgetList list[] = {{&table, sizeof(CharCtlTbl)},
                                       {&entries, (count == 0 ? 1 : count) * static_cast<uint32_t>(sizeof(CharCtlEntry))},
                                       {nullptr, printplatform::kSpgetListEnd}};
  const MemHandle handle = count > (1u << 24) ? nullptr : ExZqMemSpget(list, error);
  if (handle == nullptr) return nullptr;
  std::memset(table, 0, sizeof *table);
  table->mem_handle = handle;
  table->entries = static_cast<CharCtlEntry*>(entries);
  return table;
}

int32_t zqfchr000_getcharctltbl(ZqErrCtx* ctx, Ditbl* ditbl, uint32_t count) {
  uint32_t error = 0;
  CharCtlTbl* table = allocate_char_table(count, &error);
  ditbl->char_table = table;
  ditbl->char_capacity = table != nullptr ? count : 0;
  if (table == nullptr) {
    set_error(ctx, result_code("21", 0x00B1), "ExZqMemSpget", error);
    layout_trace(ctx, __LINE__, "zqfchr000_getcharctltbl", "ExZqMemSpget", error);
    return -1;
  }
  return 0;
}

int32_t copy_to_work_table(ZqErrCtx* ctx, Ditbl* ditbl, const CharCtlTbl& table) {
  LayoutSettings& layout = ditbl->layout;
  // Sized for the field's characters before anything is copied.
  if (layout.work_table == nullptr || layout.work_capacity < table.char_count) {
    if (layout.work_table != nullptr) ExZqMemSpdel(layout.work_table->mem_handle);
    layout.work_capacity = 0;
    uint32_t error = 0;
    layout.work_table = allocate_char_table(table.char_count, &error);
    if (layout.work_table == nullptr) {
      set_error(ctx, result_code("21", 0x00B1), "ExZqMemSpget", error);
      layout_trace(ctx, __LINE__, "zqfchr117_HyphSizeRdct", "ExZqMemSpget", error);
      return -1;
    }
    layout.work_capacity = table.char_count;
  }
  CharCtlTbl* work = layout.work_table;
  const MemHandle handle = work->mem_handle;
  CharCtlEntry* entries = work->entries;
  *work = table;
  work->mem_handle = handle;
  work->entries = entries;
  std::memcpy(entries, table.entries, sizeof(CharCtlEntry) * table.char_count);
  return 0;
}

void free_work_table(Ditbl* ditbl) {
  LayoutSettings& layout = ditbl->layout;
  if (layout.work_table != nullptr) ExZqMemSpdel(layout.work_table->mem_handle);
  layout.work_table = nullptr;
  layout.work_capacity = 0;
}

void set_metrics(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  const bool pdf = ditbl->prinf->device_type == kTypePdf;
  table->ank_glyph_w = field.ank_size * 10 / 2;
  table->ank_height = field.ank_size * 10;
  table->ank_pitch = field.ank_pitch;
  table->kanji_glyph_w = table->kanji_height = field.kanji_size * 10;
  table->kanji_pitch = field.kanji_pitch;
  table->ank_glyph_w = scaled(table->ank_glyph_w, field.scale_h);
  table->kanji_glyph_w = scaled(table->kanji_glyph_w, field.scale_h);
  table->ank_height = scaled(table->ank_height, field.scale_v);
  table->kanji_height = scaled(table->kanji_height, field.scale_v);
  class_metrics(measured_style(field.ank_style, field.ank_factor_on != 0, pdf, ditbl, table->orient), pdf,
                &table->ank_glyph_w, &table->ank_pitch, &table->ank_height);
  if (field.ank_factor_on != 0) {
    table->ank_glyph_w *= field.ank_factor_w;
    table->ank_pitch *= field.ank_factor_w;
    table->ank_height *= field.ank_factor_h;
  }
  class_metrics(measured_style(field.kanji_style, field.kanji_factor_on != 0, pdf, ditbl, table->orient), pdf,
                &table->kanji_glyph_w, &table->kanji_pitch, &table->kanji_height);
  if (field.kanji_factor_on != 0) {
    table->kanji_glyph_w *= field.kanji_factor_w;
    table->kanji_pitch *= field.kanji_factor_w;
    table->kanji_height *= field.kanji_factor_h;
  }
}

CharCtlTbl* zqfchr001_setcharctltbl(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, const uint8_t* text,
                                    uint32_t length) {
  if (ditbl->prinf->device_type == kTypeSia) {
    if (ditbl->char_table == nullptr) return nullptr;
    ditbl->char_table->raw_data = text;
    ditbl->char_table->run_count = length;
    return ditbl->char_table;
  }
  int32_t narrow = 0;
  int32_t wide = 0;
  const bool web = field->web_gaiji != 0;
  // A text of the system code set is counted as it is typed, below.
  const bool typed_once = !web && field->code_set == printplatform::kCodeShiftJis;
  uint32_t counted = web || typed_once ? 0 : character_count(ditbl, *field, text, length, &narrow, &wide);
  // Extended Unicode (a Unicode session's output code) is laid out as
  // UCS-2 in the session's byte order.
  std::vector<uint8_t> units;
  if (field->code_set == printplatform::kCodeExtendedUnicode) {
    if (extended_to_ucs2(ctx, ditbl, field, text, length, &units) != 0) return nullptr;
    text = units.data();
    length = static_cast<uint32_t>(units.size());
  }
  // Web external characters are full-width characters of two bytes each.
  if (web) counted = length / 2;
  // The characters are typed over a copy closed by zeros, so that a lead
  // byte or an escape cut off at the end is never read past the text.
  const ZeroClosedCopy padded(text, length);
  const auto* chars = reinterpret_cast<const char*>(padded.bytes());
  ShortRoom<uint8_t, 256> types(typed_once ? length : 0);
  if (typed_once) counted = typed_characters(ditbl, padded.bytes(), length, types.data(), &narrow, &wide);
  if (ditbl->char_table == nullptr || ditbl->char_capacity < counted) {
    if (ditbl->char_table != nullptr) ExZqMemSpdel(ditbl->char_table->mem_handle);
    if (zqfchr000_getcharctltbl(ctx, ditbl, counted) != 0) {
      set_error(ctx, result_code("21", 0x00B2), "zqfchr000_getcharctltbl");
      layout_trace(ctx, __LINE__, "zqfchr001_setcharctltbl", "zqfchr000_getcharctltbl");
      return nullptr;
    }
  }
  CharCtlTbl* table = ditbl->char_table;
  CharCtlEntry* entries = table->entries;
  const MemHandle handle = table->mem_handle;
  std::memset(table, 0, sizeof *table);
  table->mem_handle = handle;
  table->entries = entries;
  table->db_count = static_cast<uint32_t>(wide);
  table->sb_count = static_cast<uint32_t>(narrow);
  table->cur_x = field->fld_x;
  table->cur_y = field->fld_y;
  table->avail = field->fld_width < 0 ? 0 : static_cast<uint32_t>(field->fld_width);
  table->end_x = field->fld_x + field->fld_width;
  table->from_right = (field->align & kAlignRight) != 0 ? 1 : 0;
  const uint8_t placement = ditbl->layout.glyph_placement;
  table->cell_left = placement & 1;
  const int32_t rotation = field->fld_kind == 1 ? field->kanji_rotation : field->ank_rotation;
  const uint8_t style = field->fld_kind == 1 ? field->kanji_style : field->ank_style;
  if (rotation == 90 || rotation == 270)
    table->orient = (style & 0x04) != 0 ? kOrientVerticalSuper : (style & 0x02) != 0 ? kOrientVerticalSub : kOrientVertical;
  else
    table->orient = (placement >> 1) & 1;
  if ((field->align & kAlignRectangle) != 0) table->keep_breaks = field->keep_breaks_opt != 0 ? 1 : 0;
  set_metrics(ditbl, *field, table);
  uint8_t space[2] = {0x81, 0x40};
  if (ucs2_code_set(field->code_set)) {
    space[0] = field->code_set == kCodeUcs2Little ? 0x00 : 0x30;
    space[1] = field->code_set == kCodeUcs2Little ? 0x30 : 0x00;
  } else {
    ExZqEnvGetDoubleSpace(ditbl->module, &space[0], &space[1], static_cast<int8_t>(field->code_set));
  }
  uint32_t n = 0;
  uint8_t shift = 0;
  for (uint32_t at = 0; at < length && n < counted;) {
    const uint8_t type = web          ? kTypeDouble
                         : typed_once ? types.data()[n]
                                      : ExZqStrCharType(ditbl->module, chars + at, 0, &shift, field->code_set);
    uint8_t size = type & 0x0F;
    // An eight-byte escape of a four-byte character takes one entry.
    if ((type == kTypeWidePair || type == kTypeNarrowPair) && !ucs2_code_set(field->code_set)) size = 8;
    if (size == 0) size = 1;
    if (at + size > length) break;   // a character cut off at the end
    entry_of(*field, *table, padded.bytes() + at, type, size, space, &entries[n]);
    if (web) entries[n].img |= kCharWebGaiji;
    if ((entries[n].img & kCharFourBytes) != 0) table->has_surrogates = 1;
    ++n;
    at += size;
  }
  table->char_count = table->run_count = n;
  if (ucs2_code_set(field->code_set) || web) {
    table->db_count = 0;
    for (uint32_t i = 0; i < n; ++i) table->db_count += entries[i].wide;
    table->sb_count = n - table->db_count;
  }
  if (web) {
    // A stream device is refused before any glyph is asked for.
    if (zqfchr005_webgaijiinfo(ctx, ditbl, field, table) != 0 || prepare_web_glyphs(ctx, ditbl, field, table) != 0) {
      remove_field_glyphs(ditbl, *field, *table);
      layout_trace(ctx, __LINE__, "zqfchr001_setcharctltbl", "zqfchr005_webgaijiinfo");
      return nullptr;
    }
  } else if (zqfchr003_charinfo(ctx, ditbl, field, table) != 0) {
    layout_trace(ctx, __LINE__, "zqfchr001_setcharctltbl", "zqfchr003_charinfo");
    return nullptr;
  }
  if ((field->align & kAlignRectangle) != 0) mark_break_classes(ditbl, *field, table);
  rotation_reference(*field, table);
  return table;
}

}  // namespace formengine
