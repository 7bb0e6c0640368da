// Shift JIS text to UCS-2 through the ANSI code page (932 by default).
#include <string_view>

#include "forms/engine/formdefs/conversion/text_writer.h"
#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/codepages/code_page.h"

using namespace formdefs;

FORMDEFS_API int32_t sjistoucs2(const uint8_t* source, uint32_t length, uint8_t* target, uint32_t capacity,
                                uint32_t* produced, uint8_t mode, const char* /*single_substitute*/,
                                const char* /*double_substitute*/, int32_t byte_order) {
  if (produced != nullptr) *produced = 0;
  if (length == 0) return 0;
  if (source == nullptr || target == nullptr) return kInvalidSource;
  const uint8_t form = mode & 0x0F;
  if (form == kSingleText) {
    TextWriter out(target, capacity, produced);
    return out.put(source, length) ? 0 : kInvalidSource;
  }
  if (form != kDoubleText && form != kMixedText) return kInvalidSource;
  const auto text = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(source), length));
  if (!text || text->empty() || text->size() > capacity / 2) return kInvalidSource;
  const bool big_endian = byte_order == 9;
  for (size_t i = 0; i < text->size(); ++i) {
    const char16_t unit = (*text)[i];
    target[2 * i] = static_cast<uint8_t>(big_endian ? unit >> 8 : unit);
    target[2 * i + 1] = static_cast<uint8_t>(big_endian ? unit : unit >> 8);
  }
  if (produced != nullptr) *produced = static_cast<uint32_t>(2 * text->size());
  return 0;
}
