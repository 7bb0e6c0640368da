// A one-byte code set, defined entirely by the handle's class table and byte
// map: single-byte characters (classes 1 and 7) and kana bytes (class 2).
#pragma once

#include <cstdint>

#include "forms/aux/codeconv/byte_writer.h"
#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/source_char.h"
#include "forms/aux/codeconv/substitution.h"

namespace codeconv {

// `AnyClass`: every byte whose class is not 0 is one single-byte character
// (the one-byte to one-byte, Shift-JIS and 8-bit JIS converters); otherwise
// classes 1 and 7 are single bytes, 2 kana, and the rest invalid.
template <bool AnyClass = false>
class OneByteReader {
 public:
  explicit OneByteReader(ConversionHandle& handle) : h_(handle) {}

  static bool is_single_class(uint16_t byte_class) {
    return AnyClass ? byte_class != kClassInvalid
                    : byte_class == kClassSingle || byte_class == kClassSingleAlt;
  }

  Outcome read(Cursors& c, SourceChar& ch) {
    const uint8_t b = c.in[0];
    const uint16_t byte_class = h_.classTable[b];
    SourceChar::Type type = one_byte_type(byte_class);
    if (AnyClass && byte_class != kClassInvalid) type = SourceChar::kSingle;
    if (type == SourceChar::kShift) return failure(kErrorInvalid, 1);
    set_one_byte(ch, type, b, h_.byteMap[b]);
    return kDone;
  }

 private:
  ConversionHandle& h_;
};

// The target has no two-byte set: two-byte characters are replaced, and
// policy 5 writes the single substitute for them.
class OneByteWriter : public ByteWriter {
 public:
  static constexpr bool kHoldsPairs = false;

  explicit OneByteWriter(ConversionHandle& handle) : ByteWriter(handle) {}

  Outcome pair(Cursors&, uint8_t, uint8_t, uint32_t len) { return failure(kErrorBadResult, len); }
  Outcome double_substitute(Cursors& c, const SubstitutePolicy& p, uint32_t len) {
    return single(c, p.substitute_char, len);
  }
  Outcome result(Cursors& c, uint8_t kind, const uint8_t* bytes, uint32_t len) {
    if (kind <= 3) return put_all(c, bytes, 1, len);
    return failure(kErrorBadResult, len);
  }
};

}  // namespace codeconv
