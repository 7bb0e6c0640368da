// Shift-JIS: single bytes, kana bytes, and two-byte characters whose first
// byte has class 3 (0x81-0x9F, 0xE0-0xFC); first bytes 0xF0-0xFC are the
// user-defined area, which has no JIS X 0208 code.
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/byte_writer.h"
#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/source_char.h"
#include "forms/aux/codeconv/substitution.h"
#include "platform/codesets/shift_jis.h"

namespace codeconv {

inline constexpr uint8_t kFirstUserDefinedLead = 0xF0;

class ShiftJisReader {
 public:
  explicit ShiftJisReader(ConversionHandle& handle) : h_(handle) {}

  static bool is_single_class(uint16_t byte_class) {
    return byte_class == kClassSingle || byte_class == kClassSingleAlt;
  }

  Outcome read(Cursors& c, SourceChar& ch) {
    const uint8_t* p = c.in;
    const uint16_t byte_class = h_.classTable[p[0]];
    if (byte_class != kClassLead) {
      SourceChar::Type type = one_byte_type(byte_class);
      if (type == SourceChar::kShift) return failure(kErrorInvalid, 1);
      set_one_byte(ch, type, p[0], h_.byteMap[p[0]]);
      return kDone;
    }
    if (c.in_left < 2) return failure(kErrorTruncated, 1);
    if (p[1] < 0x40 || p[1] > 0xFC || p[1] == 0x7F) return failure(kErrorInvalid, 2);
    ch.type = SourceChar::kPair;
    ch.length = 2;
    ch.key[0] = p[0];
    ch.key[1] = p[1];
    ch.unmappable = p[0] >= kFirstUserDefinedLead;
    if (!ch.unmappable) platform::codesets::sjis_to_jis(p[0], p[1], ch.jis[0], ch.jis[1]);
    return kDone;
  }

 private:
  ConversionHandle& h_;
};

class ShiftJisWriter : public ByteWriter {
 public:
  static constexpr bool kHoldsPairs = true;

  explicit ShiftJisWriter(ConversionHandle& handle) : ByteWriter(handle) {}

  Outcome pair(Cursors& c, uint8_t j1, uint8_t j2, uint32_t len) {
    uint8_t bytes[2];
    platform::codesets::jis_to_sjis(j1, j2, bytes[0], bytes[1]);
    return put_all(c, bytes, 2, len);
  }
  Outcome double_substitute(Cursors& c, const SubstitutePolicy& p, uint32_t len) {
    return put_all(c, p.double_substitute, p.double_length, len);
  }
  Outcome result(Cursors& c, uint8_t kind, const uint8_t* bytes, uint32_t len) {
    if (kind <= 3) return put_all(c, bytes, 1, len);
    if (kind == 4) return put_all(c, bytes, 2, len);
    return failure(kErrorBadResult, len);
  }
};

}  // namespace codeconv
