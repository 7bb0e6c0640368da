// Where the digits of a postal code printed in the form's boxes stand: the
// rotation of the field, the fixed coordinate and the boxes of each layout
// kind (1/7200 inch).
#pragma once

#include <cstdint>

namespace formengine {

enum class PostalTurn : uint8_t { kNone, k90, k270 };

struct PostalLayout {
  int32_t fixed;             // the coordinate the digits share when the item gives none
  const int32_t* boxes;      // one per digit, first to last digit
};

// The layout of a rotation, a layout kind and a digit count (5 or 7);
// false when the layout kind is not drawn with that rotation.
bool postal_layout(PostalTurn turn, uint8_t layout_kind, int digits, PostalLayout* out);

}  // namespace formengine
