/*
 * Finds the user's language and code set from the locale variables, and converts text to that code
 * set for output. user_text_from_ansi goes through user_text_from_utf8, which asks user_code_set
 * again on each call, so a changed environment counts from the next call on.
 */
#include "platform/os/codepages/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/processes/environment.h"

namespace platform::os {

std::string user_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = get_environment(name);
    if (!value || value->empty()) continue;
    std::string language = value->substr(0, value->find_first_of("_.@"));
    return language == "C" || language == "POSIX" ? std::string() : language;
  }
  return {};
}

std::string user_code_set() {
  std::string code_set;
  // newlocale leaves the process's own locale as it is.
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr)) {
    code_set = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
  } else {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      auto value = get_environment(name);
      if (!value || value->empty()) continue;
      auto dot = value->find('.');
      // In "ja_JP.EUC-JP@x" the dot is at 5 and the '@' at 12, so 12 - 5 - 1 = 6 characters give
      // "EUC-JP". Without an '@' the length is huge and substr stops at the end.
      if (dot != std::string::npos) code_set = value->substr(dot + 1, value->find('@', dot) - dot - 1);
      break;
    }
  }
  if (code_set.empty() || code_set == "ANSI_X3.4-1968") return "UTF-8";
  return code_set;
}

std::string user_text_from_utf8(std::string_view text) {
  std::string code_set = user_code_set();
  if (code_set == "UTF-8") return std::string(text);
  CharsetConverter converter((code_set + "//TRANSLIT").c_str(), "UTF-8");
  std::optional<std::string> converted;
  if (converter.valid()) converted = converter.convert_all(text);
  return converted ? *converted : std::string(text);
}

std::string user_text_from_ansi(std::string_view text) { return user_text_from_utf8(ansi_to_utf8_or_same(text)); }

}  // namespace platform::os
