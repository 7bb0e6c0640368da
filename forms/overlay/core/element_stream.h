// What the overlay readers share about the element stream: backdropcore's
// readers and the walkers of both plug-ins, which is why these are exported.
#pragma once

#include <cstdint>

#define BACKDROP_SHARED __attribute__((visibility("default")))

namespace backdrop {

// The whole length of the element at the cursor, every partition of a long
// form counted (also for the drawing primitives foreadclassid reports with
// length 0); 4 for a segment marker; -1 when it runs past `available`.
BACKDROP_SHARED int32_t full_element_length(const uint8_t* cursor, int32_t available);

// The 16-bit identifier of an escape (element bytes 2-3) and of a
// generalized drawing primitive (bytes 4-5, behind the first partition
// word); 0xFFFF when the element is too short to hold it.
BACKDROP_SHARED uint16_t escape_identifier(const uint8_t* element, int32_t length);
BACKDROP_SHARED uint16_t primitive_identifier(const uint8_t* element, int32_t available);

// The kind of the next drawing element for a walker's loop. A segment
// marker at the cursor is -100 (the loop passes its 4 bytes); one behind
// attribute elements is looked past for the figure's kind, so that the
// figure's reader gets the attributes (its reader passes the marker).
BACKDROP_SHARED int32_t next_drawing_kind(const uint8_t* cursor, int32_t remaining);

// The bytes of the element at `element` that its header word vouches for,
// for readers given no length: 2 + the parameter length of a short form,
// the header and first partition (4 + its length) of a long form.
int32_t vouched_element_length(const uint8_t* element);

}  // namespace backdrop

namespace backdrop {

// The length of the long-form element at the cursor (header word and every
// partition) in `position`: 0, or -1 when a partition runs past `available`
// (`position` then counts up to where it stopped).
int32_t long_form_length(const uint8_t* cursor, int32_t available, int64_t& position);

}  // namespace backdrop
