// Internal floating to packed decimal, rounded half up.
#include <cstdint>
#include <cstring>

#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/into_fixed_point/rounded_integer.h"

namespace floatconv {
namespace {

// The integer is packed as 18 digits behind a zero half-byte, then the sign:
// a 10-byte field whose last D / 2 + 1 bytes become the target. A target of
// more than 18 digits gets zero bytes in front of the field.
constexpr int kFieldDigits = 18;
constexpr int kFieldBytes = kFieldDigits / 2 + 1;
constexpr int kMaxItemBytes = 127 / 2 + 1;
constexpr uint8_t kPositive = 0x0C;
constexpr uint8_t kNegative = 0x0D;

void pack(const char* digits, int count, uint8_t* out, int bytes) {
  // Digits fill the half-bytes from the right, after the sign half-byte.
  std::memset(out, 0, bytes);
  for (int i = 0; i < count; ++i) {
    const int half = 2 * bytes - 2 - i;  // half-byte index from the left
    if (half < 0) break;
    const uint8_t digit = static_cast<uint8_t>(digits[count - 1 - i] - '0');
    out[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? digit << 4 : digit);
  }
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2IFID(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const int digits = d->targetDigits < 0 ? 0 : d->targetDigits;
  const int bytes = digits / 2 + 1;
  const FixedPointTarget target{d->targetScale, digits, 1e18, largest_of_digits(38)};
  const RoundedInteger r = round_to_integer(d->source, source_length(*d), target);

  uint8_t item[kMaxItemBytes];
  bool negative = false;
  switch (r.kind) {
    case RoundedInteger::zero:
      pack("", 0, item, bytes);
      break;
    case RoundedInteger::value: {
      char text[kFieldDigits];
      decimal_digits(r.magnitude, text, kFieldDigits);
      const int kept = bytes < kFieldBytes ? 2 * bytes - 1 : kFieldDigits;
      pack(text + kFieldDigits - kept, kept, item, bytes);
      negative = r.negative;
      break;
    }
    case RoundedInteger::saturated: {
      char nines[2 * kMaxItemBytes];
      std::memset(nines, '9', sizeof nines);
      pack(nines, digits, item, bytes);
      negative = r.negative;
      break;
    }
  }
  // An even D leaves a pad half-byte in front, always 0.
  if (digits % 2 == 0) item[0] &= 0x0F;
  bool all_zero = true;
  for (int i = 0; i < bytes; ++i) all_zero = all_zero && item[i] == 0;
  item[bytes - 1] |= negative && !all_zero ? kNegative : kPositive;
  std::memcpy(d->target, item, bytes);
  return r.size_error ? kConversionSizeError : kConversionDone;
}
