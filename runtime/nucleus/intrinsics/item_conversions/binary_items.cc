// Binary items to and from work numbers, and the small integer reader and
// writer of the date functions.
#include <bit>
#include <cstring>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"

namespace intrinsics {
namespace {

constexpr int kLargestStoredWords = 8;  // a 16-byte item

// The magnitude's last `count` decimal digits dropped, truncating; whether
// the last digit dropped (the first below the kept ones) is 5 or more, from
// the remainder of the final division.
Wide drop_digits(Wide m, uint64_t count, bool* round_up) {
  *round_up = false;
  while (count > 19 && !intrinsics::is_zero(m)) {
    divide_by_power_of_ten(m.w, 3, 19);
    count -= 19;
  }
  if (count > 19 || count == 0) return m;
  const uint64_t remainder = divide_by_power_of_ten(m.w, 3, static_cast<int>(count));
  *round_up = remainder >= 5 * kTenTo[count - 1];
  return m;
}

// The low words of m, as many as the item holds (at most 8). Items of 4, 8
// and 16 bytes are copied whole on a little-endian machine.
void store_words(const Wide& m, void* item, int length) {
  int words = length / 2;
  if (words > kLargestStoredWords) words = kLargestStoredWords;
  if constexpr (std::endian::native == std::endian::little) {
    switch (words) {
      case 2: std::memcpy(item, m.w, 4); return;
      case 4: std::memcpy(item, m.w, 8); return;
      case 8: std::memcpy(item, m.w, 16); return;
      default: break;
    }
  }
  auto* bytes = static_cast<uint8_t*>(item);
  for (int i = 0; i < words; ++i) {
    const uint16_t limb = static_cast<uint16_t>(m.w[i / 4] >> (16 * (i % 4)));
    bytes[2 * i] = static_cast<uint8_t>(limb);
    bytes[2 * i + 1] = static_cast<uint8_t>(limb >> 8);
  }
}

}  // namespace

void zero_item(void* item, int32_t length) {
  if (length > 0) std::memset(item, 0, static_cast<size_t>(length));
}

bool binary_is_negative(const void* item, int length) {
  if (length < 2) return false;
  return (static_cast<const uint8_t*>(item)[(length / 2) * 2 - 1] & 0x80) != 0;
}

WorkNumber binary_to_work(const void* item, int length, int32_t exponent) {
  int words = length / 2;
  if (words < 0) words = 0;
  if (words > kWorkLimbs) words = kWorkLimbs;
  const auto* bytes = static_cast<const uint8_t*>(item);
  WorkNumber x;
  for (int i = 0; i < words; ++i) x.limbs[i] = bytes[2 * i] | (bytes[2 * i + 1] << 8);
  const int32_t extension = words > 0 && (x.limbs[words - 1] & 0x8000) != 0 ? 0xFFFF : 0;
  for (int i = words; i < kWorkLimbs; ++i) x.limbs[i] = extension;
  x.exponent = exponent;
  return x;
}

// Rounding away from zero goes by the sign of the value before the digits
// are dropped, so that -0.5 becomes -1 and not +1 once the quotient is zero.
void work_to_binary(const WorkNumber& x, void* item, int length, int32_t exponent) {
  Wide m = unpack(x);
  if (x.exponent > exponent) {
    m = scale_up(m, static_cast<uint64_t>(static_cast<int64_t>(x.exponent) - exponent));
  } else if (x.exponent < exponent) {
    const bool negative = intrinsics::is_negative(m);
    bool round_up;
    m = drop_digits(magnitude(m), static_cast<uint64_t>(static_cast<int64_t>(exponent) - x.exponent), &round_up);
    if (round_up) m = intrinsics::add(m, Wide{{1, 0, 0}});
    if (negative) m = intrinsics::negate(m);
  }
  store_words(m, item, length);
}

// Only the scaled or rounded magnitude is formed, in two words, when the
// exponents differ by at most 19 places (the factor or divisor is one word);
// any other difference goes through the work number.
void decimal_to_binary(uint64_t magnitude, bool negative, int32_t value_exponent, void* item, int length,
                       int32_t exponent) {
  const int64_t places = static_cast<int64_t>(value_exponent) - exponent;
  u128 m;
  if (places >= 0 && places <= 19) {
    m = static_cast<u128>(magnitude) * kTenTo[places];
  } else if (places < 0 && places >= -19) {
    const uint64_t divisor = kTenTo[-places];
    m = magnitude / divisor + (magnitude % divisor >= divisor / 2 ? 1 : 0);
  } else {
    const Wide w{{magnitude, 0, 0}};
    work_to_binary(packed_work_number(negative ? intrinsics::negate(w) : w, value_exponent), item, length, exponent);
    return;
  }
  store_words(negative ? intrinsics::negate(wide_from(m)) : wide_from(m), item, length);
}

}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8BTOX(RCB*, const void* item, int16_t length, int32_t exponent, WorkNumber* x) {
  *x = binary_to_work(item, length, exponent);
}

extern "C" void QTR8XTOB(RCB*, const WorkNumber* x, void* item, int32_t length, int32_t exponent) {
  work_to_binary(*x, item, length, exponent);
}

// Sizes other than 2 read a 32-bit value; an item shorter than four bytes
// (outside the contract) is read only over its own bytes.
extern "C" uint32_t QTR8GETD(RCB*, const void* item, int32_t size) {
  if (size == 2) {
    uint16_t value;
    std::memcpy(&value, item, sizeof value);
    return value;
  }
  uint32_t value = 0;
  std::memcpy(&value, item, size >= 4 ? 4 : (size > 0 ? size : 0));
  return value;
}

// Sizes other than 2 write the 32-bit value and zero bytes up to the size
// (at most 8); a shorter item receives only its own bytes.
extern "C" void QTR8PUTD(RCB*, uint32_t value, void* item, int32_t size) {
  if (size == 2) {
    const uint16_t low = static_cast<uint16_t>(value);
    std::memcpy(item, &low, sizeof low);
    return;
  }
  uint8_t bytes[8] = {};
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(item, bytes, size > 8 ? 8 : (size > 0 ? size : 0));
}
