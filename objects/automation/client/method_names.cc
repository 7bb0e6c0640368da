/*
 * Turns a method descriptor's name into the string used for lookup; a null name, or a national one
 * with no UTF-8 form, comes out empty.
 */
#include "objects/automation/client/method_names.h"

#include <algorithm>

#include "platform/os/codepages/code_page.h"

namespace automation {

std::string prepared_name(const METHOD_DESCRIPTOR& method, const TextMode& mode) {
  bool national = (method.name_flags & METHOD_NAME_NATIONAL) != 0;
  // The even limit of 254 keeps a national name on whole two-byte units.
  uint32_t length = method.name == nullptr ? 0 : std::min<uint32_t>(method.name_length, national ? 254 : 255);
  std::string_view name(method.name, length);
  if (method.name_flags & METHOD_NAME_FROM_ITEM) name = without_trailing_spaces(name, national, mode);
  if (!national || mode.ansi) return std::string(name);
  std::u16string wide = platform::os::utf16_from_bytes(name, mode.big_endian);
  return platform::os::utf16_to_utf8(wide).value_or(std::string());
}

}  // namespace automation
