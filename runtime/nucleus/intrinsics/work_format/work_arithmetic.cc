// Addition, subtraction, negation, comparison, and the steps by ten and two.
//
// Operands are aligned on the smaller exponent by multiplying the other by
// ten as often as the exponents differ; nothing detects the overflow this
// can cause, so sums are taken modulo 2^192 like every other result.
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {
namespace {

// a + b with the exponent of the smaller one.
WorkNumber aligned_sum(const WorkNumber& a, const Wide& b_m, int32_t b_e) {
  Wide a_m = unpack(a);
  Wide b = b_m;
  int32_t e;
  if (a.exponent > b_e) {
    a_m = scale_up(a_m, static_cast<uint64_t>(static_cast<int64_t>(a.exponent) - b_e));
    e = b_e;
  } else {
    b = scale_up(b, static_cast<uint64_t>(static_cast<int64_t>(b_e) - a.exponent));
    e = a.exponent;
  }
  return packed_work_number(intrinsics::add(a_m, b), e);
}

}  // namespace

WorkNumber work_number(int64_t value, int32_t exponent) {
  const uint64_t v = static_cast<uint64_t>(value);
  const uint64_t extension = value < 0 ? ~0ull : 0;
  return packed_work_number(Wide{{v, extension, extension}}, exponent);
}

WorkNumber add(const WorkNumber& a, const WorkNumber& b) { return aligned_sum(a, unpack(b), b.exponent); }

WorkNumber subtract(const WorkNumber& a, const WorkNumber& b) {
  return aligned_sum(a, intrinsics::negate(unpack(b)), b.exponent);
}

WorkNumber negate(const WorkNumber& x) { return packed_work_number(intrinsics::negate(unpack(x)), x.exponent); }

bool is_negative(const WorkNumber& x) { return (x.limbs[11] & 0x8000) != 0; }

bool is_zero(const WorkNumber& x) {
  for (int32_t limb : x.limbs)
    if ((limb & 0xFFFF) != 0) return false;
  return true;
}

int compare(const WorkNumber& a, const WorkNumber& b) {
  const WorkNumber d = subtract(a, b);
  if (is_negative(d)) return -1;
  return is_zero(d) ? 0 : 1;
}

WorkNumber divide_by_ten(const WorkNumber& x, int* remainder) {
  const Wide m = unpack(x);
  const bool negative = intrinsics::is_negative(m);
  Wide q = negative ? intrinsics::negate(m) : m;
  *remainder = static_cast<int>(divide_by_power_of_ten(q.w, 3, 1));
  return packed_work_number(negative ? intrinsics::negate(q) : q, x.exponent);
}

}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8ADDX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r) { *r = add(*a, *b); }

extern "C" void QTR8SUBX(RCB*, const WorkNumber* a, const WorkNumber* b, WorkNumber* r) { *r = subtract(*a, *b); }

extern "C" void QTR8NEGX(RCB*, WorkNumber* x) { *x = negate(*x); }

extern "C" int32_t QTR8CMPX(RCB*, const WorkNumber* a, const WorkNumber* b) { return compare(*a, *b); }

extern "C" void QTR8MX10(RCB*, WorkNumber* x) { *x = packed_work_number(scale_up(unpack(*x), 1), x->exponent); }

extern "C" void QTR8DX10(RCB*, WorkNumber* x, int32_t* remainder) {
  int r;
  *x = divide_by_ten(*x, &r);
  *remainder = r;
}

extern "C" void QTR8LSHF(RCB*, WorkNumber* x) {
  const Wide m = unpack(*x);
  const Wide doubled{{m.w[0] << 1, (m.w[1] << 1) | (m.w[0] >> 63), (m.w[2] << 1) | (m.w[1] >> 63)}};
  *x = packed_work_number(doubled, x->exponent);
}
