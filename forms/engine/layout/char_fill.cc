// The device-dot correction, the left and right fills that count how many
// characters of the run fit into the width available, and the run width.
#include "forms/engine/layout/char_field.h"

namespace formengine {
namespace {

// Decides how many entries of a character run fit into the table's avail and where the run then
// starts and ends, and measures a run without cutting it. Both fills go through corrected_walk,
// which gets the dot correction, writes it into the entries when it applies and lets walk count
// from the left or the right end. The fills then store the count and the positions in the table.
// Advances and glyph widths must already be set in the entries, because the walk reads them.
bool has_wide(const CharCtlTbl& table) {
  for (uint32_t i = table.run_start; i < table.run_start + table.run_count && i < table.char_count; ++i)
    if (table.entries[i].wide != 0) return true;
  return false;
}

uint32_t class_glyph(const CharCtlTbl& table, const CharCtlEntry& entry) {
  return entry.wide != 0 ? table.kanji_glyph_w : table.ank_glyph_w;
}

// The walk of one fill: how many entries fit, from `first` in the given
// direction, and the width they take.
struct Walk {
  uint32_t fit;
  uint32_t used;
  bool all;
};

Walk walk(const CharCtlTbl& table, int mode, uint32_t d, bool in_force, bool backwards) {
  Walk w{0, 0, true};
  const uint32_t start = backwards ? table.char_count : table.run_start;
  const uint32_t limit = table.run_count;
  // An advance of 0 in the run's first entry stands for a proportional run; that one entry decides
  // for the whole walk.
  const bool proportional = table.char_count > 0 && table.entries[table.run_start].advance == 0;
  for (uint32_t k = 0; k < limit; ++k) {
    if (backwards ? k >= start : start + k >= table.char_count) break;
    const uint32_t i = backwards ? start - 1 - k : start + k;
    const CharCtlEntry& e = table.entries[i];
    const bool line_break = (e.cls & kCharLineBreak) != 0;
    // A break that is not kept counts as fitted but takes no width, and it ends the walk, so `all`
    // stays true only if it was the last entry.
    if (line_break && table.keep_breaks == 0) {
      ++w.fit;
      w.all = k + 1 == limit;
      return w;
    }
    const uint32_t correction = in_force ? e.dot_corr : 0;
    if (proportional) {
      const bool carries = in_force && e.wide != 0 && i == table.run_start;
      // The first wide entry hands its correction on to its successor, so its own dot_corr is 0.
      // It is tested as d narrower, yet added at full width: with d = 2 and two wide glyphs of 50,
      // the first needs 48 and uses 50, the second has dot_corr 4 and brings `used` to 96.
      const uint32_t less = carries ? d : correction;
      const uint32_t need = e.glyph_w > less ? e.glyph_w - less : 0;
      if (w.used + need > table.avail) {
        w.all = false;
        return w;
      }
      w.used += e.glyph_w > correction ? e.glyph_w - correction : 0;
    } else {
      uint32_t width = class_glyph(table, e);
      if (mode == 1) width = e.glyph_w > (e.wide != 0 && in_force ? d : 0) ? e.glyph_w - (e.wide != 0 && in_force ? d : 0) : 0;
      // Both the advance and the glyph must fit, as a glyph may be wider than its advance. With
      // advance 40, glyph 50 and avail 85, the second entry fails: 40 + 40 fits, 40 + 50 does not.
      if (w.used + e.advance > table.avail || w.used + width > table.avail) {
        w.all = false;
        return w;
      }
      w.used += e.advance;
    }
    ++w.fit;
    if (line_break) {
      w.all = k + 1 == limit;
      return w;
    }
  }
  return w;
}

// The fill's walk, repeated with the correction in force when the session
// asks for it on a run that does not fit.
Walk corrected_walk(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode, bool backwards) {
  const uint32_t d = dot_correction(ditbl, field, *table);
  bool in_force = ditbl->device.dot_correction == 1 && d > 0;
  if (in_force) apply_dot_correction(table, d);
  Walk w = walk(*table, mode, d, in_force, backwards);
  if (!w.all && !in_force && ditbl->device.dot_correction == 0 && d > 0 && has_wide(*table)) {
    apply_dot_correction(table, d);
    // The entries now carry the correction, but the count returned is still the uncorrected one.
    if ((field.align & kAlignRectangle) != 0) return w;   // the line breaking takes it from here
    w = walk(*table, mode, d, true, backwards);
  }
  return w;
}

}  // namespace

uint32_t dot_correction(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table) {
  if (ditbl->device.dot_correction == 2 || table.kanji_prop_font != 0) return 0;
  const uint32_t r = (field.rotation & 1) != 0 ? ditbl->prinf->y_resolution : ditbl->prinf->x_resolution;
  if (r == 0) return 0;
  const uint64_t dots = static_cast<uint64_t>(r) * field.kanji_size;   // x = dots / 720
  const uint64_t full = (dots + 360) / 720;                              // round(x)
  const uint64_t half = (dots + 720) / 1440;                             // round(x / 2)
  // Corrects by one dot, 7200 / r rounded, when two rounded halves exceed the rounded whole. At r
  // = 600, size 90 gives full 75 and half 38, so 75 < 76 and the result is 12; size 96 gives 80
  // and 40, so 0.
  return full < 2 * half ? (r / 2 + 7200) / r : 0;
}

void apply_dot_correction(CharCtlTbl* table, uint32_t d) {
  uint32_t carry = 0;
  const uint32_t end = table->run_start + table->run_count;
  for (uint32_t i = table->run_start; i < end && i < table->char_count; ++i) {
    CharCtlEntry& e = table->entries[i];
    // Overwrites the old value, so applying the correction twice does not add up. For d = 12,
    // wide, narrow, wide becomes 0, 12, 12.
    e.dot_corr = static_cast<uint8_t>(carry);
    carry = 0;
    if (e.wide == 0) continue;
    if (i == table->run_start) carry = d;
    else e.dot_corr = static_cast<uint8_t>(e.dot_corr + d);
    if (d > 0) table->dot_corrected = 1;
  }
}

void left_fill(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode) {
  if (table->avail == 0) return;
  // Cleared before the walk, which may set it again; a later run of the same text keeps the flag
  // of the earlier ones.
  if (table->run_start == 0) table->dot_corrected = 0;
  const Walk w = corrected_walk(ditbl, field, table, mode, false);
  table->run_count = w.fit;
  table->end_x = table->cur_x + static_cast<int32_t>(w.used);
}

void right_fill(const Ditbl* ditbl, const CharField& field, CharCtlTbl* table, int mode) {
  if (table->avail == 0) return;
  if (table->run_start == 0) table->dot_corrected = 0;
  const Walk w = corrected_walk(ditbl, field, table, mode, true);
  const int32_t old_x = table->cur_x;
  // Moves the start so that the run ends at the right edge: cur_x 1000, avail 500 and used 420
  // give 1080, with end_x at 1500.
  table->cur_x = old_x + static_cast<int32_t>(table->avail) - static_cast<int32_t>(w.used);
  table->run_count = w.fit;
  table->run_start = table->char_count - w.fit;
  table->end_x = old_x + static_cast<int32_t>(table->avail);
}

uint32_t run_width(const CharCtlTbl& table, bool glyph_widths) {
  if (table.fixed_total != 0) return table.fixed_total;
  const uint32_t end = table.run_start + table.run_count > table.char_count ? table.char_count
                                                                          : table.run_start + table.run_count;
  uint64_t sum = 0;
  for (uint32_t i = table.run_start; i < end; ++i) {
    const CharCtlEntry& e = table.entries[i];
    sum += glyph_widths || e.advance == 0 ? e.glyph_w : e.advance;
  }
  if (!glyph_widths && end > table.run_start) {
    // The outermost glyph may reach past its advance, so the excess is added once: three entries
    // of advance 40 and glyph 50 measure 130. A run filled from the right takes its first entry
    // for this.
    const CharCtlEntry& edge = table.entries[table.from_right != 0 ? table.run_start : end - 1];
    if (edge.advance != 0 && edge.advance < edge.glyph_w) sum += edge.glyph_w - edge.advance;
  }
  return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}

}  // namespace formengine
