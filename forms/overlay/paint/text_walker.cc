// The G form's text walker: a TEXT or box text decoded with the overlay's
// font list and drawn by the text routines.
#include <algorithm>

#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/box_text.h"
#include "forms/overlay/paint/text_draw.h"

namespace backdrop::paint {

void reset_text_element(OverlayTextElement& e) {
  e = {};
  e.colourIndex = 7;
  e.expansion = 100;
  e.slantAngle = 90;
  e.extentAxis = 1;
}

int32_t walk_text(const ElementWalk& w) {
  TextWalk& t = *w.text;
  OverlayTextElement& e = t.element;
  OverlayPackedPoint position{};
  OverlayTextContext decoded{&position, nullptr, t.fontNames, w.state->fontList.entryLength, 2, 0, 0,
                             static_cast<uint16_t>(t.codeType), &t.extentStart, &t.extentEnd};
  int32_t result = fordcharacter(w.cursor, w.remaining, &e, kPassUnit, &decoded, w.state);
  if (result != 0) return result;
  e.charHeight = e.heightValue;
  e.heightScale[0] = 1;
  e.heightScale[1] = 0;
  // Wide output is for the NT platform only.
  if (w.state->outcharcode == 1 && w.context->platform == 2) {
    w.state->outcharcode = 0;
    w.state->prtinf |= 0x10;
  }
  if (e.boxText == 1) {
    // The box from the position, its width and height less one unit.
    int32_t right = position.x + e.boxWidth - 1, bottom = position.y + e.boxHeight - 1;
    return DrawBoxText(w.context->dc, &e, position.x, position.y, right, bottom, decoded.textStart, w.state,
                       t.scratch, w.context, t.wide);
  }
  int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  if (e.alignMode != 0) {
    x_min = std::min(t.extentStart.x, t.extentEnd.x);
    x_max = std::max(t.extentStart.x, t.extentEnd.x);
    y_min = std::min(t.extentStart.y, t.extentEnd.y);
    y_max = std::max(t.extentStart.y, t.extentEnd.y);
  }
  uint16_t drawn = 0;
  return DrawTextElement(w.context->dc, &e, position.x, position.y, x_min, y_min, x_max, y_max, decoded.textStart,
                         &drawn, w.state, t.scratch, w.context, t.wide);
}

}  // namespace backdrop::paint
