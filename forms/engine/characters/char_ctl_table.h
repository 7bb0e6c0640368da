// The character control table of a field write: a header with the run,
// placement and font values of the field, then one entry per character in
// text order, in one block. The field layout fills it; the devices read
// it to write their runs. One table per session, kept in DITBL with its
// capacity and reused while it is large enough.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace formengine {

inline constexpr uint32_t kCharFontName = 32;

// Class bits of an entry.
inline constexpr uint8_t kCharBlank = 0x01;
inline constexpr uint8_t kCharHanging = 0x04;
inline constexpr uint8_t kCharCompressible = 0x08;
inline constexpr uint8_t kCharLineBreak = 0x10;
inline constexpr uint8_t kCharWord = 0x20;
inline constexpr uint8_t kCharNoLineHead = 0x40;
inline constexpr uint8_t kCharNoLineEnd = 0x80;
// Image bits of an entry.
inline constexpr uint8_t kCharWebGaiji = 0x01;
inline constexpr uint8_t kCharFourBytes = 0x02;

struct CharCtlEntry {
  uint8_t code[4];        // the character's bytes, zero-padded
  uint8_t len;            // 1 to 4
  uint8_t cls;            // kChar* class bits
  uint8_t wide;           // 0 half-width, 1 full-width
  uint8_t ext_kind;       // a 4-byte escape character's kind 1 to 4, else 0
  uint32_t advance;       // pitch; 0: the glyph width
  uint32_t glyph_w;
  uint8_t spare;
  uint8_t dot_corr;       // how much closer to its predecessor it is drawn
  uint8_t img;            // kCharWebGaiji, kCharFourBytes
  uint8_t size_red;       // bit 0: drawn at the reduced size
};

// A character's place on the page, turned with its field.
struct CharPlace {
  int32_t x;
  int32_t y;
};

// Orientation of the text (`orient`).
enum CharOrient : uint8_t { kOrientHorizontal = 0, kOrientHorizontal1 = 1, kOrientVertical = 2,
                            kOrientVerticalSub = 3, kOrientVerticalSuper = 4 };

struct CharCtlTbl {
  MemHandle mem_handle;
  uint32_t char_count;
  uint32_t db_count;
  uint32_t sb_count;
  uint32_t run_start;
  uint32_t run_count;         // of the current run; after placement, what fits
  const uint8_t* raw_data;    // line-printer command streams only
  int32_t cur_x;
  int32_t end_x;
  int32_t cur_y;
  uint32_t avail;
  uint8_t from_right;
  uint8_t cell_left;
  uint8_t orient;             // CharOrient
  uint8_t width_mix;          // 0 mixed, 1 full-width only, 2 half-width only
  uint8_t keep_breaks;
  uint8_t has_surrogates;
  uint32_t kanji_pitch;
  uint32_t kanji_glyph_w;
  uint32_t kanji_height;
  uint32_t ank_pitch;
  uint32_t ank_glyph_w;
  uint32_t ank_height;
  uint32_t fixed_total;       // nonzero: the run's width whatever its entries
  uint8_t dot_corrected;
  uint8_t reduce_pct;
  uint8_t reduced;
  uint8_t kinsoku_tables;     // 0x10 line-head, 0x08 line-end, 0x20 hanging
  int32_t trail_blanks;
  int32_t rot_height;
  int32_t rot_x;
  int32_t rot_y;
  uint8_t kanji_each;         // 1: this width class goes to the device one by one
  uint8_t ank_each;
  uint8_t kanji_prop_font;    // 1: the device font of this class is proportional
  uint8_t ank_prop_font;
  uint32_t kanji_font_h;
  uint32_t ank_font_h;
  uint32_t kanji_font_v;      // the device font's second vertical measure (its descent)
  uint32_t ank_font_v;
  uint32_t kanji_font_pitch;
  uint32_t ank_font_pitch;
  char kanji_font_name[kCharFontName];
  char ank_font_name[kCharFontName];
  // The device's own font values, filled and read by its character
  // information operation.
  uint8_t device_font[64];
  CharCtlEntry* entries;      // char_count entries behind the header
  // Null, or while a run goes to the device in one write although its
  // characters are placed apart from their glyphs' advances: one place a
  // character from `run_start`, where a write of that character alone
  // would put it (`cur_x`, `cur_y` the first's).
  const CharPlace* places;
};

}  // namespace formengine
