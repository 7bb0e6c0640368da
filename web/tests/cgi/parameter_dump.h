// The form a test CGI program prints what it received in, the same for the
// web library's lists and for GNU cgicc: one line per field ("field", the
// name, the value in hexadecimal), then one per file ("file", the name, the
// base name of the sent file, its content type, its bytes in hexadecimal).
#pragma once

#include <string>
#include <string_view>

namespace web_testing {

inline std::string hex_of(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    text.push_back(kHex[c >> 4]);
    text.push_back(kHex[c & 15]);
  }
  return text;
}

inline std::string field_line(std::string_view name, std::string_view value) {
  return "field " + std::string(name) + " " + hex_of(value) + "\n";
}

inline std::string file_line(std::string_view name, std::string_view base_name, std::string_view type,
                             std::string_view data) {
  return "file " + std::string(name) + " " + std::string(base_name) + " " + std::string(type) + " " + hex_of(data) +
         "\n";
}

}  // namespace web_testing
