// The layout and drawing records of every linear symbology, and the small
// routines the symbologies share: pattern tables, element widths, element
// rectangles by rotation, start/stop wrapping and the alternative glyphs.
#pragma once

#include <cstdint>
#include <vector>

namespace barsymbols {

// Where a linear symbol goes, filled by a symbology's layout step. Device
// units; widths and heights as drawn, so at 90 and 270 degrees the symbol's
// length lies in the height fields.
struct SymbolLayout {
  int32_t symbol_width = 0;     // bars, quiet zones, bearer frame and text
  int32_t symbol_height = 0;
  int32_t bars_width = 0;       // the bars alone
  int32_t bars_height = 0;
  int32_t bars_offset_x = 0;    // bars' top-left corner from the symbol origin
  int32_t bars_offset_y = 0;
  int32_t origin_x = 0;         // symbol area's top-left corner on the device
  int32_t origin_y = 0;
  int32_t module_width = 0;
  int32_t character_width = 0;  // one symbol character, where fixed (Code 128: 11 modules)
  int32_t unused = 0;
  int32_t text_gap = 0;         // bars (or bearer frame) to human-readable line
  int32_t text_cell_width = 0;  // one character cell of the human-readable line
  int32_t text_line_height = 0; // character height plus text gap
  int32_t text_pitch_gap = 0;   // between two character cells
  int32_t bearer_thickness = 0; // 0: no bearer frame
  int32_t rotation = 0;         // 0, 90, 180, 270 clockwise
};

// Bar and space widths in device units, alternating and beginning with a
// bar, in drawing order (left to right, or top to bottom at 90 and 270).
using BarRunList = std::vector<int32_t>;

// The human-readable line: the symbology's own copy of the text, which the
// drawing may change while it works and restores.
struct TextLine {
  uint32_t flags = 0;
  char* text = nullptr;
  int32_t length = 0;
};

// Several human-readable lines, each drawn with the numbered bitmap font.
struct TextBlock {
  uint32_t flags = 0;
  int32_t line_count = 0;  // at most 16
  int32_t unused1 = 0;
  int32_t font_number = 0;
  int32_t box_width = 0;   // used at 180 degrees
  int32_t box_height = 0;  // used at 270 degrees
  int32_t first_x = 0;
  int32_t first_y = 0;
  int32_t unused2 = 0;
  int32_t line_height = 0;
  int32_t unused3 = 0;
  int32_t line_spacing = 0;
  int32_t rotation = 0;    // not read: the layout's rotation applies
  int32_t line_lengths[16] = {};
  char* lines[16] = {};
};

// One character of a wide/narrow symbology: bit i of the pattern (most
// significant bit of byte 0 first) describes element i, 1 wide, 0 narrow.
// Tables end with an entry whose code is 0.
struct PatternEntry {
  uint32_t code;
  uint8_t pattern[4];
};
static_assert(sizeof(PatternEntry) == 8);

// Element values of an element array.
enum ElementValue : uint32_t { kNarrow = 0, kWide = 1, kGap = 2 };

struct ElementBox {
  int32_t left;
  int32_t top;
  int32_t right;   // inclusive
  int32_t bottom;  // inclusive
};

// 1 when every byte of the data has an entry in the table. Bytes compare as
// signed values, so bytes of 0x80 and above never match.
int IsEncodable(const char* data, int32_t length, const PatternEntry* table);

// Writes the character's elements (0 narrow, 1 wide) to output[i * stride].
// 0, or 257 for character 0, or 258 for a character not in the table.
int PatternToElements(uint32_t character, uint32_t* output, int count,
                      const PatternEntry* table, int stride);

// A constant table's entries by byte, for symbologies that look every
// character up: the entry a scan of the table finds first for each code
// below 256 (larger codes are scanned for). The two functions below answer
// what the scanning ones do.
struct PatternIndex {
  explicit PatternIndex(const PatternEntry* entries);
  const PatternEntry* table;
  const PatternEntry* entry[256] = {};
};
int IsEncodable(const char* data, int32_t length, const PatternIndex& index);
int PatternToElements(uint32_t character, uint32_t* output, int count,
                      const PatternIndex& index, int stride);

// Narrow multiplier (ratio's high byte) or wide multiplier (low byte) times the
// module for elements 0 and 1, the gap width for 2, nothing for others.
int32_t SumElementWidths(const uint32_t* elements, int count, int32_t module_width,
                         uint16_t element_ratio, int32_t gap_width);

// The rectangle of an element `offset` along the symbol and `width` long inside
// `bound` at `rotation`; with flag 0 the bound is first shrunk by 1 on every
// side. 0 for rotations other than 0, 90, 180, 270.
int ElementRect(ElementBox* out, const ElementBox& bound, int32_t rotation, int32_t offset,
                int32_t width, int flag);

// Moves the text one place right and puts `character` before it and after
// its last character. The buffer holds at least length + 2 bytes. 0 when the
// character is 0.
int WrapStartStop(char* text, int32_t length, char character);

enum class GlyphDirection { kToAlternative, kBack };
// Backslash <-> 0x80 and tilde <-> 0x81, in a NUL-terminated text.
void SwapBackslashTilde(char* text, GlyphDirection direction);

// A rotation in degrees reduced to 0, 90, 180 or 270.
int32_t ReduceRotation(int32_t degrees);

}  // namespace barsymbols
