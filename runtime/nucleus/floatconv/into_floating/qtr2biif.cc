// Binary to internal floating.
#include "runtime/nucleus/floatconv/forms/binary_item.h"
#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/floatconv/forms/floating_item.h"
#include "runtime/nucleus/floatconv/forms/powers_of_ten.h"

namespace floatconv {
namespace {

constexpr double k2p32 = 4294967296.0;
constexpr double k2p64 = 18446744073709551616.0;
constexpr double k2p96 = 79228162514264337593543950336.0;

uint32_t word(uint128 value, int index) { return static_cast<uint32_t>(value >> (32 * index)); }
double signed_word(uint128 value, int index) {
  return static_cast<double>(static_cast<int32_t>(word(value, index)));
}
double unsigned_word(uint128 value, int index) { return static_cast<double>(word(value, index)); }

// Converts 32-bit words, the top one signed, in a fixed order of additions:
// the roundings of the wide widths are part of the result.
double words_to_double(uint128 v, int bytes) {
  switch (bytes) {
    case 12:
      return (unsigned_word(v, 1) * k2p32 + signed_word(v, 2) * k2p64) + unsigned_word(v, 0);
    case 16:
      return ((unsigned_word(v, 2) * k2p64 + signed_word(v, 3) * k2p96) +
              unsigned_word(v, 1) * k2p32) +
             unsigned_word(v, 0);
    default:
      return signed_word(v, 1) * k2p32 + unsigned_word(v, 0);
  }
}

}  // namespace
}  // namespace floatconv

extern "C" int32_t QTR2BIIF(const PROGRAM_CONTROL_AREA*, const NumericOperandDescriptor* d) {
  using namespace floatconv;
  const int bytes = binary_width_bytes(d->sourceType);
  const int128 value = read_binary(d->source, d->sourceType);
  // The most negative value of 8, 12 or 16 bytes stays as it is: its top word,
  // read as signed, then yields the exact negative value.
  const uint128 sign_bit = bytes >= 8 ? uint128(1) << (8 * bytes - 1) : 0;
  const bool negate = value < 0 && magnitude_of(value) != sign_bit;
  const uint128 words = negate ? magnitude_of(value) : static_cast<uint128>(value);
  double result = words_to_double(words, bytes);
  if (negate) result = result * -1.0;
  write_floating(d->target, target_length(*d), apply_decimal_scale(result, d->sourceScale));
  return kConversionDone;
}
