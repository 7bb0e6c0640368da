// The placement of a single-line field: centre, equal division, justify,
// the overflow test and its actions, and `zqfchr100_devwrtmain`.
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/layout/web_glyphs.h"

namespace formengine {
namespace {

// Places a single-line field's text and hands it to the writer. write_field_text builds the
// character table and calls zqfchr100_devwrtmain, which sends some devices and rectangle fields
// elsewhere, tests the rest for overflow, lets the overflow action change the field's alignment,
// and then picks one placement by that alignment. The placements set advances, start and run count
// in the shared table, which the writer then reads. A result of 1 asks write_field_text for a
// second pass in substitute characters; -1 is a failure.
uint64_t glyph_sum(const CharCtlTbl& table) {
  uint64_t sum = 0;
  for (uint32_t i = table.run_start; i < run_end(table); ++i) sum += table.entries[i].glyph_w;
  return sum;
}

void side_fill(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode) {
  if (table->from_right != 0) right_fill(ditbl, field, table, mode);
  else left_fill(ditbl, field, table, mode);
}

// Shared by place_justify and overflows so that both take the same branch. More than one entry is
// required because the gap is divided by n - 1.
bool justifies(const CharCtlTbl& table) {
  return table.run_count > 1 && run_end(table) > table.run_start &&
         table.entries[table.run_start].glyph_w <= table.avail;
}

// Reports without stopping the field: the caller still applies the overflow action and may go on
// to write.
void record_overflow(ZqErrCtx* ctx, Ditbl* ditbl) {
  LayoutSettings& layout = ditbl->layout;
  ++layout.overflow_count;
  // The record's current overflow item, when the session keeps them.
  OverflowList& list = ditbl->field_limits.overflow;
  overflow_flag(ditbl, list.count > 0 ? &list.items[list.current] : nullptr, false);
  if (layout.overflow_error != 0) {
    set_error(ctx, kOverflowWarning, "zqfchr100_devwrtmain");
    layout_trace(ctx, __LINE__, "zqfchr100_devwrtmain", "zqfchr100_devwrtmain");
  }
}

}  // namespace

void place_centre(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  const uint32_t t = run_width(*table, false);
  if (t < table->avail) {
    const uint32_t o = (table->avail - t) / 2;
    if (table->from_right == 0) table->cur_x += static_cast<int32_t>(o);
    // Leaves the same offset on either side of the fill. With avail 1000 and t 600, o is 200: a
    // left fill starts 200 further on, while a right fill ends at 800 and so also starts at 200. A
    // text that is too wide is not moved, and the fill cuts it.
    table->avail = t + o;
  }
  side_fill(ditbl, field, table, 0);
}

void place_equal(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  if (table->char_count > 0) {
    uint32_t step = table->avail / table->char_count;
    // A step of 0 would make the fill treat the run as proportional.
    if (step == 0) step = 1;
    for (uint32_t i = 0; i < table->char_count; ++i) table->entries[i].advance = step;
    table->kanji_pitch = table->ank_pitch = step;
  }
  table->cell_left = 0;
  side_fill(ditbl, field, table, 1);
}

void place_justify(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table) {
  table->cell_left = 1;
  if (!justifies(*table)) {
    side_fill(ditbl, field, table, 1);
    return;
  }
  // A justified run starts at cur_x and spans the width, so it no longer counts as filled from the
  // right.
  table->from_right = 0;
  const uint32_t n = run_end(*table) - table->run_start;
  const uint64_t g = glyph_sum(*table);
  if (g < table->avail) {
    const uint32_t gap = static_cast<uint32_t>((table->avail - g) / (n - 1));
    for (uint32_t i = table->run_start; i < run_end(*table); ++i)
      table->entries[i].advance = table->entries[i].glyph_w + gap;
    // The last entry's advance also holds a gap, so end_x lies one gap beyond the width. Three
    // glyphs of 100 in 400 get a gap of 50: the last glyph ends at 400, end_x is cur_x + 450.
    table->end_x = table->cur_x + static_cast<int32_t>(table->avail + gap);
    return;
  }
  // Glyphs overlap evenly to fit: three of 100 in 240 give a shrink of 30 and advances of 70, so
  // the last glyph ends at 140 + 100 = 240.
  const uint32_t shrink = static_cast<uint32_t>((g - table->avail) / (n - 1));
  for (uint32_t i = table->run_start; i < run_end(*table); ++i) {
    // One glyph narrower than the shrink cannot give up that much, so the run is cut to its first
    // character. Widths 100, 10, 100 in 150 give a shrink of 30, and 10 is below it.
    if (table->entries[i].glyph_w < shrink) {
      CharCtlEntry& first = table->entries[table->run_start];
      table->run_count = 1;
      first.advance = first.glyph_w;
      table->end_x = table->cur_x + static_cast<int32_t>(first.glyph_w);
      return;
    }
  }
  uint64_t sum = 0;
  for (uint32_t i = table->run_start; i < run_end(*table); ++i) {
    CharCtlEntry& e = table->entries[i];
    // An advance of 0 would mean the glyph width: a glyph shrunk to nothing
    // still moves on by one unit.
    e.advance = e.glyph_w > shrink ? e.glyph_w - shrink : 1;
    sum += e.advance;
  }
  table->end_x = table->cur_x + static_cast<int32_t>(sum);
}

// Predicts, without touching the table, whether the placement would lose characters; its
// conditions follow those of place_justify and of the fill's walk.
bool overflows(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table) {
  if (table.avail == 0 || table.char_count == 0) return false;
  const uint32_t end = run_end(table);
  const uint32_t n = end - table.run_start;
  if (n == 0) return false;
  const bool justify = (field.align & kAlignJustify) != 0;
  const bool equal = (field.align & kAlignEqual) != 0;
  if (justify && justifies(table)) {
    const uint64_t g = glyph_sum(table);
    if (g <= table.avail) return false;
    const uint64_t shrink = (g - table.avail) / (n - 1);
    for (uint32_t i = table.run_start; i < end; ++i)
      if (table.entries[i].glyph_w < shrink) return true;
    return false;
  }
  const uint32_t d = dot_correction(ditbl, field, table);
  uint64_t p = 0;
  for (uint32_t i = table.run_start; i < end; ++i) {
    const CharCtlEntry& e = table.entries[i];
    const uint32_t less = e.wide != 0 ? d : 0;
    const uint32_t own = e.glyph_w > less ? e.glyph_w - less : 0;
    if (field.proportional != 0 && !equal) {
      p += own;
      if (p > table.avail) return true;
      continue;
    }
    uint32_t step = e.advance;
    if (equal) {
      step = table.avail / n;
      if (step == 0) step = 1;
    }
    // Equal division and justify fill in mode 1, which looks at each glyph's own width; the plain
    // and centred fills use the width of the class.
    const uint32_t width = equal || justify ? own : e.wide != 0 ? table.kanji_glyph_w : table.ank_glyph_w;
    if (p + step > table.avail || p + width > table.avail) return true;
    p += step;
  }
  return false;
}

int32_t zqfchr100_devwrtmain(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  const uint8_t type = ditbl->prinf->device_type;
  if (type == kTypeSia) return table->run_count > 0 ? zqfchr300_write(ctx, ditbl, field, table) : 0;
  if (type == kTypeXlsx) {
    if (table->run_count == 0) return 0;
    if (zqfchr300_write(ctx, ditbl, field, table) != 0) return -1;
    zqfchr220_hyperlink(ctx, ditbl, *field, *table);
    return 0;
  }
  if ((field->align & kAlignRectangle) != 0) {
    if (field->overflow_action == kOverflowShrink || field->overflow_action == kOverflowAlwaysShrink)
      field->rect_opts |= kRectReduce;
    return zqfchr107_rectfld(ctx, ditbl, field, table);
  }
  // Comes after the rectangle branch, so rectangle fields are still passed on when the page is
  // skipped.
  if (ditbl->layout.page_skipped != 0) return 0;
  // Automatic fields shrink anyway, and a substitute text being rewritten must not ask for
  // substitution again. Without an action, an overflow is merely recorded when the report is on.
  if ((field->align & kAlignAuto) == 0 && field->rewriting == 0 &&
      (field->overflow_action != 0 || ditbl->layout.overflow_report != 0) && overflows(ditbl, *field, *table)) {
    record_overflow(ctx, ditbl);
    if (field->overflow_action == kOverflowSubstitute) return 1;
    // Equal cells can overflow although the glyphs fit together. Widths 100, 100, 100, 300 in 1000
    // get cells of 250, and the last glyph would end at 1050; justified with gaps of 133 it ends
    // at 999.
    if (field->overflow_action == kOverflowShrink && (field->align & kAlignEqual) != 0 &&
        glyph_sum(*table) <= table->avail) {
      field->align = static_cast<uint8_t>((field->align & ~kAlignEqual) | kAlignJustify);
    } else if (field->overflow_action == kOverflowShrink || field->overflow_action == kOverflowAlwaysShrink) {
      // The other placements are cleared and the automatic one set, so the chain below shrinks the
      // text.
      field->align = static_cast<uint8_t>((field->align & ~(kAlignCentre | kAlignEqual | kAlignJustify)) | kAlignAuto);
    }
  }
  // The order of these tests settles which placement wins when several bits are set. Right
  // alignment is not tested here; it acts through from_right in side_fill.
  if ((field->align & kAlignAuto) != 0) {
    if (zqfchr103_auto(ctx, ditbl, field, table) != 0) return -1;
  } else if ((field->align & kAlignCentre) != 0) {
    place_centre(ditbl, *field, table);
  } else if ((field->align & kAlignEqual) != 0) {
    place_equal(ditbl, *field, table);
  } else if ((field->align & kAlignJustify) != 0) {
    place_justify(ditbl, *field, table);
  } else {
    side_fill(ditbl, *field, table, 0);
  }
  if (table->run_count == 0) return 0;
  if (zqfchr300_write(ctx, ditbl, field, table) != 0) return -1;
  draw_field_lines(ctx, ditbl, *field, table);
  return 0;
}

int32_t zqfchr103_auto(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table) {
  uint32_t t = run_width(*table, false);
  if (t > table->avail && t > 0) {
    // The percentage is rounded down: avail 800 and t 1000 give 80. The pitches are reduced once
    // by it, while the loop goes on lowering the glyph scale.
    const uint32_t d = static_cast<uint32_t>(static_cast<uint64_t>(table->avail) * 100 / t);
    field->ank_pitch = field->ank_pitch * d / 100;
    field->kanji_pitch = field->kanji_pitch * d / 100;
    uint32_t n = (field->scale_h == 0 ? 100 : field->scale_h) * d / 100;
    // A scale_h of 0 means unscaled to set_metrics, so the scale must not fall below 1.
    if (n == 0) n = 1;
    if (field->scale_v == 0) field->scale_v = 100;
    while (t > table->avail && n > 0) {
      field->scale_h = static_cast<uint8_t>(n > 255 ? 255 : n);
      set_metrics(ditbl, *field, table);
      // The new metrics make the old entry values stale, so each is reset to its class before
      // zqfchr003_charinfo runs again, as when the table was built.
      for (uint32_t i = 0; i < table->char_count; ++i) {
        CharCtlEntry& e = table->entries[i];
        e.advance = field->proportional != 0 ? 0 : e.wide != 0 ? table->kanji_pitch : table->ank_pitch;
        e.glyph_w = e.wide != 0 ? table->kanji_glyph_w : table->ank_glyph_w;
      }
      if (zqfchr003_charinfo(ctx, ditbl, field, table) != 0) {
        set_error(ctx, result_code("86", 0x00B1), "zqfchr003_charinfo");
        layout_trace(ctx, __LINE__, "zqfchr004_autocharinfo", "zqfchr003_charinfo");
        return -1;
      }
      t = run_width(*table, false);
      --n;
    }
    // The shrunk proportional text may end short of the width. Justifying gives every entry an
    // explicit advance, so the field stops being proportional.
    if (t < table->avail && field->proportional != 0) {
      field->proportional = 0;
      table->kanji_each = field->kanji_rotation != 0 || table->kanji_prop_font != 0 ? 1 : 0;
      table->ank_each = field->ank_rotation != 0 || table->ank_prop_font != 0 ? 1 : 0;
      place_justify(ditbl, *field, table);
      return 0;
    }
  }
  // Also reached when the text is still too wide at scale 1; the fill then cuts it.
  side_fill(ditbl, *field, table, 1);
  return 0;
}

}  // namespace formengine

namespace formengine {

int32_t write_field_text(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, const uint8_t* text, uint32_t length,
                         uint32_t field_length) {
  // The first pass may change alignment, scale, pitch and code set in the field, so the second
  // starts from this copy.
  CharField kept = *field;
  CharCtlTbl* table = zqfchr001_setcharctltbl(ctx, ditbl, field, text, length);
  if (table == nullptr) return -1;
  int32_t result = zqfchr100_devwrtmain(ctx, ditbl, field, table);
  // The glyph files of web external characters served this write.
  remove_field_glyphs(ditbl, *field, *table);
  if (result != 1) return result;
  // Written again in substitute characters, once.
  if (zqccm432_CreateSubstitute(ctx, ditbl, field_length != 0 ? field_length : length, field->fld_kind == 1) != 0)
    return -1;
  *field = kept;
  // Set after the restore, which would overwrite it; it turns off the overflow test in the second
  // pass.
  field->rewriting = 1;
  const SubstituteRecord& sub = ditbl->field_limits.substitute;
  table = zqfchr001_setcharctltbl(ctx, ditbl, field, sub.buffer, sub.made);
  if (table == nullptr) return -1;
  result = zqfchr100_devwrtmain(ctx, ditbl, field, table);
  remove_field_glyphs(ditbl, *field, *table);
  field->rewriting = 0;
  return result == 1 ? 0 : result;
}

}  // namespace formengine
