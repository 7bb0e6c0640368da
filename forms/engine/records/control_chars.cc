/*
 * Turns the characters of a field's control area into numeric marks. The size from area_size
 * selects a layout in places, which both read_control_chars and suppression_mark use, so an
 * unknown size gives default marks and no suppression. The mark is read before the line because
 * the line depends on it, and the style comes last because it can replace the mark. No state is
 * kept between calls.
 */
#include "forms/engine/records/control_chars.h"

#include <cstring>

namespace formengine {
namespace {

// Places from 0 in the area; -1 where the area has none.
struct Places {
  int mark, fill, line, style, suppression;
};

Places places(int size) {
  switch (size) {
    case 8: return {0, 1, 2, 3, 4};
    case 5: return {-1, -1, 0, 1, 2};
    case 3: return {-1, -1, 0, 1, -1};
    default: return {-1, -1, -1, -1, -1};
  }
}

// A place beyond a short area reads as a blank, so a cut area acts as if padded with blanks.
char at(std::string_view area, int place) {
  return place >= 0 && static_cast<size_t>(place) < area.size() ? area[static_cast<size_t>(place)] : ' ';
}

void read_mark(FieldMarks& m, char c, char fill, int size) {
  switch (c) {
    case '*': m.mark = 8; if (size == 8) m.fill = static_cast<uint8_t>(fill); break;
    case '-': m.mark = 32; break;
    case '=': m.mark = 64; break;
    case 'E': m.mark = 512; break;
    case 'K': m.mark = 16; break;
    case 'W': m.mark = 1024; break;
    case 'X': m.mark = 1; break;
    case 'Z': m.mark = 2048; break;
    default: break;
  }
}

// With mark 32 or 64 already set, '-' and '=' add no line; the letters apply whatever the mark.
void read_line(FieldMarks& m, char c) {
  switch (c) {
    case '-': if (m.mark != 32 && m.mark != 64) m.line = 2; break;
    case '=': if (m.mark != 32 && m.mark != 64) m.line = 4; break;
    case 'E': m.line = 16; m.line_ext = 1; break;
    case 'O': m.line = 16; break;
    case 'F': m.line = 32; m.line_ext = 1; break;
    case 'I': m.line = 32; break;
    case 'G': m.line = 64; m.line_ext = 1; break;
    case 'C': m.line = 64; break;
    case 'H': m.line_ext = 128; break;
    case 'J': m.line_ext = 128; m.line = 16; break;
    case 'K': m.line_ext = 128; m.line = 32; break;
    case 'L': m.line_ext = 128; m.line = 64; break;
    case 'U': m.line_ext = 1; break;
    default: break;
  }
}

}  // namespace

// The short flag is tested first and five beats three: 0x12 gives 0, not 8, and 0x70 gives 5.
int area_size(uint8_t flags) {
  if ((flags & kAreaShortFlag) != 0) {
    if ((flags & kAreaFiveFlag) != 0) return 5;
    if ((flags & kAreaThreeFlag) != 0) return 3;
    return 0;
  }
  // With 0x04 the field's marks come from the record's attribute table,
  // not from characters of its data.
  return (flags & kAreaEightFlag) != 0 && (flags & kAreaTableFlag) == 0 ? 8 : 0;
}

FieldMarks read_control_chars(std::string_view area, int size, bool read_mode, uint8_t form_style,
                              bool attribute_record) {
  FieldMarks m;
  const Places p = places(size);
  if (p.line < 0) return m;
  if (p.mark >= 0) read_mark(m, at(area, p.mark), at(area, p.fill), size);
  read_line(m, at(area, p.line));
  static constexpr char kStyles[] = "ABRYGPTDKFCEJIOW";
  const char style = at(area, p.style);
  // strchr also finds the terminator, so without this test a zero character would become style 16.
  const char* found = style != '\0' ? std::strchr(kStyles, style) : nullptr;
  if (found != nullptr) {
    m.style = static_cast<uint8_t>(found - kStyles);
  } else if (style == 'N') {
    // Replaces any mark read above; style is still 0 here, so an attribute record makes it 32.
    m.mark = 1;
    if (attribute_record) m.style = static_cast<uint8_t>(m.style + 32);
  } else if ((static_cast<uint8_t>(style) & 0x80) != 0) {
    // Bits 4 to 6 are replaced by 0x30: 0xC5 becomes 0xB5.
    m.style = static_cast<uint8_t>((static_cast<uint8_t>(style) & ~0x70) + 0x30);
  } else if (!read_mode) {
    m.style = form_style;
  }
  return m;
}

uint8_t attribute_style(uint32_t value) {
  // Only the low byte counts, and the sum wraps at 256: 0x4005 gives 21, 0x40F0 gives 0.
  if ((value & 0x4000) != 0) return static_cast<uint8_t>((value & 0xFF) + 16);
  // The cases are the value less 3: 7 reaches case 4 and gives style 3.
  switch (static_cast<int32_t>(value) - 3) {
    case 0: return 6;
    case 1: return 15;
    case 4: return 3;
    case 5: return 2;
    case 8: return 5;
    case 12: return 1;
    case 13: return 4;
    case 20: return 7;
    case 32: return 13;
    case 36: return 10;
    case 37: return 9;
    case 40: return 12;
    case 44: return 8;
    case 45: return 11;
    case 52: return 14;
    default: return 0;
  }
}

uint16_t suppression_mark(std::string_view area, int size) {
  const int place = places(size).suppression;
  return place >= 0 && at(area, place) == 'X' ? 1 : 0;
}

}  // namespace formengine
