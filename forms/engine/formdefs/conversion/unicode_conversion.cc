// Shift JIS text to UCS-2 through the ANSI code page (932 by default).
#include "forms/engine/formdefs/conversion/text_writer.h"
#include "forms/engine/formdefs/formdefs.h"
#include "platform/os/codepages/code_page_table.h"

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
  // Bytes read as the platform reads the ANSI code page: a pair or a lead
  // byte without a character is its default character, not a failure.
  const platform::os::CodePageTable& table = platform::os::system_code_page();
  const bool big_endian = byte_order == 9;
  size_t characters = 0;
  for (size_t at = 0; at < length; ++characters) {
    if (2 * characters + 2 > capacity) return kInvalidSource;
    const uint16_t unit = platform::os::next_unit(table, source, length, &at);
    target[2 * characters] = static_cast<uint8_t>(big_endian ? unit >> 8 : unit);
    target[2 * characters + 1] = static_cast<uint8_t>(big_endian ? unit : unit >> 8);
  }
  if (produced != nullptr) *produced = static_cast<uint32_t>(2 * characters);
  return 0;
}
