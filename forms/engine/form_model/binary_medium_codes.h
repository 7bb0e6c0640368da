// The code tables of binary medium parameters: line pitches, character
// pitches, fill patterns and colour words.
#pragma once

#include <cstdint>

namespace formengine::form_model {

// A line pitch code (and its second value) in 1/7200 inch.
int32_t line_code(uint16_t code, uint16_t second);
// A character pitch code in 1/7200 inch; 0 for an unknown code.
int32_t pitch_code(uint16_t code, uint16_t second);
// A fill pattern code: the page's table (`page`) or the figures' (3 and
// unknown codes differ).
uint8_t fill_code(uint16_t code, bool page);
// A colour word of the page attributes: code 255 takes any palette byte,
// an unknown code is code 0.
uint16_t page_colour(uint16_t word, uint16_t code, uint16_t second);
// A colour word of a field or figure: code 255 takes palette entries 0 to
// 15 only; anything else sets no colour.
uint16_t item_colour(uint16_t word, uint16_t code, uint16_t second);

}  // namespace formengine::form_model
