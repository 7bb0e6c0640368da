// Plain overlay text on the device: one decoded TEXT element laid out along
// its direction with one of five alignments, its spacing and expansion,
// single-byte and double-byte characters each in their own font, and its
// text line.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// The start of the Shift JIS character before `position` in the `bytes`
// from `start`; null when there is none.
const uint8_t* PrevSjisChar(const uint8_t* start, const uint8_t* position, uint32_t bytes);
// 1 when the byte (or UTF-16 unit) can belong to a word kept whole by
// word wrap: neither a line feed, a carriage return nor a space, and
// single-byte text or below 0x80.
int32_t IsWordCharA(uint8_t code_kind, uint8_t byte);
int32_t IsWordCharW(uint8_t code_kind, uint16_t unit);

// The extent (x, y) of `count` characters of Shift JIS text with `spacing`
// after each but the last, stepped by (step_x, step_y); absolute values.
void MeasureRunA(gdi::DeviceContext* dc, int32_t* extent, const uint8_t* text, uint32_t count, uint8_t direction,
                 double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font, gdi::Font* double_font,
                 uint8_t code_kind);
// The same for `count` UTF-16 characters.
void MeasureRunW(gdi::DeviceContext* dc, int32_t* extent, const char16_t* text, uint32_t count, uint8_t direction,
                 double spacing, int32_t step_x, int32_t step_y, gdi::Font* single_font, gdi::Font* double_font,
                 uint8_t code_kind);

// Draws the element's text from (start_x, start_y) in the box (x_min,
// y_min) - (x_max, y_max) that centring, distributing, fitting and end
// alignment measure against; `drawn` receives the characters drawn.
// 0, or -1 for a null argument, a colour or font that cannot be had.
int32_t DrawTextElement(gdi::DeviceContext* dc, OverlayTextElement* element, int32_t start_x, int32_t start_y,
                        int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, const uint8_t* text,
                        uint16_t* drawn, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                        uint8_t* wide);

}  // namespace backdrop::paint
