#include "runtime/checks/text_forms.h"

#include "platform/os/code_page.h"

namespace runchecks {

std::optional<std::string> ansi_to_utf8(std::string_view text) {
  auto wide = platform::os::ansi_to_utf16(text);
  if (!wide) return std::nullopt;
  return platform::os::utf16_to_utf8(*wide);
}

}  // namespace runchecks
