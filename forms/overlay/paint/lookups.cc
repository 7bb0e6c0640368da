// Brushes, colours and line styles by the indexes the figures carry.
#include "forms/overlay/paint/lookups.h"

#include <iterator>

namespace backdrop::paint {
namespace {

constexpr uint8_t kFirstPattern = 30;
constexpr uint8_t kWhiteIndex = 17;

// The P form's patterns: eight row bytes, each row of the 16 x 16 bitmap
// holding its byte twice, the rows repeating the eight twice. A clear bit is
// ink (the text colour), a set bit paper.
constexpr uint8_t kPatternRows[kPBrushCount][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x55, 0x00, 0x55, 0x00, 0x55, 0x00, 0x55},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, {0x55, 0xFF, 0xAA, 0xFF, 0x55, 0xFF, 0xAA, 0xFF},
    {0x77, 0xFF, 0xEE, 0xFF, 0xDD, 0xFF, 0xBB, 0xFF}, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
    {0x77, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF}, {0x77, 0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF},
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

// The G form's densities (per mille), entry 1 on; entry 0 is the null brush.
constexpr int32_t kDensities[kGBrushCount - 1] = {50,  100, 125, 200, 250, 300, 375, 400, 500,
                                                  600, 625, 700, 750, 800, 875, 900, 1000};

struct HatchEntry {
  uint8_t hatch;
  uint8_t entry;
};
// Maps a hatch index to a brush entry, whose density is kDensities[entry - 1]: hatch 30 is entry
// 8, 400 per mille, and hatch 0 is entry 17, fully covered. The indexes are out of order, so the
// lookup searches the list.
constexpr HatchEntry kGHatchEntries[] = {
    {39, 1},  {37, 2},  {40, 3},  {41, 4},  {42, 5},  {43, 6},  {44, 7},  {30, 8},  {45, 9},
    {46, 10}, {47, 11}, {48, 12}, {49, 13}, {50, 14}, {51, 15}, {52, 16}, {0, 17},
};

constexpr gdi::Color kPColours[9] = {gdi::kBlack,          gdi::rgb(0, 255, 0),   gdi::rgb(255, 0, 0),
                                     gdi::rgb(255, 255, 0), gdi::rgb(0, 0, 255),   gdi::rgb(255, 0, 255),
                                     gdi::rgb(0, 255, 255), gdi::kBlack,           gdi::kWhite};

}  // namespace

gdi::Brush* brush_by_hatch(uint8_t hatch, const OverlayGdiContext& c) {
  const BrushTable* t = c.brushTable;
  if (t == nullptr) return nullptr;
  if (c.bodyForm != 2) {
    int index = hatch - kFirstPattern;
    // The subtraction is done in int, so an index under 30 turns negative and is refused instead
    // of wrapping. Hatch 33 gives entry 3.
    return index >= 0 && index < kPBrushCount && index < t->count ? t->brushes[index] : nullptr;
  }
  for (const HatchEntry& e : kGHatchEntries) {
    if (e.hatch == hatch) return e.entry < t->count ? t->brushes[e.entry] : nullptr;
  }
  // An unknown hatch gets the null brush, so the figure is left unfilled, whereas a null return
  // means there is no brush at all.
  return t->count > 0 ? t->brushes[0] : nullptr;
}

gdi::Color colour_by_index(uint8_t index, const OverlayGdiContext& c) {
  bool monochrome = c.colourMode == 2;
  if (c.bodyForm == 2) {
    if (c.colourTable == nullptr || index >= c.colourEntries) return gdi::kBlack;
    const uint8_t* entry = c.colourTable + 4 * index;
    gdi::Color colour = gdi::rgb(entry[0], entry[1], entry[2]);
    // Monochrome keeps exact white and turns every other table colour black, however light.
    return monochrome && colour != gdi::kWhite ? gdi::kBlack : colour;
  }
  // Tested ahead of the monochrome and range checks, because 17 lies beyond the nine fixed
  // colours; in monochrome it is the one P-form index that stays white.
  if (index == kWhiteIndex) return gdi::kWhite;
  if (monochrome || index >= std::size(kPColours)) return gdi::kBlack;
  return kPColours[index];
}

int32_t line_style_of_kind(uint8_t kind) {
  switch (kind) {
    case 0: case 1: case 2: case 3: case 4: return kind;
    case 6: return kLineDotted;
    case 8: return kLineLongDash;
    case 9: return kLineLongDashDot;
    case 10: return kLineLongDashDoubleDot;
    case 11: return kLineDouble;
    case 12: return kLineWave;
    case 13: return kLineUserPattern;
  }
  // Kinds 5, 7 and those above 13 have no style of their own and are drawn solid.
  return kLineSolid;
}

int32_t line_end_style(int32_t code) { return code >= 1 && code <= 3 ? code : kEndSquare; }

bool make_p_brushes(BrushTable& table) {
  for (int i = 0; i < kPBrushCount; ++i) {
    uint8_t bits[32];
    // A row of 16 one-bit pixels takes two bytes, and 16 rows fill the 32 bytes; row 8 starts the
    // pattern over.
    for (int row = 0; row < 16; ++row) bits[2 * row] = bits[2 * row + 1] = kPatternRows[i][row % 8];
    table.bitmaps[i] = gdi::create_bitmap(16, 16, 1, bits);
    table.brushes[i] = gdi::create_pattern_brush(table.bitmaps[i]);
    // The count goes up before the check so that delete_brushes also reaches this entry, whose
    // bitmap may exist although its brush failed.
    table.count = i + 1;
    if (table.brushes[i] == nullptr) {
      delete_brushes(table);
      return false;
    }
  }
  return true;
}

bool make_g_brushes(BrushTable& table) {
  table.brushes[0] = gdi::stock_null_brush();
  table.count = 1;
  for (int i = 1; i < kGBrushCount; ++i) {
    table.brushes[i] = static_cast<gdi::Brush*>(foGetHatchBrush(kDensities[i - 1]));
    // Counted before the check as in the P form; the null entry of a failed brush is skipped on
    // deletion.
    table.count = i + 1;
    if (table.brushes[i] == nullptr) {
      delete_brushes(table);
      return false;
    }
  }
  return true;
}

// Releases a complete or partly made set of either form. Clearing the entries and the count makes
// a second call harmless, and the table can be filled again.
void delete_brushes(BrushTable& table) {
  for (int i = 0; i < table.count; ++i) {
    // The G form's entry 0 is a stock object that the table does not own, so it is only forgotten,
    // not deleted.
    if (table.brushes[i] != nullptr && !table.brushes[i]->is_stock()) gdi::delete_object(table.brushes[i]);
    // Only the first ten entries have a bitmap slot, while the G form counts up to 18; without the
    // bound this would read past the array.
    if (i < kPBrushCount && table.bitmaps[i] != nullptr) gdi::delete_object(table.bitmaps[i]);
    table.brushes[i] = nullptr;
    if (i < kPBrushCount) table.bitmaps[i] = nullptr;
  }
  table.count = 0;
}

}  // namespace backdrop::paint
