#include "setup/dbconnsetup/tool/stored_password.h"

#include <sodium.h>

#include "platform/os/codepages/code_page.h"
#include "sql/password/sealed_password.h"

namespace dbconnsetup {
namespace {

// Copies of a password are wiped when they are dropped.
struct Wiped {
  std::string text;
  ~Wiped() { sodium_memzero(text.data(), text.size()); }
};

}  // namespace

std::optional<std::u16string> ScramblePassword(std::u16string_view password) {
  auto utf8 = platform::os::utf16_to_utf8(password);
  if (!utf8) return std::nullopt;
  Wiped plain{std::move(*utf8)};
  auto sealed = embsql::seal_password(plain.text);
  if (!sealed) return std::nullopt;
  return std::u16string(sealed->begin(), sealed->end());
}

std::optional<std::u16string> UnscramblePassword(std::u16string_view stored) {
  auto ascii = platform::os::utf16_to_utf8(stored);
  if (!ascii) return std::nullopt;
  auto opened = embsql::open_password(*ascii);
  if (!opened) return std::nullopt;
  Wiped plain{std::move(*opened)};
  return platform::os::utf8_to_utf16(plain.text);
}

}  // namespace dbconnsetup
