/*
 * Finds the country as text and folds text into a number, as two separate steps that the caller
 * chains. A setting that is present wins even when empty; only its absence brings in the locale.
 */
#include "forms/aux/charwidths/country_setting.h"

#include <string_view>

#include "platform/os/settings/settings.h"

namespace charwidths {
namespace {

constexpr size_t kLongestValue = 15;  // a 16-byte profile buffer with its terminator

// The locale of the character classes, resolved as the C library resolves it.
std::string user_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // An empty variable counts as unset and the next one is tried.
    auto value = platform::os::environment_value(name);
    if (value && !value->empty()) return *value;
  }
  return "C";
}

// "ja_JP.UTF-8" -> "JP".
std::string territory_of(const std::string& locale) {
  size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return {};
  size_t end = locale.find_first_of(".@", underscore);
  // Without a code set or modifier, as in "ko_KR", the territory runs to the end.
  return locale.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

}  // namespace

std::string country_setting() {
  if (auto value = platform::os::setting("COUNTRY")) return value->substr(0, kLongestValue);
  const std::string territory = territory_of(user_locale());
  if (territory == "JP") return "81";
  if (territory == "CN") return "86";
  if (territory == "TW") return "886";
  if (territory == "KR") return "82";
  return "1";
}

uint16_t country_number(const std::string& text) {
  uint32_t number = 0;
  // Nothing is rejected: "8A" gives 8 * 10 + 1 = 81. Overflow wraps without harm, since only the
  // low 16 bits are kept: 65617 also gives 81.
  for (unsigned char c : text) number = number * 10u + (c & 0x0Fu);
  return static_cast<uint16_t>(number);
}

}  // namespace charwidths
