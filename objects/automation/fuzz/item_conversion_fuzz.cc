// Items of every attribute code and shape to and from variants of every
// value type: a status every time, item and variant unchanged after a
// failure.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/automation/conversion/item_conversion.h"

namespace {

// Value types a variant can hold without owning memory.
constexpr uint16_t kTypes[] = {platform::com::kVtEmpty, platform::com::kVtNull, platform::com::kVtI2,
                               platform::com::kVtI4,    platform::com::kVtR4,   platform::com::kVtR8,
                               platform::com::kVtCy,    platform::com::kVtBool, platform::com::kVtDecimal,
                               platform::com::kVtI8,    platform::com::kVtUi1,  platform::com::kVtError};
constexpr uint8_t kCodes[] = {1, 2, 8, 12, 64, 136, 138, 16, 44};

}  // namespace

// The first six bytes choose code, sign, digits, scale, variant type and direction, the next
// sizeof(Variant) bytes fill the variant, and the rest is item data. Shorter inputs are turned
// away first, so these fixed reads stay within the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6 + sizeof(platform::com::Variant)) return 0;
  automation::ITEM_ATTRIBUTE attribute{};
  attribute.code = kCodes[data[0] % std::size(kCodes)];
  attribute.sign_flags = data[1];
  attribute.digits = data[2] % 24;
  // The remainder keeps the sign, so scales run from -23 to 23 and may exceed the digit count.
  attribute.scale = static_cast<int8_t>(data[3]) % 24;
  uint16_t type = kTypes[data[4] % std::size(kTypes)];
  bool to_item = data[5] & 1;
  data += 6;
  size -= 6;
  platform::com::Variant variant;
  std::memcpy(&variant, data, sizeof variant);
  // No type is assigned in this branch: the raw bytes are read as a Decimal and set_decimal marks
  // the variant. The other types need only their type word over the raw bytes.
  if (type == platform::com::kVtDecimal) {
    platform::com::Decimal decimal;
    std::memcpy(&decimal, &variant, sizeof decimal);
    platform::com::set_decimal(variant, decimal);
  } else {
    variant.type = type;
  }
  data += sizeof variant;
  size -= sizeof variant;
  // The last byte is a guard: the copy stops before it, so it stays 0 until the check at the end.
  std::vector<uint8_t> storage(24 + 1, 0);
  std::memcpy(storage.data(), data, std::min(size, storage.size() - 1));
  attribute.length = attribute.code == 136 || attribute.code == 138 ? (size % 3) : static_cast<uint32_t>(size);
  const std::vector<uint8_t> item_before = storage;
  platform::com::Variant variant_before = variant;
  // Whether the remaining size is odd picks the third field, 12 or 0, without spending an input
  // byte on it.
  automation::OLE_ITEM_REF item{&attribute, storage.data(), static_cast<uint8_t>(size & 1 ? 12 : 0)};
  int16_t status = to_item ? automation::variant_to_item(&variant, &item) : automation::item_to_variant(&item, &variant);
  // Both sides are checked whatever the direction, so a failed move may not disturb its source
  // either. The variant is compared as raw bytes, unused ones included.
  if (status != 0 && (storage != item_before || std::memcmp(&variant, &variant_before, sizeof variant) != 0)) {
    std::abort();
  }
  if (storage.back() != item_before.back()) std::abort();  // nothing written past the largest item
  return 0;
}
