// The runs of characters a field is measured and drawn in on the Windows
// printer device: one record per field with an entry per character, the
// character boxes of both width classes, and the facts of the font each
// class was measured in. Positions and widths are in 1/7200 inch, sizes in
// tenths of a point.
#pragma once

#include <cstdint>

namespace formengine {

// The facts of the font a width class was measured in.
struct RunFontBlock {
  uint8_t no_centring;       // 1: the characters are not centred in their pitch cells
  uint8_t proportional;
  uint8_t horizontal_at;     // the face begins with "@" while the request is not vertical
  uint8_t special_family;    // the face is the maker's special face of plane 3
  int32_t cell_height;       // ascent + descent + external leading, times 5
  int32_t descent;           // times 5
  int32_t average_width;     // engine units
  char face[32];
};

// Kinds of an entry.
inline constexpr uint8_t kRunSingleByte = 0;
inline constexpr uint8_t kRunDoubleByte = 1;
// Code flag: a 4-byte code drawn with its four bytes, not a plane character.
inline constexpr uint8_t kRunWholeCode = 0x02;

struct ZqCharEntry {
  uint8_t code[4];
  uint8_t length;            // 1, 2 or 4
  uint8_t layout_flags;
  uint8_t kind;              // kRunSingleByte, kRunDoubleByte, 2 and above not drawn
  int32_t pitch;             // 0: proportional
  int32_t width;             // measured advance
  uint8_t measured;
  uint8_t reduction;         // how far the character moves towards the one before it
  uint8_t code_flags;        // kRunWholeCode
};

// A character box: pitch, width and height.
struct CharBox {
  int32_t pitch;
  int32_t width;
  int32_t height;
};

struct ZqCharRun {
  int32_t total;             // characters of the field
  int32_t jpn_count;         // double-byte and 4-byte characters
  int32_t ank_count;
  int32_t first;             // first entry of this run
  int32_t count;             // entries of this run
  int32_t x;
  int32_t y;
  CharBox kanji_box;
  CharBox ank_box;
  int32_t drawn_total;       // the reduced advances, each times 5
  uint8_t reduction;         // 1: double-byte characters placed by width less the next one's reduction
  uint8_t mixed;             // bit 0: the field may mix planes
  RunFontBlock kanji_font;
  RunFontBlock ank_font;
  ZqCharEntry* entries;      // `total` entries
};

// The attributes of one width class of a field.
struct CharAttrSet {
  int16_t size;              // tenths of a point
  int16_t angle;             // degrees
  uint8_t scale_mode;        // bit 7: the scale factors apply
  uint8_t emphasis;          // bit 1 bold, bit 0 italic
  uint8_t size_flags;        // bit 0 half width, bits 1-2 half size, 0x10 double width, 0x20 double height
  uint8_t scale_h;
  uint8_t scale_v;
  uint8_t vertical;          // bit 0: vertical writing
  uint8_t pitch_flags;
  int32_t pitch;
};

// Width classes of the character box.
inline constexpr int kClassAnk = 1;
inline constexpr int kClassKanji = 2;

}  // namespace formengine

using formengine::ZqCharRun;
