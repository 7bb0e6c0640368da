// Alphanumeric MOVE: an item filled with a repeated literal (QTR2AFIT) and an
// ordinary move with padding (QTR2EXID), both honouring JUSTIFIED RIGHT.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace {

// Fills [target, target + length) with `pattern` repeated, the first copy at
// `target`, by copying the part already filled forward (doubling).
void fill_repeated(uint8_t* target, int64_t length, const uint8_t* pattern, int64_t period) {
  const int64_t first = std::min(period, length);
  std::memcpy(target, pattern, first);
  for (int64_t filled = first; filled < length;) {
    const int64_t chunk = std::min(filled, length - filled);
    std::memcpy(target + filled, target, chunk);
    filled += chunk;
  }
}

// A source at least as long as the target: its first bytes, or its last
// ones when the target is JUSTIFIED RIGHT.
void move_truncated(const ALPHANUMERIC_MOVE* block) {
  const int64_t skip = (block->flags & MOVE_JUSTIFIED_RIGHT) ? block->source_length - block->target_length : 0;
  std::memmove(block->target, block->source + skip, block->target_length);
}

}  // namespace

DATAMANIP_API int32_t QTR2AFIT(const PROGRAM_CONTROL_AREA*, const ALPHANUMERIC_MOVE* block) {
  const int64_t length = block->target_length, period = block->source_length;
  // Without a literal there is nothing to repeat; the target is left as it is.
  if (length <= 0 || period <= 0) return kNucleusDone;
  if (period >= length) {
    move_truncated(block);
    return kNucleusDone;
  }
  if (!(block->flags & MOVE_JUSTIFIED_RIGHT)) {
    fill_repeated(block->target, length, block->source, period);
    return kNucleusDone;
  }
  // A whole copy ends at the last byte: the first byte is the literal's
  // character at (period - length mod period) mod period.
  const int64_t phase = (period - length % period) % period;
  const int64_t head = std::min(period - phase, length);
  std::memcpy(block->target, block->source + phase, head);
  if (head < length) fill_repeated(block->target + head, length - head, block->source, period);
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2EXID(const PROGRAM_CONTROL_AREA*, const ALPHANUMERIC_MOVE* block) {
  const int64_t length = block->target_length;
  const int64_t source_length = std::max<int64_t>(block->source_length, 0);
  if (length <= 0) return kNucleusDone;
  if (source_length >= length) {
    move_truncated(block);
    return kNucleusDone;
  }
  const bool right = (block->flags & MOVE_JUSTIFIED_RIGHT) != 0;
  uint8_t* data = right ? block->target + (length - source_length) : block->target;
  uint8_t* pad = right ? block->target : block->target + source_length;
  const int64_t pad_length = length - source_length;
  if (source_length > 0) std::memmove(data, block->source, source_length);
  if (!(block->flags & MOVE_TWO_BYTE_PAD)) {
    std::memset(pad, block->pad_byte, pad_length);
    return kNucleusDone;
  }
  // Two-byte characters from the start of the padding; an odd byte left
  // over (the lengths should be even) takes the single pad byte rather than
  // half a character.
  for (int64_t i = 0; i + 1 < pad_length; i += 2) {
    pad[i] = block->pad_pair[0];
    pad[i + 1] = block->pad_pair[1];
  }
  if (pad_length % 2) pad[pad_length - 1] = block->pad_byte;
  return kNucleusDone;
}
