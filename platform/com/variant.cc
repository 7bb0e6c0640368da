#include "platform/com/variant.h"

#include "platform/com/safe_array.h"

#include <cstdlib>
#include <cstring>

namespace platform::com {

Decimal decimal_of(const Variant& variant) {
  Decimal value;
  std::memcpy(&value, &variant, sizeof value);
  return value;
}

void set_decimal(Variant& variant, const Decimal& value) {
  std::memcpy(&variant, &value, sizeof value);
  variant.type = kVtDecimal;
}

Bstr bstr_allocate(std::u16string_view text) {
  size_t bytes = text.size() * sizeof(char16_t);
  if (bytes > UINT32_MAX - 8) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(sizeof(uint32_t) + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  auto length = static_cast<uint32_t>(bytes);
  std::memcpy(block, &length, sizeof length);
  auto* units = reinterpret_cast<char16_t*>(block + sizeof length);
  if (!text.empty()) std::memcpy(units, text.data(), bytes);
  units[text.size()] = u'\0';
  return units;
}

void bstr_free(Bstr text) {
  if (text != nullptr) std::free(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

uint32_t bstr_length(const char16_t* text) {
  if (text == nullptr) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const uint8_t*>(text) - sizeof bytes, sizeof bytes);
  return bytes / sizeof(char16_t);
}

void variant_init(Variant& variant) { std::memset(&variant, 0, sizeof variant); }

void variant_clear(Variant& variant) {
  if (variant.type == kVtBstr) {
    bstr_free(variant.bstr);
  } else if ((variant.type & kVtArray) && !(variant.type & kVtByRef)) {
    safe_array_destroy(static_cast<SafeArray*>(variant.pointer));
  } else if ((variant.type == kVtDispatch || variant.type == kVtUnknown) && variant.pointer != nullptr) {
    static_cast<Unknown*>(variant.pointer)->release();
  }
  variant_init(variant);
}

}  // namespace platform::com
