// A comparison of two sides converted into their common form: numbers
// with their scales aligned (4-byte binaries through 8 bytes, 8-byte ones
// through 128 bits, floats as they are), texts byte by byte over the
// common length, object references by the runtime.
#include <algorithm>
#include <cstring>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

// Decides a comparison or an AND/OR of two operands that were already converted, and writes a
// 16-bit 0 or 1 to the caller's data place. cnv_compare_values picks numeric, text or object
// comparison from the left side's category alone, so both sides must arrive in one common form.
// Numbers and texts are reduced to a three-way order that holds() turns into the operator's truth;
// object references are matched by the runtime. A broken precondition ends in svc_abort, while
// ordinary failures come back as a status with the result unwritten.
constexpr uint16_t kNoComparison = 18923;
constexpr uint16_t kNoComparedValue = 18924;

enum class compare_group { numeric, text, object, none };

compare_group group_of(uint8_t category) {
  switch (category) {
    case 9: case 10: case 22: case 42: case 43: case 44: case 45: case 53: case 54: case 55: case 56: case 61:
    case 62: case 66: case 68: case 72: case 74: case 78: case 80: case 84: case 86: case kCatWide:
      return compare_group::numeric;
    case 17: case 18: case 34: case 35: case 36: case 37: case 38: case 40: return compare_group::text;
    case 88: case 90: case 91: return compare_group::object;
    default: return compare_group::none;
  }
}

uint32_t kind_of(const void* value) {
  uint32_t kind;
  std::memcpy(&kind, value, sizeof kind);
  return kind;
}

__int128 integer_of(const void* value) {
  switch (kind_of(value)) {
    case kValueInt32: return static_cast<const value_int32*>(value)->value;
    // The signed field is reread as unsigned before it widens: stored bits 0xFFFFFFFF must compare
    // as 4294967295, not as -1.
    case kValueUnsigned32: return static_cast<uint32_t>(static_cast<const value_int32*>(value)->value);
    case kValueInt64: return static_cast<const value_int64*>(value)->value;
    case kValueUnsigned64: return static_cast<uint64_t>(static_cast<const value_int64*>(value)->value);
    case kValueBytes: {
      const auto* bytes = static_cast<const value_bytes*>(value);
      // Checked before the copy, which takes 16 bytes whatever the record's length says.
      if (bytes->length != sizeof(__int128)) svc_abort(kNoComparedValue);
      __int128 wide;
      std::memcpy(&wide, value_bytes_of(bytes), sizeof wide);
      return wide;
    }
    default: svc_abort(kNoComparedValue);
  }
}

double float_of(const void* value) {
  switch (kind_of(value)) {
    case kValueFloat: return static_cast<const value_float*>(value)->value;
    case kValueDouble: return static_cast<const value_double*>(value)->value;
    default: svc_abort(kNoComparedValue);
  }
}

// A side without numeric attributes counts as scale 0, a whole number.
int scale_of(const operand_rec* side) { return side->numeric != nullptr ? side->numeric->scale : 0; }

// The characters are category numbers in ASCII: '7' is 55 and ',' is 44; below, '8' is 56 and '-'
// is 45.
bool four_byte(uint8_t c) { return c == '7' || c == ','; }
bool eight_byte(uint8_t c) { return c == '8' || c == '-'; }

// -1, 0 or 1; 2 for floats that are unordered (a NaN).
uint16_t numeric_order(operand_rec* left, operand_rec* right, int* order) {
  const uint8_t c = left->desc->category;
  if (c == 9 || c == 10) {
    // Floats carry their own exponent, so scales are ignored. A NaN fails <, > and == alike and so
    // falls through to 2.
    const double l = float_of(left->payload), r = float_of(right->payload);
    *order = l < r ? -1 : l > r ? 1 : l == r ? 0 : 2;
    return 0;
  }
  if (scale_of(left) != scale_of(right)) {
    if (eight_byte(c)) {
      if (cnv_widen_to_128(left, right) != 0) return 100;
    } else if (four_byte(c)) {
      if (cnv_widen_to_64(left, right, nullptr) != 0) return 100;
    }
  }
  // Read after the widening, which may have replaced the payloads.
  __int128 l = integer_of(left->payload), r = integer_of(right->payload);
  // The descriptor is asked again instead of using c, because widening to 128 bits changes the
  // category to kCatWide. Those values are already scaled to 18 places, and aligning them would
  // scale them twice. Otherwise 1.5 (15, scale 1) against 1.50 (150, scale 2) becomes 150 against
  // 150, order 0.
  if (left->desc->category != kCatWide) cnv_align_scale(scale_of(left), scale_of(right), &l, &r);
  *order = l < r ? -1 : l > r ? 1 : 0;
  return 0;
}

bool holds(uint8_t op, int order) {
  // Unordered floats make every operator false except not-equal.
  if (order == 2) return op == kOpNotEqual;
  switch (op) {
    case kOpLess: return order < 0;
    case kOpLessEqual: return order <= 0;
    case kOpGreater: return order > 0;
    case kOpGreaterEqual: return order >= 0;
    case kOpEqual: return order == 0;
    case kOpNotEqual: return order != 0;
    default: svc_abort(kNoComparison);
  }
}

object_reference reference_of(const void* value) {
  object_reference reference{};
  const uint64_t address = static_cast<const value_object_ref*>(value)->reference;
  reference.header = reinterpret_cast<OBJECT_HEADER*>(static_cast<uintptr_t>(address));
  return reference;
}

}  // namespace

uint16_t cnv_compare_values(operand_rec* left, operand_rec* right, uint8_t op, uint32_t length, void* result) {
  if (op < kOpLess || op > kOpNotEqual) svc_abort(kNoComparison);
  bool truth = false;
  switch (group_of(left->desc->category)) {
    case compare_group::numeric: {
      int order = 0;
      if (numeric_order(left, right, &order) != 0) return 100;
      truth = holds(op, order);
      break;
    }
    case compare_group::text: {
      const text_view l = mov_text_of(left->payload), r = mov_text_of(right->payload);
      // Bounded by both texts, so memcmp reads past neither. "AB" against "ABC" with length 3
      // compares 2 bytes as equal, then the shorter left side gives -1; with length 2 the same
      // texts are equal.
      const uint32_t common = std::min({length, l.length, r.length});
      int order = std::memcmp(l.bytes, r.bytes, common);
      // Both sides were moved to the common length; a side left shorter
      // orders before the other.
      if (order == 0 && l.length != r.length && std::min(l.length, r.length) < length)
        order = l.length < r.length ? -1 : 1;
      // memcmp may return any nonzero number, and a raw 2 would be taken by holds() for the
      // unordered case, so the sign alone is passed on.
      truth = holds(op, order < 0 ? -1 : order > 0 ? 1 : 0);
      break;
    }
    case compare_group::object: {
      uint16_t equal = 0;
      const int status = rtq_compare_objects(reference_of(left->payload), reference_of(right->payload), &equal);
      // The status tells cnv_eval_relation which side to name in its message.
      if (status != 0) return static_cast<uint16_t>(status);
      truth = op == kOpEqual ? equal != 0 : equal == 0;
      break;
    }
    case compare_group::none: svc_abort(kNoComparison);
  }
  const uint16_t value = truth ? 1 : 0;
  std::memcpy(result, &value, sizeof value);
  return 0;
}

void cnv_logical(uint8_t op, const void* left, const void* right, void* result) {
  uint16_t l, r;
  std::memcpy(&l, left, sizeof l);
  std::memcpy(&r, right, sizeof r);
  if (op != kOpAnd && op != kOpOr) svc_abort(kNoComparison);
  // Any nonzero side is true and the result is exactly 0 or 1: 1 AND 2 gives 1, where a bitwise
  // AND would give 0.
  const uint16_t value = op == kOpAnd ? (l != 0 && r != 0) : (l != 0 || r != 0);
  std::memcpy(result, &value, sizeof value);
}

}  // namespace debugengine
