// UCS-2 to and from UTF-8, with the error codes and nominal lengths of
// invalid UTF-8, and the substituting form that replaces each bad sequence.
#include <cstring>

#include "forms/platform/codesets/conversion_leaves.h"
#include "forms/platform/text_services.h"

namespace printplatform {
namespace {

// decode gives this for a four-byte sequence whose continuation bytes are good but whose value is
// out of range. ExZqCodUTF8ToUTF16 gives it for everything it refuses.
constexpr int32_t kFourByteRange = -14;

// The length a lead byte calls for (0 for an invalid lead byte).
int sequence_length(uint8_t lead) {
  if (lead < 0x80) return 1;
  // 0x80 to 0xBF are continuation bytes and cannot start a sequence.
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  // Leads for five and six bytes get a length although decode refuses them, so that the whole
  // sequence can be skipped as one error.
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return 0;
}

bool continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The surrogate pair of a four-byte sequence, or false when out of range.
bool four_byte_pair(const uint8_t* b, uint16_t& high, uint16_t& low) {
  const uint8_t b1 = b[1];
  // The second byte's range depends on the lead: from 0x90 after F0, which keeps the value at
  // U+10000 or above, and up to 0x8F after F4, which keeps it at U+10FFFF or below.
  const bool second_ok = b[0] == 0xF0 ? b1 >= 0x90 && b1 <= 0xBF
                         : b[0] <= 0xF3 ? continuation(b1)
                         : b[0] == 0xF4 ? b1 >= 0x80 && b1 <= 0x8F
                                        : false;
  if (!second_ok || !continuation(b[2]) || !continuation(b[3])) return false;
  // `w` is the bits above the low 16, less one, as a surrogate pair stores them; the range test
  // above keeps it from going below zero. F0 A0 AE B7 gives w = 1, then high D842 and low DFB7,
  // which is U+20BB7.
  const uint32_t w = ((static_cast<uint32_t>(b[0] & 7) << 2) | ((b1 >> 4) & 3)) - 1;
  high = static_cast<uint16_t>(0xD800 | w << 6 | (b1 & 0x0F) << 2 | ((b[2] >> 4) & 3));
  low = static_cast<uint16_t>(0xDC00 | (b[2] & 0x0F) << 6 | (b[3] & 0x3F));
  return true;
}

// Holds one of three outcomes: an error with the length to skip, one or two units with the length
// read, or no error and no units when the sequence runs past the end.
struct Decoded {
  int32_t error = 0;   // 0, or the error code
  size_t length = 0;   // bytes of the sequence (the nominal length of an error)
  uint16_t units[2] = {0, 0};
  int unit_count = 0;
};

// Decodes the sequence at `at`; `left` is at least the sequence's length.
Decoded decode(const uint8_t* at, size_t left) {
  Decoded d;
  const int n = sequence_length(at[0]);
  // An invalid lead byte counts as a sequence of one, so decoding can resume at the next byte.
  if (n == 0) return {-21, 1};
  d.length = static_cast<size_t>(n);
  if (d.length > left) return d;  // runs past the end: the caller's case
  for (int i = 1; i < n; ++i) {
    // The code tells the sequence's length: -22 for two bytes up to -26 for six. The length given
    // is the full nominal one wherever the fault lies, so E3 41 42 yields -23 and 3, and a
    // substituting run passes over the 41 and 42 too.
    if (!continuation(at[i])) return {-20 - n, static_cast<size_t>(n)};
  }
  switch (n) {
    case 1:
      d.units[0] = at[0] & 0x7F;
      d.unit_count = 1;
      break;
    case 2:
      d.units[0] = static_cast<uint16_t>((at[0] & 0x1F) << 6 | (at[1] & 0x3F));
      d.unit_count = 1;
      break;
    case 3:
      d.units[0] = static_cast<uint16_t>((at[0] & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
      d.unit_count = 1;
      break;
    case 4:
      if (!four_byte_pair(at, d.units[0], d.units[1])) return {kFourByteRange, 4};
      d.unit_count = 2;
      break;
    default:
      // Reached when all continuation bytes are good; the form itself is refused.
      return {n == 5 ? -15 : -16, static_cast<size_t>(n)};
  }
  return d;
}

// The plain conversion of one part; `error_length` is the nominal length
// of the error it stopped at.
int32_t utf8_part(const uint8_t* source, size_t length, bool native, Output out, Counts& counts,
                  size_t& error_length) {
  counts = {};
  size_t in = 0, written = 0;
  int32_t result = 0;
  // Every sequence gives at most 2 bytes a byte: with room for twice the
  // source and the terminator, the room needs no test per character.
  const bool roomy = out.room == kUnbounded || out.room >= 2 * length + 2;
  while (in < length) {
    const size_t left = length - in;
    const uint8_t* at = source + in;
    // These branches must give the same units as decode, since a bounded output takes the same
    // sequences through decode instead. Whatever they don't match falls through to the general
    // steps below.
    if (roomy) {
      // The common well-formed sequences of one to three bytes.
      if (at[0] < 0x80) {
        put_unit(out.bytes + written, at[0], native);
        written += 2;
        in += 1;
        continue;
      }
      if ((at[0] & 0xF0) == 0xE0 && left >= 3 && continuation(at[1]) && continuation(at[2])) {
        put_unit(out.bytes + written,
                 static_cast<uint16_t>((at[0] & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F)), native);
        written += 2;
        in += 3;
        continue;
      }
      if ((at[0] & 0xE0) == 0xC0 && left >= 2 && continuation(at[1])) {
        put_unit(out.bytes + written, static_cast<uint16_t>((at[0] & 0x1F) << 6 | (at[1] & 0x3F)), native);
        written += 2;
        in += 2;
        continue;
      }
    }
    const int n = sequence_length(source[in]);
    // This is no error: the result stays 0. A source that is just E3 81 gives 2 consumed and 0
    // produced. An invalid lead, with n = 0, has to pass on to decode to get its code.
    if (n != 0 && static_cast<size_t>(n) > left) {
      // A sequence cut off by the end of the source: the rest counts as read.
      in = length;
      break;
    }
    const Decoded d = decode(source + in, left);
    if (d.error != 0) {
      if (d.length > left) {
        in = length;
        break;
      }
      // `in` stays at the start of the bad sequence, so consumed excludes it; the substituting
      // caller adds error_length itself.
      result = d.error;
      error_length = d.length;
      break;
    }
    // The added 2 reserves the terminator, so the write after the loop needs no test of its own.
    if (!roomy && written + 2 * static_cast<size_t>(d.unit_count) + 2 > out.room) {
      counts = {};
      return kNothingProduced;
    }
    for (int u = 0; u < d.unit_count; ++u) put_unit(out.bytes + written + 2 * u, d.units[u], native);
    written += 2 * static_cast<size_t>(d.unit_count);
    in += d.length;
  }
  if (written > 0) out.bytes[written] = out.bytes[written + 1] = 0;
  counts.produced = static_cast<uint32_t>(written);
  counts.consumed = static_cast<uint32_t>(in);
  return result;
}

}  // namespace

int32_t utf8_to_ucs2(const uint8_t* source, size_t length, bool native, Output out, Counts& counts) {
  size_t ignored = 0;
  return utf8_part(source, length, native, out, counts, ignored);
}

// Each bad sequence is skipped by its nominal length and replaced by the
// substitution's UCS-2. Output that would pass the room stops the run
// with -4 and counts 0.
int32_t utf8_to_ucs2_substituting(const uint8_t* source, size_t length, bool native, Substitution substitution,
                                  Output out, Counts& counts) {
  if (substitution.empty()) return utf8_to_ucs2(source, length, native, out, counts);
  counts = {};
  // With this size system_to_ucs2 may write (8 - 2) / 2 = 3 characters. A one- or two-byte
  // substitution gives at most two, plus the terminator.
  uint8_t replacement[8];
  size_t replacement_length = 0;
  // The substitution is converted once, at the first bad sequence, so one that cannot be converted
  // does no harm to a source without errors.
  bool converted_replacement = false;
  size_t in = 0, written = 0;
  auto room_left = [&] { return out.room == kUnbounded ? kUnbounded : out.room - written; };
  while (true) {
    Counts part;
    size_t error_length = 0;
    // Each pass resumes behind the last bad sequence and overwrites the previous terminator. For
    // 41 FF 42 the first pass gives one unit and error -21, the replacement follows, and the
    // second pass gives the last unit.
    const int32_t r = utf8_part(source + in, length - in, native, Output{out.bytes + written, room_left()}, part,
                                error_length);
    if (r == kNothingProduced) {
      counts = {};
      return kNothingProduced;
    }
    in += part.consumed;
    written += part.produced;
    // A sequence cut off at the end also gives 0, so it gets no replacement.
    if (r == 0) break;
    if (!converted_replacement) {
      Counts own;
      if (system_to_ucs2(substitution.text, substitution.length, native, Output{replacement, sizeof replacement},
                         own) != 0 ||
          own.produced == 0) {
        counts.produced = static_cast<uint32_t>(written);
        counts.consumed = static_cast<uint32_t>(in);
        // The good text before the bad sequence is kept and counted, and terminated if the room
        // allows.
        if (out.room == kUnbounded || written + 2 <= out.room) out.bytes[written] = out.bytes[written + 1] = 0;
        return kSubstituteFailed;
      }
      replacement_length = own.produced;
      converted_replacement = true;
    }
    if (out.room != kUnbounded && written + replacement_length + 2 > out.room) {
      counts = {};
      return kNothingProduced;
    }
    std::memcpy(out.bytes + written, replacement, replacement_length);
    // If the bad sequence was the last, the next pass gets length 0, returns 0 and ends the loop.
    written += replacement_length;
    in += error_length;
  }
  // Unlike the plain conversion, this writes the terminator even when no unit was produced.
  out.bytes[written] = out.bytes[written + 1] = 0;
  counts.produced = static_cast<uint32_t>(written);
  counts.consumed = static_cast<uint32_t>(in);
  return 0;
}

// A valid surrogate pair becomes one four-byte sequence; any other unit,
// a lone surrogate included, is written by itself.
int32_t ucs2_to_utf8(ExZqTbl* context, const uint8_t* source, size_t length, bool native, Output out,
                     Counts& counts) {
  // The 4 is the most bytes the lambda writes in one call.
  return write_units(context, source, length, native, out, 4, counts,
                     [](const uint16_t* units, int count, uint8_t*& at) -> size_t {
                       const uint16_t u = units[0];
                       if (count == 2) {
                         uint8_t pair[4];
                         // The pair is rebuilt in platform order whatever the source's order,
                         // because ExZqCodUTF16ToUTF8 reads it that way.
                         put_unit(pair, u, true);
                         put_unit(pair + 2, units[1], true);
                         ExZqCodUTF16ToUTF8(pair, at);
                         at += 4;
                         return 2;
                       }
                       // U+3042 takes the three-byte form and becomes E3 81 82.
                       if (u < 0x80) {
                         *at++ = static_cast<uint8_t>(u);
                       } else if (u < 0x800) {
                         *at++ = static_cast<uint8_t>(0xC0 + (u >> 6));
                         *at++ = static_cast<uint8_t>(0x80 + (u & 0x3F));
                       } else {
                         *at++ = static_cast<uint8_t>(0xE0 + (u >> 12));
                         *at++ = static_cast<uint8_t>(0x80 + ((u >> 6) & 0x3F));
                         *at++ = static_cast<uint8_t>(0x80 + (u & 0x3F));
                       }
                       return 1;
                     });
}

// Shared body of the exported string functions. A negative length is treated as 0, the target's
// room is not tested, and both count pointers are written without a test, so they must be valid.
int32_t run_leaf(Ucs2Leaf leaf, ExZqTbl* context, uint8_t* target, const uint8_t* source, int32_t length,
                 uint8_t order, uint32_t* produced, uint32_t* consumed) {
  Counts counts;
  const int32_t r = leaf(context, source, length > 0 ? static_cast<size_t>(length) : 0, native_order(order),
                         Output{target, kUnbounded}, counts);
  *produced = counts.produced;
  *consumed = counts.consumed;
  // The counts are stored for failures too, so the caller can see how far the leaf got.
  return r;
}

}  // namespace printplatform

using namespace printplatform;

// Returns 4, the bytes written, with no terminator. A refusal leaves the target as it was.
PRINTPLATFORM_API int32_t ExZqCodUTF8ToUTF16(const uint8_t* source, uint8_t* target) {
  uint16_t high = 0, low = 0;
  // The lead test has to come first: four_byte_pair accepts any lead below F0 whose other bytes
  // are good. Leads F5 to F7 pass the mask and are refused there.
  if ((source[0] & 0xF8) != 0xF0 || !four_byte_pair(source, high, low)) return kFourByteRange;
  put_unit(target, high, true);
  put_unit(target + 2, low, true);
  return 4;
}

// The reverse of ExZqCodUTF8ToUTF16: reads two units in platform order and writes four bytes, or
// nothing if they are no high and low surrogate in that order.
PRINTPLATFORM_API int32_t ExZqCodUTF16ToUTF8(const uint8_t* source, uint8_t* target) {
  const uint16_t high = get_unit(source, true), low = get_unit(source + 2, true);
  if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return kUnrepresentable;
  // Each surrogate carries ten bits: D842 DFB7 gives 0x10000 + 0x10800 + 0x3B7 = 0x20BB7.
  const uint32_t code = 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
  // The highest pair gives 0x10FFFF, whose top bits are 4, so the lead stays within F0 to F4.
  target[0] = static_cast<uint8_t>(0xF0 | code >> 18);
  target[1] = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
  target[2] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
  target[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
  return 4;
}

PRINTPLATFORM_API int32_t ExZqCodStrUCS2ToUTF8(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                               int32_t length, uint8_t order, const uint8_t*, int32_t,
                                               uint32_t* produced, uint32_t* consumed) {
  return run_leaf(ucs2_to_utf8, context, target, source, length, order, produced, consumed);
}

PRINTPLATFORM_API int32_t ExZqCodStrUTF8ToUCS2(ExZqTbl* context, uint8_t* target, const uint8_t* source,
                                               int32_t length, uint8_t order, const uint8_t*, int32_t,
                                               uint32_t* produced, uint32_t* consumed) {
  // utf8_to_ucs2 needs no context, so this adapter drops it to match the signature run_leaf calls.
  auto plain = [](ExZqTbl*, const uint8_t* from, size_t n, bool native, Output out, Counts& counts) {
    return utf8_to_ucs2(from, n, native, out, counts);
  };
  return run_leaf(plain, context, target, source, length, order, produced, consumed);
}
