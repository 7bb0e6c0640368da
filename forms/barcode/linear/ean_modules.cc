/*
 * Turns the digits of the EAN/UPC family into modules and then into bar widths, and measures the
 * digit line. A caller picks a parity row, appends guard patterns and digits to one ModuleList in
 * drawing order, and hands the finished list to ModulesToRuns. LayDigitLine works on the
 * LinearState and SymbolLayout that the symbology keeps, and UprightFrame::box maps upright
 * positions to device rectangles.
 */
#include "forms/barcode/linear/ean_modules.h"

#include "forms/barcode/barcode.h"
#include "forms/barcode/text/text_font.h"

namespace barsymbols {

namespace {

// Number set A; set C is its complement and set B set C reversed.
constexpr const char* kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};

constexpr const char* kEan13Rows[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                        "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
constexpr const char* kUpcERows[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                       "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
constexpr const char* kAddOn2Rows[4] = {"AA", "AB", "BA", "BB"};
constexpr const char* kAddOn5Rows[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                         "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// A byte that is not a digit counts as 0, so the parity tables are not indexed outside their rows.
int digit_value(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

void AppendModules(ModuleList& modules, const char* pattern) {
  for (; *pattern != 0; ++pattern) modules.push_back(*pattern == '1' ? 1 : 0);
}

uint16_t AppendDigitModules(ModuleList& modules, char digit, char number_set) {
  if (digit < '0' || digit > '9') return kErrCharacter;
  const char* a = kSetA[digit - '0'];
  for (int i = 0; i < 7; ++i) {
    // Reading set A backwards and then complementing it gives set B: for digit 0, A is 0001101, B
    // is 0100111 and C is 1110010.
    char bit = number_set == 'B' ? a[6 - i] : a[i];
    uint8_t dark = bit == '1' ? 1 : 0;
    modules.push_back(number_set == 'A' ? dark : uint8_t(1 - dark));
  }
  return 0;
}

const char* Ean13ParityRow(char leading) { return kEan13Rows[digit_value(leading)]; }

const char* UpcEParityRow(char check) { return kUpcERows[digit_value(check)]; }

// For 52495 the odd places sum to 14 and the even ones to 11, so 3 x 14 + 9 x 11 = 141 gives 1 and
// the row BABAA; for 12 the value is 0 and the row AA.
int AddOnParityValue(const char* d, int count) {
  if (count == 2) return (10 * digit_value(d[0]) + digit_value(d[1])) % 4;
  int odd = digit_value(d[0]) + digit_value(d[2]) + digit_value(d[4]);
  int even = digit_value(d[1]) + digit_value(d[3]);
  return (3 * odd + 9 * even) % 10;
}

const char* AddOnParityRow(int count, int value) {
  return count == 2 ? kAddOn2Rows[value % 4] : kAddOn5Rows[value % 10];
}

uint16_t ModulesToRuns(const ModuleList& modules, int32_t module_width, BarRunList& runs) {
  runs.clear();
  // Runs alternate starting with a bar, so a list whose first module is light yields no runs at
  // all.
  uint8_t expected = 1;
  for (size_t i = 0; i < modules.size();) {
    size_t j = i;
    while (j < modules.size() && modules[j] == expected) ++j;
    if (j == i) break;  // an empty run ends the list
    int64_t width = int64_t(j - i) * module_width;
    if (width > 0x7FFFFFFF) return kErrLayout;
    runs.push_back(int32_t(width));
    expected = uint8_t(1 - expected);
    i = j;
  }
  return 0;
}

uint16_t LayDigitLine(LinearState& s, SymbolLayout& l, int32_t pitch_gap, int32_t pitch,
                      AcrossHeights& h) {
  l = SymbolLayout{};
  l.rotation = s.rotation;
  l.module_width = s.module_width;
  l.character_width = 7 * s.module_width;
  if (s.flags & kFlagNoText) {
    s.text_gap = 0;
    s.text_height = 0;
  } else {
    l.text_cell_width = l.character_width;
    l.text_pitch_gap = pitch_gap;
    s.text_height = TextHeightForWidth(l.text_cell_width);
    l.text_line_height = s.text_height + s.text_gap;
  }
  l.text_gap = s.text_gap;
  // Without a given bar height the heights are fitted to the rectangle, which needs a positive
  // extent across.
  if (!(s.flags & kFlagBarHeight) && s.extent_across() < 1) return kErrParameter;
  h.text_height = s.text_height;
  h.bar_height = s.bar_height;
  // FitAcross gets the heights through `h`, and the state takes them back from there on success.
  if (uint16_t e = FitAcross(s.flags, s.extent_across(), pitch, 0, l, h)) return e;
  s.text_height = h.text_height;
  s.bar_height = h.bar_height;
  return 0;
}

void WriteEanResults(const LinearState& s, BarCodeRequest& r) {
  s.write_common(r);
  r.element_ratio = 0;
  r.character_gap = 0;
  r.extension = 0;
}

// In a 100 by 50 area at the origin, box(10, 40, 20, 10) is {10, 40, 30, 50} upright, {0, 10, 10,
// 30} at 90 and {70, 0, 90, 10} at 180.
platform::gdi::Rect UprightFrame::box(int32_t u, int32_t v, int32_t along, int32_t over) const {
  switch (rotation) {
    case 90: {
      int32_t x = origin_x + thickness - v - over, y = origin_y + u;
      return {x, y, x + over, y + along};
    }
    case 180: {
      int32_t x = origin_x + length - u - along, y = origin_y + thickness - v - over;
      return {x, y, x + along, y + over};
    }
    case 270: {
      int32_t x = origin_x + v, y = origin_y + length - u - along;
      return {x, y, x + over, y + along};
    }
    default:
      return {origin_x + u, origin_y + v, origin_x + u + along, origin_y + v + over};
  }
}

}  // namespace barsymbols
