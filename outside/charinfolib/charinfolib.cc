// Stand-in of the maker's display-character library: a YMK double-byte
// character as the two Shift-JIS bytes a window draws, and its font kind.

#include <cstdint>

#include "outside/charsetlib/ymk_code.h"

// (character high byte first, JIS variant 0-2, two display bytes, font
// kind): 0, or -1 with the full-width "?" when the character has no form.
// This stand-in draws every character with the first font (kind 0).
extern "C" __attribute__((visibility("default"))) int32_t JFDspGetCharInfo(uint32_t code, int32_t, uint8_t* display,
                                                                           int32_t* font_kind) {
  uint16_t shift_jis = ymk::shift_jis_of_ymk(static_cast<uint16_t>(code));
  int32_t result = shift_jis != 0 ? 0 : -1;
  if (shift_jis == 0) shift_jis = 0x8148;
  if (display != nullptr) {
    display[0] = static_cast<uint8_t>(shift_jis >> 8);
    display[1] = static_cast<uint8_t>(shift_jis);
  }
  if (font_kind != nullptr) *font_kind = 0;
  return result;
}
