#include <cstring>

#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr int kWorkDigits = 36;  // 18 integer digits, then 18 fraction digits
constexpr int kPoint = 18;
constexpr int kMostPackedDigits = 19;

// The keep-packed-sign option of the outermost program of the scope list
// (its second header byte, bit 1); off without a scope list.
bool keep_packed_sign() {
  const scope_list* scopes = ses_operand().scopes;
  return scopes != nullptr && (scopes->header[1] & 0x02) != 0;
}

struct picture {
  int digits;
  int scale;
  bool is_signed;
};

picture picture_of(const num_attr* attributes) {
  return {attributes->digits, attributes->scale, (attributes->flags_1 & 0x04) != 0};
}

// The first work position of a picture's digits, or -1 when its digits do
// not lie inside the work area.
int first_position(const picture& p) {
  const int first = kPoint - (p.digits - p.scale);
  return first < 0 || first + p.digits > kWorkDigits || p.digits > kMostPackedDigits ? -1 : first;
}

// Half-byte `at` of a packed number of `digits` digits: half 0 is the high
// half of the first byte. Halves beyond the value's bytes read 0.
uint8_t half(const value_bytes* value, uint32_t at) {
  if (at / 2 >= value->length) return 0;
  uint8_t byte = value_bytes_of(value)[at / 2];
  return at % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace

uint16_t mov_refuse_picture(msg_rec** slot) {
  // A refused move stores nothing: a truncation warning of its earlier
  // steps no longer tells what happened, the refusal takes its place.
  if (slot != nullptr && *slot != nullptr && (*slot)->number == kValueTruncated) {
    svc_free(*slot);
    *slot = nullptr;
  }
  if (slot != nullptr && *slot == nullptr) {
    auto* message = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
    if (message == nullptr) return kMoveShortage;
    message->number = kPictureBeyondLimits;
    *slot = message;
  }
  return kMoveRefused;
}

// The alignment with the target's picture given apart from its operand.
uint16_t mov_align_packed(const operand_rec* source, const num_attr* target_picture, operand_rec* target,
                          msg_rec** slot) {
  const picture from = picture_of(source->numeric);
  const picture to = picture_of(target_picture);
  const int from_first = first_position(from);
  const int to_first = first_position(to);
  if (from_first < 0 || to_first < 0) return mov_refuse_picture(slot);
  const auto* value = static_cast<const value_bytes*>(source->payload);

  uint8_t work[kWorkDigits] = {};
  const uint32_t from_pad = from.digits % 2 == 0 ? 1 : 0;
  for (int at = 0; at < from.digits; ++at) work[from_first + at] = half(value, from_pad + static_cast<uint32_t>(at));
  const uint8_t from_sign = half(value, from_pad + static_cast<uint32_t>(from.digits));

  const uint32_t bytes = static_cast<uint32_t>(to.digits / 2 + 1);
  auto* result = mov_result<value_bytes>(target, kValueBytes, bytes);
  if (result == nullptr) return kMoveShortage;
  uint8_t* out = value_bytes_of(result);
  const uint32_t to_pad = to.digits % 2 == 0 ? 1 : 0;
  for (int at = 0; at < to.digits; ++at) {
    const uint32_t place = to_pad + static_cast<uint32_t>(at);
    out[place / 2] |= static_cast<uint8_t>(place % 2 == 0 ? work[to_first + at] << 4 : work[to_first + at]);
  }
  uint8_t sign = 0x0F;
  if (to.is_signed && keep_packed_sign())
    sign = from.is_signed ? from_sign : 0x0C;
  else if (to.is_signed)
    sign = from_sign == 0x0D || from_sign == 0x0B ? 0x0D : 0x0C;
  out[bytes - 1] |= sign;

  bool lost = false;
  for (int at = 0; at < kWorkDigits; ++at)
    if ((at < to_first || at >= to_first + to.digits) && work[at] != 0) lost = true;
  return lost ? mov_warn_truncated(slot) : kMoveDone;
}

uint16_t cnv_packed_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return mov_align_packed(source, target->numeric, target, slot);
}

}  // namespace debugengine
