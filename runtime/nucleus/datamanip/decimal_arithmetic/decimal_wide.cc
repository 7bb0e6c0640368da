#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_wide.h"

#include <bit>
#include <cstring>

#include "runtime/nucleus/datamanip/decimal_arithmetic/packed_pairs.h"

namespace datamanip {
namespace {

constexpr const PackedPairTables& kPairs = kPackedPairs;
constexpr uint64_t kTenTo18 = 1000000000000000000ull;
constexpr uint64_t kTenTo19 = 10000000000000000000ull;

}  // namespace

namespace {

// A packed item with its first `unused` digit positions counting as 0:
// the whole bytes before byte unused / 2 are skipped, and an odd count
// masks that byte's high half. Bytes before the last hold two digits each,
// the last one digit and the sign.
struct PackedDigits {
  const uint8_t* packed;
  int bytes;
  int unused;
  uint8_t at(int b) const {
    return b == unused / 2 && unused % 2 != 0 ? packed[b] & 0x0F : packed[b];
  }
  // The first byte that is not 0, or the last byte; zeros are skipped
  // eight bytes at a time.
  int first() const {
    int b = unused / 2;
    if (unused % 2 != 0) {
      if (b >= bytes - 1 || at(b) != 0) return b;
      ++b;
    }
    while (b + 8 <= bytes - 1) {
      uint64_t eight;
      std::memcpy(&eight, packed + b, 8);
      if (eight != 0) return b + std::countr_zero(eight) / 8;  // little-endian: first byte lowest
      b += 8;
    }
    while (b < bytes - 1 && packed[b] == 0) ++b;
    return b;
  }
};

}  // namespace

int packed_significant_digits(const uint8_t* packed, int bytes, int unused) {
  return 2 * (bytes - 1 - PackedDigits{packed, bytes, unused}.first()) + 1;
}

Wide wide_from_packed(const uint8_t* packed, int bytes, int unused) {
  const PackedDigits d{packed, bytes, unused};
  const int first = d.first();
  const int pairs = bytes - 1 - first;  // at most 18 here
  if (pairs == 0) return d.at(first) >> 4;
  // The last nine pairs go into one 64-bit part, the others (nine at most)
  // into another;
  // only the first byte can be masked.
  const int low_from = bytes - 1 - (pairs < 9 ? pairs : 9);
  uint64_t high = 0, low = 0;
  int b = first;
  if (first < low_from) {
    high = kPairs.value[d.at(first)];
    for (++b; b < low_from; ++b) high = high * 100 + kPairs.value[packed[b]];
  } else {
    low = kPairs.value[d.at(first)];
    ++b;
  }
  for (; b < bytes - 1; ++b) low = low * 100 + kPairs.value[packed[b]];
  return (Wide{high} * kTenTo18 + low) * 10 + (packed[bytes - 1] >> 4);
}

void wide_to_packed(Wide value, uint8_t* packed, int bytes, int unused, bool negative) {
  // value = high x 10^19 + low, both below 10^19: one wide division, the
  // rest in 64 bits. Digits beyond the item's capacity are dropped.
  uint64_t high = static_cast<uint64_t>(value / kTenTo19);
  uint64_t low = static_cast<uint64_t>(value % kTenTo19);
  const int capacity = 2 * bytes - 1 - unused;
  if (capacity < 19) {
    high = 0;
    low %= power_of_ten(capacity < 0 ? 0 : capacity);
  } else if (capacity < 38) {
    high %= power_of_ten(capacity - 19);
  }
  // The digits before the last, right-aligned in 32 bytes of pairs: low / 10
  // (18 digits) in the last nine, high (19 digits) in the ten before.
  uint8_t pairs[32] = {};
  const uint64_t rest = low / 10;
  put_sixteen(rest % kTenTo16, pairs + 23);
  pairs[22] = kPairs.quad[rest / kTenTo16][1];
  put_sixteen(high % kTenTo16, pairs + 14);
  std::memcpy(pairs + 12, kPairs.quad[high / kTenTo16], 2);
  pairs[31] = static_cast<uint8_t>((low % 10) << 4 | (negative ? 0x0D : 0x0C));
  std::memcpy(packed, pairs + 32 - bytes, size_t(bytes));
}

}  // namespace datamanip
