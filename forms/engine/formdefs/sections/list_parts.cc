// The texts that follow the records of the lists.
#include "forms/engine/formdefs/sections/list_parts.h"

namespace formdefs {

namespace {
constexpr uint8_t kPrefixedTexts = 0xC0;
constexpr uint32_t kListTextWidth = 16;
}  // namespace

int32_t list_text(const uint8_t* input, uint32_t length, uint32_t* at, WalkOutput* output, ConvSettings* settings,
                  FormDefError* error, uint8_t mixed_class, bool remeasure) {
  const uint8_t text_class = settings->list_text_class;
  uint16_t type = text_class == 0 ? kNational : kAlnum;
  uint32_t width = kListTextWidth;
  uint32_t prefix_at = 0;
  if (text_class == kPrefixedTexts) {
    if (length - *at < 2) return refuse(error);
    const uint8_t cls = input[*at];
    type = cls == 0 ? kNational : (mixed_class != 0 && cls == mixed_class) ? kMixed : kAlnum;
    width = input[*at + 1];
    prefix_at = output->produced;
    if (int32_t r = append(output, input + *at, 2, settings, error); r < 0) return r;
    *at += 2;
  }
  if (width > length - *at) return refuse(error);
  const uint32_t before = output->produced;
  const int32_t result = append_field(input + *at, width, type, output, settings, error);
  if (result < 0) return result;
  *at += width;
  if (text_class == kPrefixedTexts && remeasure) {
    const uint32_t converted = output->produced - before;
    if (converted > 0xFF) return refuse(error);
    output->data[prefix_at + 1] = static_cast<uint8_t>(converted);
  }
  return result;
}

}  // namespace formdefs
