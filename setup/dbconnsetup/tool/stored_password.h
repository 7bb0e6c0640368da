// The password as the ODBC information file stores it ("@SQL_PASSWORD"):
// sealed with the current user's key by the routine the embedded SQL
// library opens it with (sql/password/sealed_password.h), never in the
// clear. The stored text is one line of ASCII ("$sb1$" and Base64), so it
// survives either encoding of the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dbconnsetup {

// Nothing when the password does not fit (over 63 bytes in UTF-8) or no key
// can be had; the caller then reports a failed write and stores nothing.
std::optional<std::u16string> ScramblePassword(std::u16string_view password);
// Nothing when the stored text does not open with this user's key.
std::optional<std::u16string> UnscramblePassword(std::u16string_view stored);

}  // namespace dbconnsetup
