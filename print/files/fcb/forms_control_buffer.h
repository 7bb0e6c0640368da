// Forms control buffers: the vertical layout of a printed form (its length,
// the spacing of each line and the lines the channels 1-12 stop at), parsed
// from the short definition texts users keep as runtime options.
#pragma once

#include <cstdint>

namespace printfiles {

// LineSpacingTable and ChannelTable: element 0 the page length in lines;
// element k the lines per inch (6, 8, 12) of line k, resp. the channel that
// stops at line k (0 none).
inline constexpr int kFcbTableSize = 200;

// Vertical space in 1/240 inch.
inline constexpr int32_t kUnitsPerTenthInch = 24;
inline constexpr int32_t kUnitsPerInch = 240;

// The built-in FCB: an 11-inch form of 66 lines at 6 lines per inch.
inline constexpr int32_t kDefaultFormLength = 110;
inline constexpr int32_t kDefaultPageLength = 66;
// The line of channels 1 to 12, in channel order.
inline constexpr uint8_t kDefaultChannelLines[12] = {4, 10, 16, 22, 28, 34, 40, 46, 66, 52, 58, 64};

// Fills both tables with the built-in FCB and returns its form length.
int32_t DefaultFcb(uint8_t* line_spacing, uint8_t* channels);

// Parses a NUL-terminated definition text into both 200-byte tables and
// returns the form length in tenths of an inch, or -1 when the text breaks a
// rule (the tables must then not be used).
int32_t ParseFcbDefinition(const char* text, uint8_t* line_spacing, uint8_t* channels);

// Reads 1 to 3 digits at `cursor` and moves it past them: the number, or -1
// when no digit is there or the text ends after the first or second digit.
int32_t ReadFcbNumber(const char*& cursor);

}  // namespace printfiles
