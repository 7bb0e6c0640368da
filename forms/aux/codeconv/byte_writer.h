// What targets whose single-byte and kana characters are plain bytes share
// (Shift-JIS and the one-byte sets): no states, no kana marker.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

class ByteWriter {
 public:
  static constexpr bool kKanaForSubstituteChar = false;
  static constexpr bool kKanaForSubstituteByte = false;
  // A single-byte character is its mapped byte, with no state around it.
  static constexpr bool kPlainSingles = true;

  explicit ByteWriter(ConversionHandle&) {}

  Outcome single(Cursors& c, uint8_t byte, uint32_t len) { return put_all(c, &byte, 1, len); }
  Outcome kana(Cursors& c, uint8_t byte, uint32_t len) { return single(c, byte, len); }
  Outcome kana_substitute(Cursors& c, uint8_t byte, uint32_t len) { return single(c, byte, len); }
};

}  // namespace codeconv
