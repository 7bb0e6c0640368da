// The checks and in-place rewrites of a P overlay's body once it is in the
// buffer: the block table, the record form, the joined segments, the
// metafile descriptor and, in record form 3, the joined image data.
#pragma once

#include <cstdint>

namespace backdrop {

struct OverlayBodyFacts {
  int16_t record_form = 0;
  int16_t code_type = 0;
  uint32_t removed_marker_bytes = 0;  // segment markers taken out of the data record
};

// `body` holds `held` bytes of the body (buffer offset 384 on); the tag was
// EBCDIC or ASCII; `capacity_left` is the buffer's room from offset 384 and
// `declared_length` the body length of the header. 0, -2, -3 or -4.
int32_t check_overlay_body(uint8_t* body, uint32_t held, bool ebcdic_tag, int64_t capacity_left,
                           uint32_t declared_length, OverlayBodyFacts& facts);

}  // namespace backdrop
