// The line and column position tables of a print and the paper sizes by
// paper code, in 1/7200 inch.
#pragma once

#include <cstdint>
#include <vector>

namespace formengine {

struct PaperSize {
  int32_t width, height;  // 0 x 0: no paper
};

// The size of a paper code (code 255, a named paper, and unknown codes
// give none).
PaperSize paper_size(uint8_t code);
// The columns of a print without a form by paper code and orientation (1
// landscape; 3 gives 136 for every paper).
int32_t paper_columns(uint8_t code, uint8_t orientation);
// The tops of a form's lines: i x 7200 / lpi when the printer information
// gives lines per inch, else the running sum of the line heights (bit 31 of
// each is a mark, not height). count + 1 entries.
std::vector<int32_t> form_line_positions(const int32_t* heights, int32_t count, int32_t lpi);
// The lines of a print file without a form by its line codes (1: 900, 2:
// 600, others 1,200; or 7200 / lpi each); without codes 66 lines.
std::vector<int32_t> code_line_positions(const uint8_t* codes, int32_t count, int32_t lpi);
// Column i at i x pitch.
std::vector<int32_t> column_positions(int32_t columns, int32_t pitch);
// The column pitch of a form: its own when its flag 0x40 is set (720 for
// 0), else the session's.
int32_t form_column_pitch(uint16_t form_flags, uint16_t form_pitch, uint16_t session_pitch);

}  // namespace formengine
