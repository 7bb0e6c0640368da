// A file's external name as messages show it: in UTF-8, without leading and
// trailing spaces, data-names in parentheses, "?" when there is none.

#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/core/core_internal.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

std::string to_utf8(uint8_t code_set, std::string_view raw) {
  switch (code_set & 0x1F) {
    case CODE_SET_MAKER:
    case CODE_SET_MAKER_LATIN:
      // EBCDIC names are converted by the access-method layer, which owns
      // the EBCDIC tables; until it has converted them they show as unknown.
      return {};
    case CODE_SET_UNICODE: {
      std::u16string wide(raw.size() / 2, u'\0');
      std::memcpy(wide.data(), raw.data(), wide.size() * 2);
      size_t first = wide.find_first_not_of(u' ');
      if (first == std::u16string::npos) return {};
      wide = wide.substr(first, wide.find_last_not_of(u' ') - first + 1);
      return platform::os::utf16_to_utf8(wide).value_or(std::string());
    }
    default: {
      auto wide = platform::os::ansi_to_utf16(without_outer_spaces(raw));
      return wide ? platform::os::utf16_to_utf8(*wide).value_or(std::string()) : std::string();
    }
  }
}

}  // namespace

std::string file_name_for_message(uint8_t code_set, std::string_view raw, uint8_t name_kind) {
  std::string name = to_utf8(code_set, raw);
  if (name.empty()) return "?";
  if (name_kind == 4) return "(" + name + ")";
  return name;
}

}  // namespace runcore
