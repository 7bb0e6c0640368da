/*
 * Picks the message language from the environment.
 */
#include "platform/os/user_locale.h"

#include "platform/os/environment.h"

namespace platform::os {

std::string user_language() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = get_environment(name);
    // The first value that is not empty decides, even when it is "C": LC_ALL "C" with LANG "ja_JP"
    // gives an empty language.
    if (!value || value->empty()) continue;
    std::string language = value->substr(0, value->find_first_of("_.@"));
    return language == "C" || language == "POSIX" ? std::string() : language;
  }
  return {};
}

}  // namespace platform::os
