/*
 * Converts text from a known code set to the console user's; both public functions go through one
 * helper and differ only in the source code set they name.
 */
#include "files/tools/recover/console_text.h"

#include <optional>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/user_locale.h"

namespace filerecover {
namespace {

std::string converted(std::string_view text, const std::string& from) {
  std::string to = platform::os::user_code_set();
  if (to == from) return std::string(text);
  platform::os::CharsetConverter converter(to.c_str(), from.c_str());
  // An unusable converter and a failed conversion both give nullopt, so one fallback returns the
  // input bytes.
  std::optional<std::string> out = converter.valid() ? converter.convert_all(text) : std::nullopt;
  return out ? *out : std::string(text);
}

}  // namespace

std::string utf8_for_console(std::string_view text) { return converted(text, "UTF-8"); }

std::string ansi_for_console(std::string_view text) {
  return converted(text, platform::os::code_page_charset(platform::os::ansi_code_page()));
}

}  // namespace filerecover
