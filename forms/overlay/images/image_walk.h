// The walk both image decoders make up to their image: segment markers
// passed, escapes handed to the decoder, other elements passed by their
// length, and each generalized drawing primitive handed to the decoder,
// which takes it or lets it pass.
#pragma once

#include <cstdint>

#include "forms/overlay/core/element_steps.h"
#include "forms/overlay/core/element_stream.h"
#include "forms/overlay/overlay.h"

namespace backdrop::images {

// What the decoder's primitive handler answers when it does not take the
// primitive: the walk passes it by its whole length.
inline constexpr int32_t kPassPrimitive = 1;

using backdrop::advance;

// `on_escape(identifier, element, length)` answers 0 (passed) or a failure;
// `on_primitive(element, available)` answers a result to return or
// kPassPrimitive.
template <class OnEscape, class OnPrimitive>
int32_t walk_to_image(const uint8_t** cursor, int32_t* remaining, OnEscape&& on_escape, OnPrimitive&& on_primitive) {
  while (true) {
    uint16_t class_id = 0;
    int32_t length = 0;
    int32_t result = next_element(cursor, remaining, class_id, length);
    if (result != 0) return result;
    const uint8_t* e = *cursor;
    if (class_id == kElementDrawingPrimitive) {
      result = on_primitive(e, *remaining);
      if (result != kPassPrimitive) return result;
      if (length == 0) length = full_element_length(e, *remaining);
    } else if (class_id == kElementEscape) {
      result = on_escape(escape_identifier(e, length), e, length);
      if (result != 0) return result;
    }
    if (!advance(cursor, remaining, length)) return kOverlayPastData;
  }
}

}  // namespace backdrop::images
