// The checks of substitution texts the converters share, and the YMK
// control sequences they drop.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/formdefs/conversion/text_writer.h"

namespace formdefs {

// A double-byte substitution text usable in Shift JIS: a lead byte and a
// trail byte first.
inline bool is_sjis_substitute(const char* text) {
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  return is_sjis_lead(t[0]) && is_sjis_trail(t[1]);
}

// Writes a substitution text whole, after the check; -2 when it is not
// usable, -1 when it does not fit, else `flags` with bit 0.
inline int32_t put_substitute(TextWriter& out, const char* text, bool usable, int32_t& flags) {
  if (!usable || *text == '\0') return kBadSubstitution;
  if (!out.put_text(text)) return kInvalidSource;
  flags |= kFlagSubstituted;
  return 0;
}

// A YMK control sequence (dropped by the converters) at `at`.
inline bool is_ymk_control(const uint8_t* at, uint32_t left) {
  return left >= 2 && at[0] == 0x30 && (at[1] == 0xC0 || at[1] == 0xC1);
}

}  // namespace formdefs
