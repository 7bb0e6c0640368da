/*
 * Each source is reduced to an optional language by its first letter, and an empty result sends
 * message_language on to the next source; the locale test at the end always gives an answer.
 * Nothing is cached here, so each call looks again.
 */
#include "platform/os/settings/message_language.h"

#include <optional>
#include <string>

#include "platform/os/codepages/user_locale.h"
#include "platform/os/settings/registry.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

std::optional<MessageLanguage> named_language(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() == 'J' || value.front() == 'j') return MessageLanguage::kJapanese;
  if (value.front() == 'E' || value.front() == 'e') return MessageLanguage::kEnglish;
  return std::nullopt;
}

std::optional<MessageLanguage> stored_language() {
  RegistryKey key;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), "SOFTWARE\\KARNELL\\COBOL", KeyAccess::kRead, key) !=
      RegistryResult::kSuccess)
    return std::nullopt;
  char value[20] = {};
  // One byte of the buffer is held back. A stored value of 20 bytes or more gives kMoreData, which
  // counts as no stored language.
  uint32_t size = sizeof value - 1;
  if (query_value(key, "LANGUAGE", nullptr, value, &size) != RegistryResult::kSuccess) return std::nullopt;
  return named_language(std::string_view(value, size));
}

}  // namespace

MessageLanguage message_language() {
  if (auto chosen = setting("LANGUAGE")) {
    if (auto named = named_language(*chosen)) return *named;
  }
  if (auto stored = stored_language()) return *stored;
  return user_language() == "ja" ? MessageLanguage::kJapanese : MessageLanguage::kEnglish;
}

}  // namespace platform::os
