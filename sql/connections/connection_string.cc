#include "sql/connections/connection_string.h"

namespace embsql {

std::u16string connection_value(std::u16string_view value) {
  bool plain = value.find_first_of(u";{}=") == std::u16string_view::npos &&
               (value.empty() || (value.front() != u' ' && value.back() != u' '));
  if (plain) return std::u16string(value);
  std::u16string braced = u"{";
  for (char16_t c : value) {
    braced += c;
    if (c == u'}') braced += u'}';
  }
  return braced + u"}";
}

std::u16string connection_string(bool file_data_source, std::u16string_view data_source, std::u16string_view user,
                                 std::u16string_view password) {
  std::u16string text;
  text.reserve(1024);  // one buffer, wiped by the caller, never reallocated
  text += file_data_source ? u"FILEDSN=" : u"DSN=";
  text += connection_value(data_source);
  if (!user.empty()) text += u";UID=" + connection_value(user);
  if (!password.empty()) text += u";PWD=" + connection_value(password);
  return text;
}

}  // namespace embsql
