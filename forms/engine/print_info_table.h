// The printer information table that the forms print engine shares with
// the printer information library: one zero-filled block holding every
// keyword's coded value (what the engine acts on) and text value (what a
// caller reads back), the font names and the few keywords with richer
// storage. Both libraries use this one definition.
#pragma once

#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printerinfo {

inline constexpr int kKeywordCount = 268;       // indices 0 to 267
inline constexpr int kShortTextLimit = 15;      // text value of a coded keyword
inline constexpr int kTextPoolSize = 32768;     // every keyword's text slot
inline constexpr int kFontCount = 256;
inline constexpr int kFontNameLimit = 31;
inline constexpr uint16_t kTableVersion = 257;
inline constexpr int kMapInfoSlots = 34;
inline constexpr int kMapInfoLimit = 63;
inline constexpr int kPageMapSize = 12800;   // one bit per page 0 to 99,999+
inline constexpr int kSerialSlots = 16;
inline constexpr int kSerialLimit = 519;
inline constexpr int kHyphenLimit = 512;
inline constexpr int kMapFontPairs = 255;
inline constexpr int kMapFontNameLimit = 63;
inline constexpr char kEyeCatcher[] = "YJH-Zeld/ZQ PrintInfTbl";

// Flag bits of the first flag word.
inline constexpr uint16_t kFlagParsingInclude = 0x0001;
inline constexpr uint16_t kFlagOutOfMemory = 0x0010;
inline constexpr uint16_t kFlagNotJapan = 0x0100;
// Second flag word: no MEDSUF value given yet.
inline constexpr uint16_t kFlagNoMedsuf = 0x8000;

struct PrintInfTbl {
  char eye_catcher[24];
  printplatform::MemHandle own_handle;
  uint16_t version;
  uint16_t flags;
  uint16_t flags2;
  char font_number[4];
  // Coded value of each keyword by index, kept within the keyword's coded
  // width (8, 16 or 32 bits, sign-extended so that "not given" reads -1).
  int32_t codes[kKeywordCount];
  // BARNWRATIO's second number; STAMP's colour; SCALEPER's factor text;
  // PREVIEWZOOM's coded text; REPKANJI's two bytes.
  int32_t bar_wide_ratio;
  uint8_t stamp_rgb[3];
  char scale_factor[5];
  char preview_zoom[4];
  uint8_t replacement_kanji[2];
  uint8_t font_set[kFontCount / 8];
  char font_names[kFontCount][kFontNameLimit + 1];
  // Printer-side names of paper sizes, paper sources and the form kind.
  char map_info[kMapInfoSlots][kMapInfoLimit + 1];
  // PRTPAGE's selection: page n is bit 0x80 >> (n % 8) of byte n / 8; the
  // bit of page 0 says that a selection is held.
  uint8_t page_map[kPageMapSize];
  char serial_numbers[kSerialSlots][kSerialLimit + 1];
  char hyphen_top[kHyphenLimit + 2];
  char hyphen_end[kHyphenLimit + 2];
  // MAPFONT pairs: a font name and its replacement each.
  int32_t map_font_count;
  char map_fonts[kMapFontPairs][2][kMapFontNameLimit + 1];
  // The text values, each at its keyword's slot (see pinf_text_slot).
  char texts[kTextPoolSize];
};

}  // namespace printerinfo
