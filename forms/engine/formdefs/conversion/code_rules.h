// Code arithmetic the converters share: Shift JIS pairs to JIS codes, and
// the checks of substitution texts.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/formdefs/conversion/text_writer.h"

namespace formdefs {

// The JIS code of a valid Shift JIS pair; lead bytes 0xF0 to 0xFC (the
// user-defined area) give rows 0x00 to 0x19. False for an invalid pair.
inline bool sjis_to_jis(uint8_t lead, uint8_t trail, uint16_t& jis) {
  if (!is_sjis_lead(lead) || !is_sjis_trail(trail)) return false;
  unsigned row = 2u * (lead > 0x9F ? lead - 0xB1u : lead - 0x71u) + 1;
  unsigned t = trail > 0x7F ? trail - 1u : trail;
  unsigned cell;
  if (t >= 0x9E) {
    ++row;
    cell = t - 0x7D;
  } else {
    cell = t - 0x1F;
  }
  if (row >= 0x7F && row <= 0x98) row -= 0x7F;
  jis = static_cast<uint16_t>(row << 8 | cell);
  return true;
}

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
