// The code-aware rules by which a converted text is cut to a width or a
// character budget without leaving half a character.
#pragma once

#include <cstdint>

namespace formdefs {

// Cuts the `length` bytes of `text` (a text of target code kind `target`)
// to at most `width` bytes: the first `width` bytes are kept and a
// character cut in two is blanked (or, in a YMK double-byte run, the run is
// closed with ")"). Returns the number of bytes made blank at the end; a
// text that already fits is left alone (0).
uint32_t fit_text(uint8_t* text, uint32_t length, uint32_t width, uint8_t target);

// The length of a name of target kind `target` cut to `budget` counted
// bytes (YMK shift codes and EUC single shifts do not count; UCS-2 texts
// are only cut to an even length). A YMK run left open is closed with ")"
// in place of the byte after the last whole character.
uint32_t fit_name(uint8_t* text, uint32_t length, uint32_t budget, uint8_t target);

// Fills `count` bytes at `at` with the blank of `target` (U+0020 in the
// target's order for UCS-2).
void fill_blanks(uint8_t* at, uint32_t count, uint8_t target);

}  // namespace formdefs
