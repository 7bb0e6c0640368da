/*
 * Turns packed decimal numbers into zoned decimal, 4-byte and 8-byte binaries and floats. The
 * zoned and binary moves first have align bring the source to a picture derived from the target's
 * and then read digits and sign from that scratch copy. The float moves skip the alignment and
 * work from the source's own digits and scale, through an engine that shares store_float with the
 * one for zoned strings. A refused picture returns before any result is hung on the target.
 */
#include <cstring>

#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kBinaryDigits = 15806;
constexpr uint16_t kFloatEngine = 15807;
constexpr uint32_t kMostDigits = 19;

bool negative_sign(uint8_t sign) { return sign == 0x0D || sign == 0x0B; }

// The source aligned to `picture` in a scratch operand: its bytes.
struct aligned {
  uint16_t status;  // of the alignment: 0, 4617 left in the slot or not
  const value_bytes* value;
  // A truncated number is not a failure: its bytes are there and the move goes on with them. After
  // a shortage or a refusal the callers return at once and leave value alone.
  bool failed() const { return status == kMoveShortage || status == kMoveRefused; }
};
// The result hangs on a local operand, so neither the source nor the real target is touched; only
// the pointer to the bytes outlives the scratch record.
aligned align(const operand_rec* source, const num_attr& picture, msg_rec** slot) {
  operand_rec scratch{};
  scratch.kind_code = kOperandRecord;
  uint16_t status = mov_align_packed(source, &picture, &scratch, slot);
  return {status, static_cast<const value_bytes*>(scratch.payload)};
}

// The aligned number's bytes right-aligned in `width` bytes, the sign half
// cleared: its digit halves, high half of the first byte first.
uint8_t digit_half(const value_bytes* value, uint32_t width, uint32_t at) {
  // With 12 3C in a width of 10, skip is 8: halves 16, 17 and 18 give 1, 2 and 3, and half 19, the
  // sign, reads 0. The value must not be longer than width, since skip is unsigned.
  const uint32_t byte = at / 2;
  const uint32_t skip = width - value->length;
  if (byte < skip) return 0;
  uint8_t stored = value_bytes_of(value)[byte - skip];
  if (byte == width - 1) stored &= 0xF0;
  return at % 2 == 0 ? stored >> 4 : stored & 0x0F;
}
uint8_t sign_of(const value_bytes* value) { return value_bytes_of(value)[value->length - 1] & 0x0F; }

uint64_t decimal(const value_bytes* value, uint32_t width, uint32_t from, uint32_t count) {
  uint64_t number = 0;
  for (uint32_t at = from; at < from + count; ++at) number = number * 10 + digit_half(value, width, at);
  return number;
}

// H x 10^9 + L from the first 19 digit halves of 10 bytes, negated for a
// negative sign (0xD, 0xB and 0x5 here).
int64_t packed_integer(const value_bytes* value) {
  // 19 digits take 10 bytes, with the sign in half 19. For 12 3C the first ten halves give 0 and
  // the next nine give 123. Building and negating the number unsigned keeps every step clear of
  // signed overflow.
  uint64_t high = decimal(value, 10, 0, 10);
  for (int times = 0; times < 9; ++times) high *= 10;
  uint64_t number = high + decimal(value, 10, 10, 9);
  const uint8_t sign = sign_of(value);
  // Signs 0xB and 0x5 get here only when the alignment keeps the source's own sign; otherwise it
  // writes 0xC, 0xD or, for an unsigned picture, 0xF.
  if (negative_sign(sign) || sign == 0x05) number = ~number + 1;
  return static_cast<int64_t>(number);
}

num_attr picture_of(const num_attr* attributes, uint8_t digits) {
  num_attr picture = *attributes;
  picture.digits = digits;
  return picture;
}

// Each of these powers is exact in a double. The highest index, 18, is why the engines accept at
// most 19 digits and scales from -18 to 18.
constexpr double kPowers[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

template <typename Record>
uint16_t packed_to_float(operand_rec* source, operand_rec* target, msg_rec** slot, uint32_t kind) {
  const num_attr* attributes = source->numeric;
  const auto* value = static_cast<const value_bytes*>(source->payload);
  // These are the engine's own limits, tested first so that an unsuitable source is refused with a
  // message instead of ending in svc_abort. The length test makes sure all digits and the sign are
  // present: 4 digits need 3 bytes.
  if (attributes->digits > 19 || attributes->scale > 18 || attributes->scale < -18 ||
      value->length < attributes->digits / 2u + 1)
    return mov_refuse_picture(slot);
  auto* result = mov_result<Record>(target, kind);
  if (result == nullptr) return kMoveShortage;
  digits_block block{value_bytes_of(value), attributes->scale, attributes->digits, &result->value,
                     sizeof result->value};
  if (cnv_packed_digits_to_float(block) != 0) svc_abort(kFloatEngine);
  return kMoveDone;
}

// The scale is applied in double and the result narrowed last, so a 4-byte float does not lose
// digits early. Scale 2 turns 1234 into 12.34, scale -2 into 123400. A negative zero stays
// negative, as -0.0.
void store_float(const digits_block& block, double sum, bool negative) {
  if (negative) sum = -sum;
  if (block.scale > 0) sum /= kPowers[block.scale];
  if (block.scale < 0) sum *= kPowers[-block.scale];
  if (block.size == 4) {
    float single = static_cast<float>(sum);
    std::memcpy(block.output, &single, sizeof single);
  } else {
    std::memcpy(block.output, &sum, sizeof sum);
  }
}

}  // namespace

uint16_t cnv_packed_digits_to_float(const digits_block& block) {
  if (block.count > 19 || block.scale > 18 || block.scale < -18) svc_abort(kFloatEngine);
  // An even number of digits plus the sign leaves one half over, and it is the first. In 01 23 4C
  // the 4 digits are halves 1 to 4 and the sign is half 5.
  const uint32_t pad = block.count % 2 == 0 ? 1 : 0;
  auto half = [&](uint32_t at) {
    uint8_t byte = block.digits[at / 2];
    return at % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };
  double sum = 0;
  for (uint32_t at = 0; at < block.count; ++at) sum += half(pad + at) * kPowers[block.count - 1 - at];
  store_float(block, sum, negative_sign(static_cast<uint8_t>(half(pad + block.count))));
  return 0;
}

uint16_t cnv_digits_to_float(const digits_block& block) {
  if (block.count > 19 || block.scale > 18 || block.scale < -18) svc_abort(kFloatEngine);
  double sum = 0;
  for (uint32_t at = 0; at < block.count; ++at) sum += (block.digits[at] & 0x0F) * kPowers[block.count - 1 - at];
  // Without characters there is no last zone to read, and the zone 0 used instead counts as
  // positive.
  const uint8_t zone = block.count > 0 ? block.digits[block.count - 1] >> 4 : 0;
  store_float(block, sum, zone == 0x05 || negative_sign(zone));
  return 0;
}

uint16_t cnv_packed_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr* to = target->numeric;
  aligned packed = align(source, *to, slot);
  if (packed.failed()) return packed.status;
  // The alignment refuses pictures of more than 19 digits, so the loop below stays inside this
  // buffer.
  uint8_t digits[kMostDigits];
  const uint32_t pad = to->digits % 2 == 0 ? 1 : 0;
  for (uint32_t at = 0; at < to->digits; ++at) {
    const uint32_t place = pad + at;
    const uint8_t byte = value_bytes_of(packed.value)[place / 2];
    digits[at] = static_cast<uint8_t>(place % 2 == 0 ? byte >> 4 : byte & 0x0F);
  }
  // A zero keeps the sign its packed half-byte had.
  const bool negative = negative_sign(sign_of(packed.value));
  // The sign has to be read before this point, because it lies in the last of the freed bytes.
  svc_free(const_cast<value_bytes*>(packed.value));
  return mov_zoned_result(target, to, digits, negative) == nullptr ? kMoveShortage : packed.status;
}

uint16_t cnv_packed_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  // An unsigned target picture gets sign 0xF from the alignment, so -5 arrives as 5.
  aligned packed = align(source, *target->numeric, slot);
  if (packed.failed()) return packed.status;
  auto* result = mov_result<value_int64>(target, kValueInt64);
  if (result == nullptr) return kMoveShortage;
  result->value = packed_integer(packed.value);
  return packed.status;
}

uint16_t cnv_packed_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr* to = target->numeric;
  if (to->digits > 10) svc_abort(kBinaryDigits);
  int64_t number;
  uint16_t status;
  // A 10-digit picture can hold more than 32 bits can. Aligning to 18 digits instead keeps the
  // leading digits, so the real number can be held against the range: 3000000000 warns and is
  // stored as its low 32 bits, -1294967296.
  if (to->digits == 10) {
    aligned packed = align(source, picture_of(to, 18), slot);
    if (packed.failed()) return packed.status;
    number = packed_integer(packed.value);
    status = packed.status;
    if (status == kMoveDone && (number < INT32_MIN || number > INT32_MAX)) status = mov_warn_truncated(slot);
  } else {
    aligned packed = align(source, *to, slot);
    if (packed.failed()) return packed.status;
    const uint8_t sign = sign_of(packed.value);
    // At most 9 digits are left here, which take 5 bytes and fit 32 bits without a range test. In
    // a width of 6, half 11 is the sign and halves 1 to 10 are the digits: 01 23 4C gives 1234.
    number = static_cast<int64_t>(decimal(packed.value, 6, 1, 10));
    if (negative_sign(sign) || sign == 0x05) number = -number;
    status = packed.status;
  }
  auto* result = mov_result<value_int32>(target, kValueInt32);
  if (result == nullptr) return kMoveShortage;
  result->value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(number)));
  return status;
}

uint16_t cnv_packed_to_single(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return packed_to_float<value_float>(source, target, slot, kValueFloat);
}

uint16_t cnv_packed_to_double(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return packed_to_float<value_double>(source, target, slot, kValueDouble);
}

}  // namespace debugengine
