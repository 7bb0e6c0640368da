// What a converter writes in place of a character it cannot map, and how it
// writes an extension-table result. Both are the same for every pair; only the
// target's writer differs, through these primitives:
//
//   single(c, byte, len)            the byte as a single-byte character
//   kana_substitute(c, byte, len)   a substitute marked as kana
//   double_substitute(c, bytes, n, len)  the two-byte substitute
//   result(c, kind, bytes, len)     a table result of kind 1 to 5
//   kKanaForSubstituteChar          the target marks substituteChar as kana
//   kKanaForSubstituteByte          the target marks substituteByte as kana
//
// `len` is the length of the source character, the stop length of code 7.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/conversion_handle.h"
#include "forms/aux/codeconv/entry_frame.h"

namespace codeconv {

// The substitution settings of one call. The plain forms behave as policy 4
// with an ordinary substitute byte.
struct SubstitutePolicy {
  int32_t policy = 4;
  uint8_t substitute_char = 0;
  bool substitute_is_kana = false;
  uint8_t double_substitute[2] = {0, 0};
  uint8_t double_length = 0;

  static SubstitutePolicy plain() { return {}; }
  static SubstitutePolicy from_options(const ConversionOptions* options) {
    SubstitutePolicy p;
    if (options == nullptr) return p;
    p.policy = options->substitutionPolicy;
    p.substitute_char = options->substituteChar;
    p.substitute_is_kana = options->substituteKind == 3;
    while (p.double_length < 2 && options->doubleSubstitute[p.double_length] != 0) {
      p.double_substitute[p.double_length] = options->doubleSubstitute[p.double_length];
      ++p.double_length;
    }
    return p;
  }
};

// Replaces one source character of `len` bytes; `multibyte` says whether it
// was a two- or three-byte character (policy 5 treats those apart).
template <class Writer>
Outcome substitute(Cursors& c, Writer& writer, const SubstitutePolicy& p, bool multibyte,
                   uint32_t len) {
  Outcome written = kDone;
  switch (p.policy) {
    case 2:
      break;
    case 3:
      return failure(kErrorRefused, len);
    case 5:
      if (multibyte) {
        written = writer.double_substitute(c, p, len);
        break;
      }
      [[fallthrough]];
    case 1:
      written = p.substitute_is_kana && Writer::kKanaForSubstituteChar
                    ? writer.kana_substitute(c, p.substitute_char, len)
                    : writer.single(c, p.substitute_char, len);
      break;
    default:
      written = p.substitute_is_kana && Writer::kKanaForSubstituteByte
                    ? writer.kana_substitute(c, c.handle.substituteByte, len)
                    : writer.single(c, c.handle.substituteByte, len);
      break;
  }
  if (!written) c.count_substitution();
  return written;
}

// Writes what a found table entry gives for a source character of `len`
// bytes. Table results are never counted as substitutions.
template <class Writer>
Outcome write_table_result(Cursors& c, Writer& writer, const ExtensionEntry& entry,
                           uint32_t len) {
  switch (entry.resultKind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return writer.result(c, entry.resultKind, entry.result, len);
    case 6:
      return failure(kErrorRefused, len);
    case 7:
      return kDone;  // the character is deleted
    default:
      return failure(kErrorBadResult, len);
  }
}

// Writes `n` bytes at once when all of them fit.
inline Outcome put_all(Cursors& c, const uint8_t* bytes, uint32_t n, uint32_t len) {
  if (!c.has_room(n)) return failure(kErrorNoRoom, len);
  for (uint32_t i = 0; i < n; ++i) c.put(bytes[i]);
  return kDone;
}

}  // namespace codeconv
