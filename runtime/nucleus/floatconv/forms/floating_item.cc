/*
 * Converts between stored IEEE items and the double that the arithmetic uses. A read works on the
 * raw bits, so the class and sign are known before a floating operation runs; a write narrows only
 * for the single length.
 */
#include "runtime/nucleus/floatconv/forms/floating_item.h"

#include <bit>
#include <cstring>

namespace floatconv {
namespace {

// Subnormals share exponent field 0 with true zeros, so 4.9e-324 is classed as zero.
FloatingClass classify(uint32_t exponent_field, uint32_t all_ones) {
  if (exponent_field == all_ones) return FloatingClass::invalid;
  if (exponent_field == 0) return FloatingClass::zero;
  return FloatingClass::finite;
}

}  // namespace

FloatingSource read_floating(const void* item, int32_t length) {
  // Value initialization leaves magnitude at 0 for zero and invalid items, which skip the
  // assignment below.
  FloatingSource source{};
  if (length == kSingleLength) {
    uint32_t bits;
    // Copying the bytes puts no alignment demand on the item.
    std::memcpy(&bits, item, sizeof bits);
    source.negative = (bits >> 31) != 0;
    source.kind = classify((bits >> 23) & 0xFF, 0xFF);
    if (source.kind == FloatingClass::finite)
      source.magnitude = static_cast<double>(std::bit_cast<float>(bits & 0x7FFFFFFFu));
  } else {
    uint64_t bits;
    std::memcpy(&bits, item, sizeof bits);
    source.negative = (bits >> 63) != 0;
    source.kind = classify(static_cast<uint32_t>((bits >> 52) & 0x7FF), 0x7FF);
    if (source.kind == FloatingClass::finite)
      source.magnitude = std::bit_cast<double>(bits & 0x7FFFFFFFFFFFFFFFull);
  }
  return source;
}

void write_floating(void* item, int32_t length, double value) {
  if (length == kSingleLength) {
    const float single = static_cast<float>(value);
    std::memcpy(item, &single, sizeof single);
  } else {
    std::memcpy(item, &value, sizeof value);
  }
}

}  // namespace floatconv
