// The cells of a merged sheet: by paper (two or four cells), by the form's
// area and grid, scaled onto one cell, or by layout kind. Cells are in
// 1/7200 inch from the sheet's printable corner.
#include <algorithm>
#include <cstdint>

#include "forms/engine/merge/merge_state.h"

namespace formengine {
namespace {

// Sizes out of any sheet's range are kept within 32 bits.
int32_t bounded(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void set_cell(MergeState* s, uint16_t i, int64_t left, int64_t top, int64_t width, int64_t height) {
  if (i >= s->cell_count) return;
  s->cell_list[i] = {bounded(left), bounded(top), bounded(left + width), bounded(top + height)};
}

// The printable size of a sheet of the given size.
void printable(MergeState* s, int32_t length, int32_t width) {
  const int32_t less_w = s->device_margins ? 2 * s->device_margin[0] : kMergeMargin;
  const int32_t less_l = s->device_margins ? 2 * s->device_margin[1] : kMergeMargin;
  s->sheet_width = bounded(int64_t{width} - less_w);
  s->sheet_length = bounded(int64_t{length} - less_l);
}

void one_cell(MergeState* s) { set_cell(s, 0, 0, 0, s->sheet_width, s->sheet_length); }

// The sheet a scaled page is printed on, by the form's paper.
int32_t scaled_sheet(uint16_t paper, uint8_t percent) {
  switch (paper) {
    case 4: return percent == 70 ? 3 : 20;
    case 20: return 3;
    case 5: return percent == 70 ? 4 : 21;
    case 21: return percent == 70 ? 20 : 4;
    default: return paper;
  }
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqdmt_MrgPaperArea(MergeState* s) {
  const int32_t w = s->sheet_width;
  const int32_t l = s->sheet_length;
  if ((s->flags & kMergeTwoUp) != 0) {
    if ((s->flags & kMergeDownColumns) != 0) {
      set_cell(s, 0, 0, 0, w / 2 - kMergeGap, int64_t{l} - kMergeGap);
      set_cell(s, 1, w / 2, 0, w / 2 - kMergeGap, int64_t{l} - kMergeGap);
    } else {
      const int64_t length = s->exact ? l : int64_t{l} - kMergeMargin;
      set_cell(s, 0, 0, 0, int64_t{w} - kMergeGap, length / 2 - kMergeGap);
      set_cell(s, 1, 0, length / 2, int64_t{w} - kMergeGap, length / 2 - kMergeGap);
    }
    return 0;
  }
  // Four cells, across the rows, or down the columns on a sheet marked so.
  const bool down = (s->flags & kMergeLandscape) != 0;
  for (uint16_t i = 0; i < 4; ++i) {
    const int32_t column = down ? i / 2 : i % 2;
    const int32_t row = down ? i % 2 : i / 2;
    set_cell(s, i, int64_t{column} * (w / 2), int64_t{row} * (l / 2), w / 2 - kMergeGap, l / 2 - kMergeGap);
  }
  return 0;
}

extern "C" int32_t zqdmt_MrgFormArea(MergeState* s, const MergeForm* f) {
  const int32_t width = f->area[2];
  const int32_t height = f->area[3];
  const uint16_t columns = f->columns != 0 ? f->columns : 1;
  const uint16_t rows = f->rows != 0 ? f->rows : 1;
  for (uint16_t i = 0; i < s->cells && i < s->cell_count; ++i) {
    const int32_t column = f->order == 1 ? i % columns : i / rows;
    const int32_t row = f->order == 1 ? i / columns : i % rows;
    set_cell(s, i, f->area[0] + int64_t{column} * width, f->area[1] + int64_t{row} * height, int64_t{width} - kMergeGap,
             int64_t{height} - kMergeGap);
  }
  return 0;
}

extern "C" int32_t zqdmt_MrgScale(MergeState* s, const MergeForm* f) {
  int32_t length = f->own_length;
  int32_t width = f->own_width;
  if ((s->flags & kMergeScaledPaper) != 0) {
    if (f->paper != 255) Zqcmt_GetPaperSize(f->landscape ? 1 : 0, f->paper, &length, &width);
    else if (f->landscape) Zqcmt_GetPaperSize(1, -1, &length, &width);
    const int32_t percent = f->scale_percent != 0 ? f->scale_percent : 100;
    s->sheet_width = bounded((int64_t{width} - kMergeMargin) * 100 / percent);
    s->sheet_length = bounded((int64_t{length} - kMergeMargin) * 100 / percent);
  } else if ((s->flags & kMergeFixedSheet) != 0) {
    printable(s, kFixedSheetLength, kFixedSheetWidth);
  } else {
    const int32_t sheet = f->scale_percent != 0 ? scaled_sheet(f->paper, f->scale_percent) : f->paper;
    Zqcmt_GetPaperSize(f->landscape ? 1 : 0, sheet, &length, &width);
    printable(s, length, width);
  }
  one_cell(s);
  return 0;
}

extern "C" int32_t zqdmt_MrgLayout(MergeState* s, const MergeForm* f) {
  static constexpr int32_t kKindPapers[8] = {3, 4, 5, 6, 20, 21, 33, 128};
  int32_t length = f->own_length;
  int32_t width = f->own_width;
  const uint8_t kind = f->layout_kind;
  if (kind >= 1 && kind <= 8) {
    Zqcmt_GetPaperSize(f->landscape ? 1 : 0, kKindPapers[kind - 1], &length, &width);
  } else if (kind == 9) {
    length = kFixedSheetLength;
    width = kFixedSheetWidth;
  }
  // Kinds 10 and 16: the form's own or custom size, less the margin.
  printable(s, length, width);
  one_cell(s);
  return 0;
}
