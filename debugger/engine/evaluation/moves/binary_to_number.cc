/*
 * Turns 4- and 8-byte binaries into packed numbers, floating point and other binaries. The packed
 * form is the hub: a value is split into magnitude and sign, packed with the source's own picture
 * and then aligned into the target. Binary to binary runs through that same step and unpacks the
 * result, while floating point skips it and scales by a table of powers. Each result goes into the
 * target operand, and the status tells of shortage or refusal.
 */
#include <cstring>

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"

namespace debugengine {
namespace {

// Ten packed bytes have twenty halves, one of them for the sign, which leaves 19 digits.
constexpr uint32_t kMostPackedDigits = 19;
// Indexed by the scale's absolute value, so a scale must be checked against 18 before it is used.
// These powers are all exact in a double.
constexpr double kPowers[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The packed form of `magnitude` in `bytes` bytes: digits right to left
// into the halves before the sign, those beyond the bytes dropped.
void pack_magnitude(uint64_t magnitude, uint8_t sign, uint8_t* out, uint32_t bytes) {
  // Needs at least one byte. With 123, sign 0x0C and two bytes, 3 joins the sign in the last byte,
  // 2 and 1 fill the first, and the result is 12 3C.
  std::memset(out, 0, bytes);
  out[bytes - 1] = sign;
  // The index is unsigned, so stepping below half 0 wraps to UINT32_MAX, which ends the loop.
  for (uint32_t half = 2 * bytes - 2; half != UINT32_MAX && magnitude != 0; --half) {
    const auto digit = static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
    out[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? digit << 4 : digit);
  }
}

// The intermediate packed value with the source's attributes, aligned into
// the target.
uint16_t through_packed(const operand_rec* source, uint64_t magnitude, uint8_t sign, uint32_t bytes,
                        operand_rec* target, msg_rec** slot) {
  // Borrows the source's descriptor and attributes, so the alignment starts from the source's
  // scale; only the payload is new.
  operand_rec packed{};
  packed.kind_code = kOperandRecord;
  packed.desc = source->desc;
  packed.numeric = source->numeric;
  auto* value = mov_result<value_bytes>(&packed, kValueBytes, bytes);
  if (value == nullptr) return kMoveShortage;
  pack_magnitude(magnitude, sign, value_bytes_of(value), bytes);
  return cnv_packed_to_packed(&packed, target, slot);
}

bool is_signed(const operand_rec* operand) {
  // An operand without numeric attributes counts as unsigned.
  return operand->numeric != nullptr && (operand->numeric->flags_1 & 0x04) != 0;
}

uint64_t magnitude_of(int64_t value) {
  // Negates in unsigned arithmetic, because the smallest 64-bit integer has no positive
  // counterpart: it yields 2^63 with no signed overflow.
  return value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
}

template <typename Record>
uint16_t binary_to_float(int64_t integer, const operand_rec* source, operand_rec* target, msg_rec** slot,
                         uint32_t kind) {
  const int scale = source->numeric != nullptr ? source->numeric->scale : 0;
  // This check must stay ahead of the table lookups below, which have entries for 0 to 18 only.
  if (scale > 18 || scale < -18) return mov_refuse_picture(slot);
  auto* result = mov_result<Record>(target, kind);
  if (result == nullptr) return kMoveShortage;
  double value = static_cast<double>(magnitude_of(integer));
  if (integer < 0) value = -value;
  // A positive scale divides and a negative one multiplies: 12345 at scale 2 gives 123.45, 7 at
  // scale -3 gives 7000. The work is done in double, and narrowing to a single comes last.
  if (scale > 0) value /= kPowers[scale];
  if (scale < 0) value *= kPowers[-scale];
  result->value = static_cast<decltype(result->value)>(value);
  return kMoveDone;
}

// The payload must be a 4-byte integer record; its value is sign-extended, so both widths share
// the code above.
int64_t bin4(const operand_rec* source) { return static_cast<const value_int32*>(source->payload)->value; }
int64_t bin8(const operand_rec* source) { return static_cast<const value_int64*>(source->payload)->value; }

}  // namespace

uint16_t cnv_bin4_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const uint32_t digits = source->numeric != nullptr ? source->numeric->digits : 10;
  if (digits > kMostPackedDigits) return mov_refuse_picture(slot);
  const int64_t value = bin4(source);
  // The sign half is 0x0F for unsigned, 0x0D for negative and 0x0C for other values.
  const uint8_t sign = !is_signed(source) ? 0x0F : value < 0 ? 0x0D : 0x0C;
  // Nine digits take 5 bytes and fill them. Four digits take 3 bytes, which have room for a fifth
  // digit, so 12345 is still kept whole as 12 34 5C.
  return through_packed(source, magnitude_of(value), sign, digits / 2 + 1, target, slot);
}

uint16_t cnv_bin8_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const uint32_t digits = source->numeric != nullptr ? source->numeric->digits : 19;
  if (digits > kMostPackedDigits) return mov_refuse_picture(slot);
  const int64_t value = bin8(source);
  const uint8_t category = source->desc->category;
  // Here the category tells an unsigned source, not the attribute flag that the 4-byte move tests.
  const uint8_t sign = category == 7 || category == ';' ? 0x0F : value < 0 ? 0x0D : 0x0C;
  // 19 digits in 10 bytes, of which the last (digits + 2) / 2 are kept.
  return through_packed(source, magnitude_of(value), sign, (digits + 2) / 2, target, slot);
}

uint16_t cnv_bin4_to_single(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return binary_to_float<value_float>(bin4(source), source, target, slot, kValueFloat);
}
uint16_t cnv_bin4_to_double(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return binary_to_float<value_double>(bin4(source), source, target, slot, kValueDouble);
}
uint16_t cnv_bin8_to_single(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return binary_to_float<value_float>(bin8(source), source, target, slot, kValueFloat);
}
uint16_t cnv_bin8_to_double(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return binary_to_float<value_double>(bin8(source), source, target, slot, kValueDouble);
}

}  // namespace debugengine

namespace debugengine {
namespace {

// A binary source through a packed intermediate of its own picture into the
// binary target, so the target's digits apply (with their warning).
uint16_t through_packed_intermediate(operand_rec* source, operand_rec* target, msg_rec** slot, bool eight_bytes,
                                     move_routine to_binary) {
  // Has the source's own picture, so the first step changes the form but not the scale; the
  // target's scale and digits come in with the second.
  operand_rec intermediate{};
  intermediate.kind_code = kOperandRecord;
  intermediate.desc = source->desc;
  intermediate.numeric = source->numeric;
  const uint16_t status = eight_bytes ? cnv_bin8_to_packed(source, &intermediate, slot)
                                      : cnv_bin4_to_packed(source, &intermediate, slot);
  // Only shortage and refusal stop here, as they leave no packed value to go on with. After any
  // other status the second step runs, and its status is the one returned.
  if (status == kMoveShortage || status == kMoveRefused) return status;
  return to_binary(&intermediate, target, slot);
}

}  // namespace

uint16_t cnv_bin4_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed_intermediate(source, target, slot, false, cnv_packed_to_bin4);
}
uint16_t cnv_bin4_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  // The flag gives the source's width and the routine the target's, so these four functions differ
  // in those two arguments alone.
  return through_packed_intermediate(source, target, slot, false, cnv_packed_to_bin8);
}
uint16_t cnv_bin8_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed_intermediate(source, target, slot, true, cnv_packed_to_bin4);
}
uint16_t cnv_bin8_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed_intermediate(source, target, slot, true, cnv_packed_to_bin8);
}

}  // namespace debugengine
