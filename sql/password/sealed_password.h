// Passwords as the ODBC information file stores them ("@SQL_PASSWORD"):
// sealed with a secret key of the current user (libsodium secretbox,
// XSalsa20-Poly1305), written as "$sb1$" and the Base64 text of the nonce
// and the sealed bytes. The setup tool that writes the file seals with
// seal_password; embsql opens with open_password. A text that was changed,
// sealed with another key, or is not of this form does not open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace embsql {

constexpr size_t kMaxPasswordBytes = 63;
constexpr size_t kMaxSealedBytes = 511;

// The sealed text; the user's key is made when there is none yet. Nothing
// when the password is longer than 63 bytes or no key can be had.
std::optional<std::string> seal_password(std::string_view password);
// The password; nothing when the text does not open.
std::optional<std::string> open_password(std::string_view sealed);

}  // namespace embsql
