// Japanese EUC: single bytes, SS2 + kana byte, two-byte JIS X 0208
// characters (0xA1-0xFE each), and SS3 + two bytes when the code set allows it.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/source_char.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

inline constexpr uint8_t kSingleShift2 = 0x8E;
inline constexpr uint8_t kSingleShift3 = 0x8F;

inline bool in_euc_range(uint8_t b) { return b > 0xA0 && b != 0xFF; }

// `StrictPairs` off: any byte after a first byte, and any two after SS3, make
// one character (the plain converters to a one-byte set, which replace every
// such character anyway).
template <bool StrictPairs = true>
class EucReader {
 public:
  explicit EucReader(ConversionHandle& handle)
      : h_(handle), ss3_allowed_(handle.codeSetInfo != nullptr && handle.codeSetInfo->ss3Allowed == 1) {}

  static bool is_single_class(uint16_t byte_class) {
    return byte_class == kClassSingle || byte_class == kClassSingleAlt;
  }

  // Single bytes, the bulk of most text, are read here; the rest of the
  // characters out of line.
  Outcome read(Cursors& c, SourceChar& ch) {
    const uint8_t b = c.in[0];
    const uint16_t byte_class = h_.classTable[b];
    if (byte_class == kClassSingle || byte_class == kClassSingleAlt) {
      set_one_byte(ch, SourceChar::kSingle, b, h_.byteMap[b]);
      return kDone;
    }
    return read_multibyte(c, ch, byte_class);
  }

 private:
  [[gnu::noinline]] Outcome read_multibyte(Cursors& c, SourceChar& ch, uint16_t byte_class) {
    const uint8_t* p = c.in;
    const uint32_t left = c.in_left;
    switch (byte_class) {
      case kClassKana:  // SS2
        if (left < 2) return failure(kErrorTruncated, 1);
        if (h_.kanaClassTable[p[1]] != kClassKana) return failure(kErrorInvalid, 2);
        ch.type = SourceChar::kKana;
        ch.length = 2;
        ch.key[0] = p[1];
        ch.value = h_.byteMap[p[1]];
        return kDone;
      case kClassLead:
        if (left < 2) return failure(kErrorTruncated, 1);
        if (StrictPairs && !in_euc_range(p[1])) return failure(kErrorInvalid, 2);
        ch.type = SourceChar::kPair;
        ch.length = 2;
        ch.key[0] = p[0];
        ch.key[1] = p[1];
        ch.jis[0] = p[0] - 0x80;
        ch.jis[1] = p[1] - 0x80;
        return kDone;
      case kClassEscape:  // SS3
        if (!ss3_allowed_) return failure(kErrorInvalid, 1);
        if (left < 3) return failure(kErrorTruncated, left);
        if (StrictPairs && !(in_euc_range(p[1]) && in_euc_range(p[2]))) {
          return failure(kErrorInvalid, 3);
        }
        ch.type = SourceChar::kTriple;
        ch.length = 3;
        ch.key[0] = p[1];
        ch.key[1] = p[2];
        return kDone;
      default:
        // Classes the loader must not give an EUC source.
        return failure(kErrorInvalid, 1);
    }
  }

  ConversionHandle& h_;
  bool ss3_allowed_;
};

class EucWriter {
 public:
  static constexpr bool kHoldsPairs = true;
  static constexpr bool kKanaForSubstituteChar = true;
  static constexpr bool kKanaForSubstituteByte = true;
  static constexpr bool kPlainSingles = true;

  explicit EucWriter(ConversionHandle&) {}

  Outcome single(Cursors& c, uint8_t byte, uint32_t len) { return put_all(c, &byte, 1, len); }
  Outcome kana(Cursors& c, uint8_t byte, uint32_t len) {
    const uint8_t bytes[2] = {kSingleShift2, byte};
    return put_all(c, bytes, 2, len);
  }
  Outcome kana_substitute(Cursors& c, uint8_t byte, uint32_t len) { return kana(c, byte, len); }
  Outcome pair(Cursors& c, uint8_t j1, uint8_t j2, uint32_t len) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(j1 | 0x80), static_cast<uint8_t>(j2 | 0x80)};
    return put_all(c, bytes, 2, len);
  }
  Outcome double_substitute(Cursors& c, const SubstitutePolicy& p, uint32_t len) {
    return put_all(c, p.double_substitute, p.double_length, len);
  }
  Outcome result(Cursors& c, uint8_t kind, const uint8_t* bytes, uint32_t len) {
    switch (kind) {
      case 1:
      case 2:
        return put_all(c, bytes, 1, len);
      case 3:
      case 4:
        return put_all(c, bytes, 2, len);
      default:
        return put_all(c, bytes, 3, len);
    }
  }
};

}  // namespace codeconv
