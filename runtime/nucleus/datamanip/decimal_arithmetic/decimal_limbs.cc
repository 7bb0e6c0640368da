/*
 * Converts packed decimals to and from base 10^8 limbs and does the integer arithmetic between the
 * two steps. A packed item is read into limbs, multiplied, divided or cut to a digit range there,
 * then written back with its sign, which travels separately because limbs hold magnitudes alone.
 * Routines that could leave zero limbs on top trim them, since sizes are compared and top limbs
 * inspected on the assumption that the top one is non-zero. No state is shared between calls.
 */
#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_limbs.h"

#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/decimal_arithmetic/packed_pairs.h"

namespace datamanip {
namespace {

constexpr uint32_t kPowersOfTen[kLimbDigits + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                                    100000000};
constexpr int kMaxPackedBytes = 32;

// Restores the invariant that the top limb is not 0; zero ends up with size 0.
void trim(Limbs& a) {
  while (a.size > 0 && a.limb[a.size - 1] == 0) --a.size;
}

// a x m + add, for a single-limb m.
Limbs multiply_small(const Limbs& a, uint32_t m) {
  Limbs r;
  uint64_t carry = 0;
  for (int i = 0; i < a.size; ++i) {
    const uint64_t p = uint64_t{a.limb[i]} * m + carry;
    r.limb[i] = static_cast<uint32_t>(p % kLimbBase);
    carry = p / kLimbBase;
  }
  r.size = a.size;
  if (carry) r.limb[r.size++] = static_cast<uint32_t>(carry);
  return r;
}

// Inlined with a constant divisor, the divisions become multiplications.
inline uint32_t divide_small(const Limbs& a, uint32_t d, Limbs& quotient) {
  uint64_t rest = 0;
  quotient.size = a.size;
  for (int i = a.size - 1; i >= 0; --i) {
    // rest stays below d, so each quotient limb stays below the base.
    const uint64_t cur = rest * kLimbBase + a.limb[i];
    quotient.limb[i] = static_cast<uint32_t>(cur / d);
    rest = cur % d;
  }
  trim(quotient);
  return static_cast<uint32_t>(rest);
}

}  // namespace

// For example, the bytes 12 34 5C give X = 1234 and u = 5, hence 12345.
Limbs limbs_from_packed(const uint8_t* packed, int bytes, int unused) {
  // The digits are 10 x X + u: X the digits of every byte but the last
  // (whole bytes, so four bytes make a limb), u the last byte's high half.
  uint8_t copy[kMaxPackedBytes];
  // The caller's item stays untouched by the masking; bytes must not exceed kMaxPackedBytes.
  std::memcpy(copy, packed, bytes);
  for (int n = 0; n < unused; ++n) copy[n / 2] &= n % 2 == 0 ? 0x0F : 0xF0;
  Limbs r;
  r.size = 0;
  // Groups are taken from the right, so only the most significant one can be shorter than four
  // bytes.
  for (int end = bytes - 1; end > 0; end -= 4) {
    uint32_t limb = 0;
    for (int b = std::max(0, end - 4); b < end; ++b) limb = limb * 100 + kPackedPairs.value[copy[b]];
    r.limb[r.size++] = limb;
  }
  // Multiplies X by 10 and brings in u as the first carry, in one pass.
  uint64_t carry = copy[bytes - 1] >> 4;
  for (int i = 0; i < r.size; ++i) {
    const uint64_t cur = uint64_t{r.limb[i]} * 10 + carry;
    r.limb[i] = static_cast<uint32_t>(cur % kLimbBase);
    carry = cur / kLimbBase;
  }
  if (carry) r.limb[r.size++] = static_cast<uint32_t>(carry);
  trim(r);
  return r;
}

// The top limb is written without leading zeros, each lower one padded to eight digits: limbs {5,
// 12} give 12 followed by 00000005.
int limbs_to_digits(const Limbs& value, uint8_t* digits) {
  if (value.size == 0) return 0;
  int n = 0;
  uint32_t top = value.limb[value.size - 1];
  uint8_t head[kLimbDigits];
  int h = 0;
  while (top) {
    head[h++] = static_cast<uint8_t>(top % 10);
    top /= 10;
  }
  while (h) digits[n++] = head[--h];
  for (int i = value.size - 2; i >= 0; --i) {
    uint32_t limb = value.limb[i];
    for (int k = kLimbDigits - 1; k >= 0; --k) {
      digits[n + k] = static_cast<uint8_t>(limb % 10);
      limb /= 10;
    }
    n += kLimbDigits;
  }
  return n;
}

// Digits that would fall before position first are dropped from the high end. With count 0 the
// digits are never read and may be null, which leaves a signed zero.
void digits_to_packed(const uint8_t* digits, int count, uint8_t* packed, int bytes, int first, bool negative) {
  std::memset(packed, 0, bytes);
  const int sign_nibble = 2 * bytes - 1;
  // Digits go right to left from the half-byte before the sign.
  for (int i = 0, n = sign_nibble - 1; i < count && n >= first; ++i, --n) {
    const uint8_t d = digits[count - 1 - i];
    packed[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? d << 4 : d);
  }
  packed[bytes - 1] |= negative ? 0x0D : 0x0C;
}

void limbs_to_packed(const Limbs& value, uint8_t* packed, int bytes, int unused, bool negative) {
  // Written as 10 x X + u: X into every byte but the last, four bytes a limb.
  Limbs x;
  // Cutting the value first is what leaves the unused leading positions 0.
  const Limbs kept = keep_low_digits(value, 2 * bytes - 1 - unused);
  uint64_t u = 0;
  x.size = kept.size;
  for (int i = kept.size - 1; i >= 0; --i) {
    const uint64_t cur = u * kLimbBase + kept.limb[i];
    x.limb[i] = static_cast<uint32_t>(cur / 10);
    u = cur % 10;
  }
  for (int end = bytes - 1, i = 0; end > 0; end -= 4, ++i) {
    // Past the value's top limb the remaining bytes are still written, as zeros. The group at the
    // front may reach before the item, and those bytes are skipped below.
    const uint32_t limb = i < x.size ? x.limb[i] : 0;
    // The limb's four bytes end before `end`, its high four digits first.
    uint8_t four[4];
    std::memcpy(four, kPackedPairs.quad[limb / 10000], 2);
    std::memcpy(four + 2, kPackedPairs.quad[limb % 10000], 2);
    for (int k = 0; k < 4; ++k)
      if (end - 4 + k >= 0) packed[end - 4 + k] = four[k];
  }
  packed[bytes - 1] = static_cast<uint8_t>(u << 4 | (negative ? 0x0D : 0x0C));
}

// Relies on a trimmed value: a top limb of 123 passes 1, 10 and 100, so it counts three digits.
int digit_count(const Limbs& value) {
  if (value.size == 0) return 0;
  int top = 0;
  while (top < kLimbDigits && value.limb[value.size - 1] >= kPowersOfTen[top]) ++top;
  return (value.size - 1) * kLimbDigits + top;
}

bool is_zero(const Limbs& value) { return value.size == 0; }

Limbs multiply(const Limbs& a, const Limbs& b) {
  Limbs r;
  r.size = 0;
  if (a.size == 0 || b.size == 0) return r;
  // A column holds at most 11 products below 10^16: no carry until the end.
  uint64_t columns[2 * Limbs::kCapacity] = {};
  for (int i = 0; i < a.size; ++i)
    for (int j = 0; j < b.size; ++j) columns[i + j] += uint64_t{a.limb[i]} * b.limb[j];
  // Limbs beyond the capacity are discarded, so a longer product keeps its low-order 88 digits.
  const int size = std::min(a.size + b.size, Limbs::kCapacity);
  uint64_t carry = 0;
  for (int i = 0; i < size; ++i) {
    const uint64_t cur = columns[i] + carry;
    r.limb[i] = static_cast<uint32_t>(cur % kLimbBase);
    carry = cur / kLimbBase;
  }
  r.size = size;
  trim(r);
  return r;
}

// Both operands must be trimmed and v non-zero. The outputs are cleared before the operands are
// read, so neither may be the same object as u or v.
void divide(const Limbs& u, const Limbs& v, Limbs& quotient, Limbs& remainder) {
  std::memset(quotient.limb, 0, sizeof quotient.limb);
  std::memset(remainder.limb, 0, sizeof remainder.limb);
  if (u.size < v.size) {
    quotient.size = 0;
    remainder = u;
    return;
  }
  if (v.size == 1) {
    const uint32_t rest = divide_small(u, v.limb[0], quotient);
    remainder.limb[0] = rest;
    remainder.size = rest ? 1 : 0;
    return;
  }
  // Long division (Knuth's algorithm D) on operands scaled so that the
  // divisor's top limb is at least half the base.
  const int n = v.size, m = u.size - v.size;
  // A top limb of 24999999 gives a scale of 4. The scaled divisor never gains a limb, because
  // scale x (top limb + 1) is at most the base.
  const uint32_t scale = kLimbBase / (v.limb[n - 1] + 1);
  const Limbs vn = multiply_small(v, scale);
  Limbs un = multiply_small(u, scale);
  // The first quotient step reads limb m + n, so un must have exactly one limb more than u, even
  // when scaling carried nothing out.
  if (un.size == u.size) un.limb[un.size++] = 0;
  const uint64_t top = vn.limb[n - 1], next = vn.limb[n - 2];
  for (int j = m; j >= 0; --j) {
    const uint64_t numerator = uint64_t{un.limb[j + n]} * kLimbBase + un.limb[j + n - 1];
    uint64_t qhat = numerator / top, rhat = numerator % top;
    // The estimate from the top limb alone can be too large; testing the divisor's second limb
    // leaves it at most one too large. Once rhat reaches the base the test can no longer succeed.
    while (qhat >= kLimbBase || qhat * next > rhat * kLimbBase + un.limb[j + n - 2]) {
      --qhat;
      rhat += top;
      if (rhat >= kLimbBase) break;
    }
    int64_t borrow = 0;
    uint64_t carry = 0;
    for (int i = 0; i < n; ++i) {
      const uint64_t p = qhat * vn.limb[i] + carry;
      carry = p / kLimbBase;
      int64_t t = int64_t{un.limb[i + j]} - int64_t(p % kLimbBase) - borrow;
      borrow = t < 0;
      un.limb[i + j] = static_cast<uint32_t>(t < 0 ? t + kLimbBase : t);
    }
    int64_t t = int64_t{un.limb[j + n]} - int64_t(carry) - borrow;
    if (t < 0) {
      // qhat was one too large: add the divisor back.
      un.limb[j + n] = static_cast<uint32_t>(t + kLimbBase);
      --qhat;
      uint64_t c = 0;
      for (int i = 0; i < n; ++i) {
        const uint64_t s = uint64_t{un.limb[i + j]} + vn.limb[i] + c;
        un.limb[i + j] = static_cast<uint32_t>(s % kLimbBase);
        c = s / kLimbBase;
      }
      // The carry out of the addition cancels the earlier borrow, so the modulus discards it.
      un.limb[j + n] = static_cast<uint32_t>((un.limb[j + n] + c) % kLimbBase);
    } else {
      un.limb[j + n] = static_cast<uint32_t>(t);
    }
    quotient.limb[j] = static_cast<uint32_t>(qhat);
  }
  quotient.size = m + 1;
  trim(quotient);
  // What remains in the low n limbs is the remainder times scale; dividing by scale is exact and
  // undoes the scaling.
  un.size = n;
  trim(un);
  divide_small(un, scale, remainder);
}

// Whole limbs are shifted out first, then the rest is divided: 123456789012 with t = 10 loses one
// limb, leaving 1234, and 1234 / 100 gives 12. A t of 0 or less returns the value unchanged.
Limbs drop_low_digits(const Limbs& a, int64_t t) {
  Limbs r;
  if (t <= 0) return a;
  if (t >= int64_t{a.size} * kLimbDigits) return r;
  const int whole = static_cast<int>(t / kLimbDigits), part = static_cast<int>(t % kLimbDigits);
  Limbs shifted;
  shifted.size = a.size - whole;
  for (int i = 0; i < shifted.size; ++i) shifted.limb[i] = a.limb[i + whole];
  if (part == 0) return shifted;
  divide_small(shifted, kPowersOfTen[part], r);
  return r;
}

// The mirror of drop_low_digits: 123456789012 with n = 10 keeps the low limb and 1234 % 100,
// giving 3456789012. A negative n counts as 0 and gives zero.
Limbs keep_low_digits(const Limbs& a, int n) {
  Limbs r = a;
  if (n < 0) n = 0;
  const int whole = n / kLimbDigits, part = n % kLimbDigits;
  if (whole >= a.size) return r;
  r.size = whole + (part ? 1 : 0);
  if (part) r.limb[whole] %= kPowersOfTen[part];
  // The kept digits may begin with zeros, even whole limbs of them.
  trim(r);
  return r;
}

}  // namespace datamanip
