// The frame every converter entry shares: local cursors, one step per source
// character or sequence, and the report of the call in the handle.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/conversion_handle.h"

namespace codeconv {

// Result of one step: code 0 when it succeeded, else an ErrorCode and the
// stop length that goes with it.
struct Outcome {
  int32_t code;
  uint32_t length;
  explicit operator bool() const { return code != 0; }  // true on failure
};
inline constexpr Outcome kDone{0, 0};
inline Outcome failure(int32_t code, uint32_t length) { return {code, length}; }

// The caller's four cursors, copied for the length of a call. Output written
// by a step stays written even when the step then fails (a shift sequence
// already recorded in the handle's state); input is consumed only by a step
// that succeeded.
struct Cursors {
  ConversionHandle& handle;
  const uint8_t* in;
  uint32_t in_left;
  uint8_t* out;
  uint32_t out_left;

  bool has_room(uint32_t bytes) const { return out_left >= bytes; }
  void put(uint8_t byte) {
    *out++ = byte;
    --out_left;
  }
  void consume(uint32_t bytes) {
    in += bytes;
    in_left -= bytes;
  }
  // Moves both cursors forward to the given places, after a run that wrote
  // through its own pointers.
  void advance_to(const uint8_t* in_at, uint8_t* out_at) {
    in_left -= static_cast<uint32_t>(in_at - in);
    out_left -= static_cast<uint32_t>(out_at - out);
    in = in_at;
    out = out_at;
  }
  void count_substitution() { ++handle.substitutionCount; }
};

// Runs `step(cursors)` until the input is used up or a step fails, then
// stores the cursors and the outcome as every entry reports them.
template <class Step>
inline int32_t run_entry(ConversionHandle* handle, const uint8_t** input, uint32_t* input_left,
                         uint8_t** output, uint32_t* output_left, Step&& step) {
  handle->substitutionCount = 0;
  Cursors cursors{*handle, *input, *input_left, *output, *output_left};
  Outcome outcome = kDone;
  while (cursors.in_left > 0) {
    outcome = step(cursors);
    if (outcome) break;
  }
  *input = cursors.in;
  *input_left = cursors.in_left;
  *output = cursors.out;
  *output_left = cursors.out_left;
  if (outcome) {
    handle->errorCode = outcome.code;
    handle->stopLength = outcome.length;
    return -1;
  }
  handle->stopLength = 0;
  return static_cast<int32_t>(handle->substitutionCount);
}

// Moves the JIS shift state and the character width that follows it.
inline void set_shift_state(ConversionHandle& handle, int32_t state) {
  handle.shiftState = state;
  handle.charWidth = state == kStateDouble ? 2 : 1;
}

}  // namespace codeconv

// Defines an exported converter entry `name` that runs `body` (an expression
// returning the int32_t result, with `h`, `in`, `in_left`, `out`, `out_left`
// in scope), and embeds the unit's identification string.
#define CODECONV_ENTRY(name, body)                                                             \
  [[gnu::used]] static const char name##_ident[] = "$Header: " #name ".cc 1.1 2026/12/17 10:00:00 $";  \
  extern "C" __attribute__((visibility("default"))) int32_t name(                            \
      codeconv::ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,     \
      uint32_t* out_left) {                                                                    \
    return body;                                                                               \
  }
