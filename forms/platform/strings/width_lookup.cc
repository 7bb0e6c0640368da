// The width lookup: one bit of the context's current bitmap, or of the
// current bitmap of a supplementary plane.
#include "forms/platform/strings/character_class.h"

namespace printplatform {
namespace {

// Bit 0x80 of a byte stands for the lowest code of its byte.
bool bit_set(const uint8_t* bitmap, uint32_t code) { return (bitmap[code >> 3] & (0x80u >> (code & 7))) != 0; }

uint16_t native_unit(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

bool unit_is_wide(const ExZqTbl* context, uint16_t unit) {
  if (unit <= 0x7F || context == nullptr) return false;
  const uint8_t* bitmap = context->current_bitmap != nullptr ? context->current_bitmap : context->default_bitmap;
  return bit_set(bitmap, unit);
}

int32_t character_width(const ExZqTbl* context, const uint8_t* character, uint8_t kind) {
  if (kind == kWidthKindSystem) return system_byte_class(character[0]);
  if (kind == kWidthKindPair) {
    const uint16_t high = native_unit(character), low = native_unit(character + 2);
    const uint32_t plane = ((high & 0x3C0u) >> 6) + 1;
    const uint32_t code = ((high & 0x3Fu) << 10) + (low & 0x3FFu);
    const auto* bitmap =
        context != nullptr ? static_cast<const uint8_t*>(context->plane_bitmaps[plane - 1]) : nullptr;
    if (bitmap == nullptr) return 2;
    return bit_set(bitmap, code) ? 2 : 1;
  }
  return unit_is_wide(context, native_unit(character)) ? 2 : 1;
}

}  // namespace printplatform

PRINTPLATFORM_API int32_t ExZqUniGetWidth(ExZqTbl* context, const void* character, uint8_t kind) {
  return printplatform::character_width(context, static_cast<const uint8_t*>(character), kind);
}
