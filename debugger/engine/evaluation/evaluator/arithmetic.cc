// Integer arithmetic in 32 and 64 bits, every result wrapping around in
// its width (computed in unsigned types, so no operation is undefined:
// the smallest integer divided by -1 is itself, as its negation wraps),
// powers by repeated squaring; and the floating-point forms in double.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/moves/float_moves.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoArithmetic = 18920;

// The message with the operator's name as its insert: 1, or 100.
uint16_t operator_message(msg_rec** place, uint16_t number, const char* name) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->number = number;
  made->inserts[0] = svc_cstr_to_text(name, 0);
  if (made->inserts[0] == nullptr) {
    svc_free(made);
    return 100;
  }
  made->insert_count = 1;
  *place = made;
  return 1;
}

template <typename Int>
Int wrap(std::make_unsigned_t<Int> bits) {
  Int value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// L to the power R > 0, modulo 2^width: squares of L for the bits of R.
template <typename Int>
Int power(Int base, std::make_unsigned_t<Int> exponent) {
  using U = std::make_unsigned_t<Int>;
  U result = 1;
  U factor = static_cast<U>(base);
  while (exponent != 0) {
    if ((exponent & 1) != 0) result = static_cast<U>(result * factor);
    factor = static_cast<U>(factor * factor);
    exponent >>= 1;
  }
  return wrap<Int>(result);
}

template <typename Int>
uint16_t integer(uint8_t op, Int l, Int r, Int* out, msg_rec** message) {
  using U = std::make_unsigned_t<Int>;
  const U ul = static_cast<U>(l);
  const U ur = static_cast<U>(r);
  switch (op) {
    case kOpPlus: *out = wrap<Int>(static_cast<U>(ul + ur)); return 0;
    case kOpMinus: *out = wrap<Int>(static_cast<U>(ul - ur)); return 0;
    case kOpTimes: *out = wrap<Int>(static_cast<U>(ul * ur)); return 0;
    case kOpDivide:
      if (r == 0) return operator_message(message, kDivisionByZero, "/");
      *out = r == -1 ? wrap<Int>(static_cast<U>(U{0} - ul)) : static_cast<Int>(l / r);
      return 0;
    case kOpPower:
      if (l == 0 && r <= 0) return operator_message(message, kZeroPower, "**");
      if (r > 0) *out = power<Int>(l, ur);
      else if (r == 0) *out = 1;
      // 1 / L^|R| truncated: only 1 and -1 have powers of magnitude 1.
      else if (l == 1) *out = 1;
      else if (l == -1) *out = (static_cast<U>(U{0} - ur) & 1) != 0 ? -1 : 1;
      else *out = 0;
      return 0;
    default: svc_abort(kNoArithmetic);
  }
}

template <typename Int>
uint16_t on_places(uint8_t op, const void* right, const void* left, void* result, msg_rec** message) {
  Int l, r, out = 0;
  std::memcpy(&l, left, sizeof l);
  std::memcpy(&r, right, sizeof r);
  const uint16_t status = integer<Int>(op, l, r, &out, message);
  if (status == 0) std::memcpy(result, &out, sizeof out);
  return status;
}

}  // namespace

uint16_t cnv_arith(uint8_t op, const void* right, const void* left, void* result, msg_rec** message, int width) {
  if (width == 1) return on_places<int32_t>(op, right, left, result, message);
  return on_places<int64_t>(op, right, left, result, message);
}

uint16_t cnv_arith_float(uint8_t op, const void* right, const void* left, void* result, msg_rec** message,
                         int single) {
  double l, r;
  if (single != 0) {
    float lf, rf;
    std::memcpy(&lf, left, sizeof lf);
    std::memcpy(&rf, right, sizeof rf);
    l = lf;
    r = rf;
  } else {
    std::memcpy(&l, left, sizeof l);
    std::memcpy(&r, right, sizeof r);
  }
  double out = 0;
  switch (op) {
    case kOpPlus: out = l + r; break;
    case kOpMinus: out = l - r; break;
    case kOpTimes: out = l * r; break;
    case kOpDivide:
      if (r == 0) return operator_message(message, kDivisionByZero, "/");
      out = l / r;
      break;
    case kOpPower:
      if (l == 0 && r <= 0) return operator_message(message, kZeroPower, "**");
      out = std::pow(l, r);
      break;
    default: svc_abort(kNoArithmetic);
  }
  if (single != 0) {
    // Narrowed as every move into a single does, without an out-of-range
    // conversion.
    value_double wide{kValueDouble, nullptr, out};
    item_desc single_desc{};
    single_desc.category = 9;
    operand_rec from{kOperandRecord, kOperandValue, nullptr, nullptr, &wide, 0, 0, nullptr};
    operand_rec to{kOperandRecord, kOperandValue, &single_desc, nullptr, nullptr, 0, 0, nullptr};
    if (cnv_double_to_single(&from, &to, nullptr) != 0) return 100;
    std::memcpy(result, &static_cast<value_float*>(to.payload)->value, sizeof(float));
    svc_free(to.payload);
  } else {
    std::memcpy(result, &out, sizeof out);
  }
  return 0;
}

}  // namespace debugengine
