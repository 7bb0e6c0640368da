// Packed and zoned decimal items to work numbers and to doubles. Digits are
// not validated: every digit position contributes its low half-byte.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/work_format/wide_integer.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

// Digits are gathered up to 19 at a time and folded into the 192-bit value, which
// gives what multiplying by ten and adding each digit gives modulo 2^192.
class DigitAccumulator {
 public:
  void add(unsigned digit) {
    chunk_ = chunk_ * 10 + digit;
    if (++in_chunk_ >= 18) flush();
  }
  // The two digits of a packed byte at once.
  void add_pair(uint8_t byte) {
    chunk_ = chunk_ * 100 + (byte >> 4) * 10 + (byte & 0x0F);
    in_chunk_ += 2;
    if (in_chunk_ >= 18) flush();
  }
  Wide value() {
    flush();
    return value_;
  }

 private:
  void flush() {
    if (in_chunk_ == 0) return;
    value_ = intrinsics::add(multiply_small(value_, kTenTo[in_chunk_]), Wide{{chunk_, 0, 0}});
    chunk_ = 0;
    in_chunk_ = 0;
  }
  Wide value_{};
  uint64_t chunk_ = 0;
  int in_chunk_ = 0;
};

constexpr int kWordPackedBytes = 10;  // 19 digit positions and the sign

unsigned packed_digit(const uint8_t* item, int position) {
  const uint8_t byte = item[position / 2];
  return position % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

bool packed_negative(const uint8_t* item, int length) {
  const unsigned sign = item[length - 1] & 0x0F;
  return sign == 0x0B || sign == 0x0D;
}

// The zones that mark a negative value: 0x5 in ASCII-type data, 0xD (and the
// alternative 0xB) in EBCDIC-type data.
bool negative_zone(uint8_t byte) {
  const unsigned zone = byte >> 4;
  return zone == 0x5 || zone == 0xD || zone == 0xB;
}

// Walks a zoned item: `digit` is called for every digit, the sign is returned.
template <class OnDigit>
bool walk_zoned(const uint8_t* item, int length, uint8_t flags, OnDigit digit) {
  const int sign_at = (flags & ZONED_UNSIGNED) ? -1 : ((flags & ZONED_SIGN_FIRST) ? 0 : length - 1);
  bool negative = false;
  for (int i = 0; i < length; ++i) {
    if (i != sign_at) {
      digit(item[i] & 0x0F);
    } else if (flags & ZONED_SIGN_EMBEDDED) {
      negative = negative_zone(item[i]);
      digit(item[i] & 0x0F);
    } else {
      negative = item[i] == '-';
    }
  }
  return negative;
}

}  // namespace

WorkNumber packed_to_work(const uint8_t* item, int length, int32_t exponent) {
  if (length <= 0) return work_number(0, exponent);
  if (length <= kWordPackedBytes) {
    // At most 19 digit positions of value 15 or less stay below 2^64: the
    // sum in one word is the 192-bit one.
    uint64_t m = 0;
    for (int i = 0; i < length - 1; ++i) m = m * 100 + (item[i] >> 4) * 10 + (item[i] & 0x0F);
    m = m * 10 + (item[length - 1] >> 4);
    const Wide w{{m, 0, 0}};
    return packed_work_number(packed_negative(item, length) ? intrinsics::negate(w) : w, exponent);
  }
  DigitAccumulator digits;
  for (int i = 0; i < length - 1; ++i) digits.add_pair(item[i]);
  digits.add(item[length - 1] >> 4);
  const Wide m = digits.value();
  return packed_work_number(packed_negative(item, length) ? intrinsics::negate(m) : m, exponent);
}

WorkNumber zoned_to_work(const uint8_t* item, int length, int32_t exponent, uint8_t flags) {
  DigitAccumulator digits;
  const bool negative = walk_zoned(item, length, flags, [&](unsigned d) { digits.add(d); });
  const Wide m = digits.value();
  return packed_work_number(negative ? intrinsics::negate(m) : m, exponent);
}

double packed_to_double(const uint8_t* item, int length, int32_t exponent) {
  if (length <= 0) return 0.0;
  double d = 0.0;
  for (int position = 0; position < 2 * length - 1; ++position) d = d * 10.0 + packed_digit(item, position);
  d = d * power_of_ten(exponent);
  return packed_negative(item, length) ? -d : d;
}

double zoned_to_double(const uint8_t* item, int length, int32_t exponent, uint8_t flags) {
  double d = 0.0;
  const bool negative = walk_zoned(item, length, flags, [&](unsigned digit) { d = d * 10.0 + digit; });
  d = d * power_of_ten(exponent);
  return negative ? -d : d;
}

}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8PTOX(RCB*, const uint8_t* item, int32_t length, int32_t exponent, WorkNumber* x) {
  *x = packed_to_work(item, length, exponent);
}

extern "C" void QTR8ZTOX(RCB*, const uint8_t* item, int32_t length, int32_t exponent, uint8_t flags,
                         WorkNumber* x) {
  *x = zoned_to_work(item, length, exponent, flags);
}

extern "C" void QTR8PTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, double* result) {
  *result = packed_to_double(item, length, exponent);
}

extern "C" void QTR8ZTOF(RCB*, const uint8_t* item, int32_t length, int32_t exponent, uint8_t flags,
                         double* result) {
  *result = zoned_to_double(item, length, exponent, flags);
}

extern "C" int32_t QTR8NYBB(RCB*, const uint8_t* item, int32_t limit, int32_t* byte_index, int32_t* half,
                            int32_t* digit, int32_t* counter) {
  if (*byte_index == 0 && *half == 0) *counter = 0;
  const uint8_t byte = item[*byte_index];
  if (*half == 0) {
    *digit = byte >> 4;
    *half = 1;
  } else {
    *digit = byte & 0x0F;
    ++*byte_index;
    *half = 0;
  }
  const int32_t before = (*counter)++;
  return before == limit ? 0 : 1;
}
