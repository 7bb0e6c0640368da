// The tail of a drawing item read from binary records: the drawing tail's
// template (every drawing starts from it, as formdefs' drawings do), the
// class code of its item type, and the four 32-bit values of ids 5, 6, 7
// and 15. Ids 5 to 7 name bytes of the image, which lives as long as the
// medium; a 32-bit slot cannot hold their address, so it holds where they
// stand in the image (never 0: a value follows its item's head). Id 15 is
// the fixed image number, -1 when the record gives none.
#include "forms/engine/form_model/binary_medium_records.h"

namespace formengine::form_model {

void binary_drawing_tail(const PMACSTBL* t, PMedDrawingTail& tail, uint8_t class_code, const ParameterSet& v) {
  tail.class_code = class_code;
  tail.attribute = 0xC1;
  for (uint8_t& c : tail.colour) c = 255;
  tail.geometry[0] = tail.geometry[1] = 10;
  tail.values[3] = -1;
  if (class_code == 1) return;  // item type 8 keeps the template
  const int ids[3] = {5, 6, 7};
  for (int i = 0; i < 3; ++i) {
    const ParameterValue& value = v.values[ids[i]];
    if (v.has(ids[i]) && value.bytes != nullptr && t->image != nullptr)
      tail.values[i] = static_cast<int32_t>(value.bytes - t->image);
  }
  if (v.has(15)) tail.values[3] = static_cast<int32_t>(v.values[15].value32);
}

}  // namespace formengine::form_model
