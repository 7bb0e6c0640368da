// codeconv9: UCS-2 and UTF-8 (one to three bytes per character), and the two
// byte orders of UCS-2. Nothing is substituted: every unit converts exactly or
// the call stops. Surrogates are not paired; each is a character of its own.
#include "forms/aux/codeconv/entry_frame.h"
#include "forms/aux/codeconv/utf8_runs.h"

namespace {
using namespace codeconv;

// Any other variant value, 0 included, selects big-endian.
constexpr uint8_t kLittleEndianVariant = 0x34;  // "4"
constexpr uint16_t kByteOrderMark = 0xFEFF;

// True for 0x80 to 0xBF, the bytes whose top two bits are 10.
bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

int32_t ucs2_to_utf8(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                     uint32_t* out_left) {
  // The source order comes from variantByte; utf8_to_ucs2 reads targetVariantByte instead.
  const bool little = h->variantByte == kLittleEndianVariant;
  return run_entry(h, in, in_left, out, out_left, [little](Cursors& c) -> Outcome {
    // A lone last byte is half a unit, so it stays unread and is reported with length 1.
    if (c.in_left < 2) return failure(kErrorTruncated, 1);
    const uint8_t* p = c.in;
    const unsigned unit = little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
    // A byte order mark is dropped wherever it stands.
    if (unit != kByteOrderMark) {
      if (unit < 0x80) {
        // Each branch checks room for the whole character before its first put, so a failure
        // leaves no partial sequence and the unit is still unread.
        if (!c.has_room(1)) return failure(kErrorNoRoom, 1);
        c.put(static_cast<uint8_t>(unit));
      } else if (unit < 0x800) {
        if (!c.has_room(2)) return failure(kErrorNoRoom, 2);
        // For example, 0x00E9 gives C3 A9.
        c.put(static_cast<uint8_t>(0xC0 | unit >> 6));
        c.put(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
      } else {
        if (!c.has_room(3)) return failure(kErrorNoRoom, 3);
        // For example, 0x3042 gives E3 81 82. A surrogate takes this branch too: 0xD800 gives ED
        // A0 80.
        c.put(static_cast<uint8_t>(0xE0 | unit >> 12));
        c.put(static_cast<uint8_t>(0x80 | (unit >> 6 & 0x3F)));
        c.put(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
      }
    }
    // Also reached for a byte order mark, which is thus consumed without needing output room.
    c.consume(2);
    return kDone;
  });
}

int32_t utf8_to_ucs2(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                     uint32_t* out_left) {
  const bool little = h->targetVariantByte == kLittleEndianVariant;
  return run_entry(h, in, in_left, out, out_left, [little](Cursors& c) -> Outcome {
    // The run moves the cursors itself, so the end test and the read of the lead byte must come
    // after it.
    little ? utf8::decode_run<true>(c) : utf8::decode_run<false>(c);
    if (c.in_left == 0) return kDone;
    const uint8_t* p = c.in;
    const uint8_t lead = p[0];
    uint32_t length;
    if (lead < 0x80) {
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
    } else {
      return failure(kErrorInvalid, 1);  // continuation byte, or a four-byte form
    }
    // A cut-off sequence is reported as such before its bytes are examined.
    if (c.in_left < length) return failure(kErrorTruncated, c.in_left);
    // Checked before the continuation bytes, so with a full output a malformed sequence is
    // reported as lack of room.
    if (!c.has_room(2)) return failure(kErrorNoRoom, 2);
    unsigned unit = lead;
    if (length == 2) {
      if (!is_continuation(p[1])) return failure(kErrorInvalid, 1);
      unit = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      // For example, C1 81 decodes to 0x41, which fits in one byte.
      if (unit < 0x80) return failure(kErrorInvalid, 1);  // overlong
    } else if (length == 3) {
      if (!is_continuation(p[1]) || !is_continuation(p[2])) return failure(kErrorInvalid, 1);
      // Neither surrogates nor the byte order mark are singled out: EF BB BF becomes 0xFEFF and is
      // written.
      unit = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      if (unit < 0x800) return failure(kErrorInvalid, 1);  // overlong
    }
    const uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
    c.put(little ? low : high);
    c.put(little ? high : low);
    c.consume(length);
    return kDone;
  });
}

// Swapping is its own inverse, so one function serves both directions and reads no variant byte. A
// byte order mark is swapped like any other unit.
int32_t swap_byte_order(ConversionHandle* h, const uint8_t** in, uint32_t* in_left, uint8_t** out,
                        uint32_t* out_left) {
  return run_entry(h, in, in_left, out, out_left, [](Cursors& c) -> Outcome {
    if (c.in_left < 2) return failure(kErrorTruncated, 1);
    if (!c.has_room(2)) return failure(kErrorNoRoom, 2);
    c.put(c.in[1]);
    c.put(c.in[0]);
    c.consume(2);
    return kDone;
  });
}

}  // namespace

#define ARGS h, in, in_left, out, out_left
CODECONV_ENTRY(joqbunu8, (ucs2_to_utf8(ARGS)))
CODECONV_ENTRY(joqbu8un, (utf8_to_ucs2(ARGS)))
CODECONV_ENTRY(joqbunul, (swap_byte_order(ARGS)))
CODECONV_ENTRY(joqbulun, (swap_byte_order(ARGS)))
