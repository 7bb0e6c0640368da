/*
 * Computes paper sizes, column counts and the position tables of lines and columns. Line tables
 * start with a 0 entry and hold one entry more than there are lines, so entry i is the top of line
 * i and also the bottom of the one before. A positive lines-per-inch value overrides the
 * individual line heights or codes in both line functions.
 */
#include "forms/engine/records/position_tables.h"

#include <cstddef>
#include <cstdint>

namespace formengine {

PaperSize paper_size(uint8_t code) {
  switch (code) {
    case 3: return {84188, 119055};
    case 4: return {59527, 84188};
    case 5: return {41952, 59527};
    case 6: return {29763, 41952};
    case 20: return {72850, 103181};
    case 21: return {51590, 72850};
    case 22: return {36566, 51590};
    case 32: return {28346, 41952};
    case 33: return {61228, 79086};
    case 128: return {61228, 100913};
    default: return {0, 0};
  }
}

int32_t paper_columns(uint8_t code, uint8_t orientation) {
  if (orientation == 3) return 136;
  const bool landscape = orientation == 1;
  switch (code) {
    case 3: return landscape ? 159 : 110;
    case 4: return landscape ? 110 : 77;
    case 5: return landscape ? 77 : 52;
    case 20: return landscape ? 136 : 95;
    case 21: return landscape ? 95 : 65;
    case 32: return landscape ? 54 : 36;
    case 33: case 64: return 136;
    default: return 77;
  }
}

std::vector<int32_t> form_line_positions(const int32_t* heights, int32_t count, int32_t lpi) {
  std::vector<int32_t> tops(count > 0 ? static_cast<size_t>(count) + 1 : 1, 0);
  int64_t sum = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (lpi > 0) {
      // Each top is computed from i, not summed, so rounding does not pile up: at 7 lines per inch
      // entry 7 is exactly 7200. The heights are not read in this case.
      tops[static_cast<size_t>(i)] = static_cast<int32_t>(int64_t{i} * 7200 / lpi);
      continue;
    }
    // The mark bit is masked off before adding; the 64-bit sum lets the next line cap at INT32_MAX
    // instead of wrapping.
    sum += static_cast<uint32_t>(heights[i - 1]) & 0x7FFFFFFFu;
    tops[static_cast<size_t>(i)] = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
  }
  return tops;
}

std::vector<int32_t> code_line_positions(const uint8_t* codes, int32_t count, int32_t lpi) {
  constexpr int32_t kDefaultLines = 66;
  const int32_t lines = codes != nullptr && count > 0 ? count : kDefaultLines;
  std::vector<int32_t> tops(static_cast<size_t>(lines) + 1, 0);
  for (int32_t i = 0; i < lines; ++i) {
    int32_t height = 1200;
    // Here the rounded height is summed: at 7 lines per inch each line is 1028 and entry 7 is
    // 7196, not 7200.
    if (lpi > 0) height = 7200 / lpi;
    else if (codes != nullptr && count > 0) height = codes[i] == 1 ? 900 : codes[i] == 2 ? 600 : 1200;
    tops[static_cast<size_t>(i) + 1] = tops[static_cast<size_t>(i)] + height;
  }
  return tops;
}

std::vector<int32_t> column_positions(int32_t columns, int32_t pitch) {
  std::vector<int32_t> x(columns > 0 ? static_cast<size_t>(columns) : 0);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int32_t>(i) * pitch;
  return x;
}

int32_t form_column_pitch(uint16_t form_flags, uint16_t form_pitch, uint16_t session_pitch) {
  if ((form_flags & 0x40) != 0) return form_pitch != 0 ? form_pitch : 720;
  return session_pitch;
}

}  // namespace formengine
