// libFuzzer target of the values a connect takes from outside: option
// values of the information file (names matched by their beginning,
// numbers) and texts written into the connection string, which must come
// back out of the string as they went in, adding no attribute.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sql/connections/connection_string.h"
#include "sql/connections/option_values.h"

namespace {

// Reads one attribute value back the way ODBC connection strings are read.
std::u16string read_back(const std::u16string& text, size_t& at) {
  if (at < text.size() && text[at] == u'{') {
    std::u16string value;
    for (++at; at < text.size(); ++at) {
      if (text[at] == u'}') {
        if (at + 1 < text.size() && text[at + 1] == u'}') {
          value += u'}';
          ++at;
        } else {
          ++at;
          return value;
        }
      } else {
        value += text[at];
      }
    }
    std::abort();  // an unclosed brace
  }
  size_t end = text.find(u';', at);
  std::u16string value = text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at);
  at = end == std::u16string::npos ? text.size() : end;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string value(reinterpret_cast<const char16_t*>(data), size / 2);
  static constexpr embsql::NamedValue kNames[] = {{u"READ_ONLY", 1}, {u"READ_WRITE", 0}};
  embsql::match_named_value(value, kNames, 2);
  embsql::number_value(value);

  std::u16string text = embsql::connection_string(false, u"dsn", value, u"pw");
  size_t at = text.find(u";UID=");
  if (value.empty()) {
    if (at != std::u16string::npos) std::abort();
    return 0;
  }
  at += 5;
  if (read_back(text, at) != value) std::abort();
  if (text.substr(at) != u";PWD=pw") std::abort();
  return 0;
}
