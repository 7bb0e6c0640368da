// Box text on the device: the element's text wrapped into lines (or, in
// vertical writing, columns from right to left) inside its box less the
// margins, one line every line pitch, with fixed pitch and word wrap.
#pragma once

#include <cstdint>

#include "forms/overlay/paint/gdi_context.h"

namespace backdrop::paint {

// Draws the element's box text in the box (left, top) - (right, bottom).
// 0 (also for a line pitch of 0, which draws nothing), or -1 for a null
// argument, a font that cannot be made or a line that fails.
int32_t DrawBoxText(gdi::DeviceContext* dc, OverlayTextElement* element, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, const uint8_t* text, OverlayDrawState* state, uint8_t* work,
                    OverlayGdiContext* context, uint8_t* wide);

// One line of box text from (x, y), each character fitting within the x
// limit (the y limit in vertical writing), from `*cursor` in `text` (Shift
// JIS bytes, or for the W form the UTF-16 units the wide buffer holds,
// `byteLength` bytes of them). `consumed` receives the characters the line
// took; `*cursor` moves to the next line's first character, null once the
// text is done. `line_state` is 1 at the start of the text and after a
// hard break; `total` adds up the characters of the lines. 0, or -1 for a
// null argument, no font or an element that is not box text.
int32_t DrawBoxTextLineA(gdi::DeviceContext* dc, gdi::Font* single_font, gdi::Font* double_font,
                         OverlayTextElement* element, int32_t x, int32_t y, int32_t x_limit, int32_t y_limit,
                         const uint8_t* text, const uint8_t** cursor, uint16_t* consumed, uint32_t* total,
                         int32_t* line_state, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                         uint8_t* wide);
int32_t DrawBoxTextLineW(gdi::DeviceContext* dc, gdi::Font* single_font, gdi::Font* double_font,
                         OverlayTextElement* element, int32_t x, int32_t y, int32_t x_limit, int32_t y_limit,
                         const uint8_t* text, const uint8_t** cursor, uint16_t* consumed, uint32_t* total,
                         int32_t* line_state, OverlayDrawState* state, uint8_t* work, OverlayGdiContext* context,
                         uint8_t* wide);

}  // namespace backdrop::paint
