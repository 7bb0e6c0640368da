// Box text: the inner box, the element's fonts, and its lines (or columns)
// one line pitch apart while a whole pitch fits in the inner box. The
// element's character count goes down line by line and is given back,
// with its direction, when the box is done.
#include "forms/overlay/paint/box_text.h"

#include <cstdint>

#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/text_runs.h"

namespace backdrop::paint {

// Lays out one element by calling a line function until the text or the room runs out, or a line
// fails or takes nothing. text_source decides between the byte and UTF-16 forms, and the cursor,
// total and line_state pass from call to call, so each line resumes where the last one stopped.
// The element doubles as a parameter block: its direction, charCount and byteLength change during
// the calls, so nothing else may rely on them meanwhile.
int32_t DrawBoxText(gdi::DeviceContext* dc, OverlayTextElement* element, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, const uint8_t* text, OverlayDrawState* state, uint8_t* work,
                    OverlayGdiContext* context, uint8_t* wide) {
  if (dc == nullptr || element == nullptr || text == nullptr || state == nullptr || work == nullptr ||
      context == nullptr || wide == nullptr) {
    return -1;
  }
  OverlayTextElement* e = element;
  if (e->linePitch == 0) return 0;
  // 64-bit sums keep large coordinates, margins and many pitches from overflowing; clamp32 narrows
  // them for the line call.
  const int64_t inner_left = int64_t{left} + e->marginLeft, inner_top = int64_t{top} + e->marginTop;
  const int64_t inner_right = int64_t{right} - e->marginRight, inner_bottom = int64_t{bottom} - e->marginBottom;
  TextSource source = text_source(*e, text, *state, *context, wide);
  dc->set_text_color(colour_by_index(e->colourIndex, *context));
  uint32_t previous_align = dc->set_text_align(gdi::kTextAlignBottom);
  const uint8_t kept_direction = e->direction;
  const uint16_t kept_count = e->charCount, kept_bytes = e->byteLength;
  // Set before make_fonts, which is given the element, and undone if that fails.
  if (e->verticalBox != 0) e->direction = 3;
  Fonts fonts;
  if (!make_fonts(dc, e, e->expansion, 1, state, work, e->codeKind == 2 || (e->charSets & 1) != 0,
                  (e->charSets & 2) != 0, fonts)) {
    e->direction = kept_direction;
    dc->set_text_align(previous_align);
    return -1;
  }
  e->charCount = static_cast<uint16_t>(source.count);
  e->byteLength = static_cast<uint16_t>(source.bytes);
  auto line = source.utf16 ? DrawBoxTextLineW : DrawBoxTextLineA;
  const int64_t pitch = e->linePitch, height = e->charHeight;
  // With pitch 30 and height 20, placement 1 centres the characters with an offset of 5, 0 gives
  // 10, and other values give 0.
  int64_t placement = e->linePlacement == 1 ? (pitch - height) / 2 : e->linePlacement == 0 ? pitch - height : 0;
  const uint8_t* cursor = source.start;
  int32_t line_state = 1, result = 0;
  uint32_t total = 0;
  auto clamp32 = [](int64_t v) { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
  if (e->verticalBox == 0) {
    int64_t x = inner_left, y = inner_top + height + placement;
    // An inner height of 100 with pitch 30 takes three lines, as a fourth would need 120.
    for (int64_t n = 1; cursor != nullptr && inner_top + pitch * n <= inner_bottom; ++n) {
      uint16_t consumed = 0;
      result = line(dc, fonts.single_font, fonts.double_font, e, clamp32(x), clamp32(y), clamp32(inner_right),
                    clamp32(inner_bottom + height), source.start, &cursor, &consumed, &total, &line_state, state,
                    work, context, wide);
      if (result == -1 || consumed == 0) break;
      y += pitch;
      // The line function reads charCount as what is left. byteLength stays whole, because it is
      // counted from source.start and not from the cursor.
      e->charCount = static_cast<uint16_t>(e->charCount - consumed);
    }
  } else {
    // The first column starts one character height plus the placement inside the right margin.
    int64_t x = inner_right - height - placement, y = inner_top;
    for (int64_t n = 1; cursor != nullptr && inner_left + pitch * n <= inner_right; ++n) {
      uint16_t consumed = 0;
      result = line(dc, fonts.single_font, fonts.double_font, e, clamp32(x), clamp32(y), clamp32(inner_left - height),
                    clamp32(inner_bottom), source.start, &cursor, &consumed, &total, &line_state, state, work,
                    context, wide);
      if (result == -1 || consumed == 0) break;
      x -= pitch;
      e->charCount = static_cast<uint16_t>(e->charCount - consumed);
    }
  }
  e->charCount = kept_count;
  e->byteLength = kept_bytes;
  e->direction = kept_direction;
  fonts.release();
  dc->set_text_align(previous_align);
  return result;
}

}  // namespace backdrop::paint
