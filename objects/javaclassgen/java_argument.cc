#include "objects/javaclassgen/java_argument.h"

#include "objects/javabridge/common/unicode_fixups.h"
#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"

namespace javaclassgen {

std::optional<std::u16string> argument_as_java_text(std::string_view argument, const std::string& code_set) {
  platform::os::CharsetConverter converter("UTF-16LE", code_set.c_str());
  if (!converter.valid()) return {};
  auto bytes = converter.convert_all(argument);
  if (!bytes || bytes->size() < 2) return {};
  std::u16string text = platform::os::utf16_from_bytes(*bytes, false);
  javabridge::fix_unicode_from_sjis(text);
  return text;
}

}  // namespace javaclassgen
