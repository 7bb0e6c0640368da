// Stand-in of the maker's display-character library: a YMK double-byte
// character as the two Shift-JIS bytes a window draws, and its font kind.
//
// Besides the JIS X 0208 rows of the shared mapping, the stand-in assigns
// rows of its own to the maker's extra planes: lead bytes 0x81 to 0x83
// (cells 0xA1 to 0xFE) are the characters of JIS row 16 drawn in the
// special fonts 1 to 3 (the font kind says which), and lead bytes 0x84 to
// 0x9F are the user-defined rows, which have no display form and answer
// 0xFF02 (print the two-byte substitute).

#include <cstdint>

#include "outside/charsetlib/ymk_code.h"

namespace {

constexpr int32_t kPrintSubstitute = 0xFF02;
constexpr uint16_t kFullWidthQuestion = 0x8148;
constexpr uint8_t kRow16 = 0xB0;

bool cell(uint8_t b) { return b >= 0xA1 && b <= 0xFE; }

void put(uint8_t* display, uint16_t shift_jis) {
  if (display == nullptr) return;
  display[0] = static_cast<uint8_t>(shift_jis >> 8);
  display[1] = static_cast<uint8_t>(shift_jis);
}

}  // namespace

// (character high byte first, JIS variant 0-2, two display bytes, font
// kind): 0; 0xFF02 for a user-defined row; -1 with the full-width "?" when
// the character has no form.
extern "C" __attribute__((visibility("default"))) int32_t JFDspGetCharInfo(uint32_t code, int32_t, uint8_t* display,
                                                                           int32_t* font_kind) {
  uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code);
  if (font_kind != nullptr) *font_kind = 0;
  if (lead >= 0x81 && lead <= 0x83 && cell(trail)) {
    put(display, ymk::shift_jis_of_ymk(static_cast<uint16_t>(kRow16 << 8 | trail)));
    if (font_kind != nullptr) *font_kind = lead - 0x80;
    return 0;
  }
  if (lead >= 0x84 && lead <= 0x9F && cell(trail)) {
    put(display, kFullWidthQuestion);
    return kPrintSubstitute;
  }
  uint16_t shift_jis = ymk::shift_jis_of_ymk(static_cast<uint16_t>(code));
  put(display, shift_jis != 0 ? shift_jis : kFullWidthQuestion);
  return shift_jis != 0 ? 0 : -1;
}
