#include "forms/aux/netfetch/formats/browser_preferences.h"

#include <cctype>
#include <cstdint>
#include <optional>

namespace netfetch {

namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The value behind a key in a line: the quoted text, or without quotes the
// text up to the closing parenthesis.
std::string preference_value(std::string_view rest) {
  std::string_view value = trimmed(rest);
  size_t quote = value.find('"');
  if (quote != std::string_view::npos) {
    value = value.substr(quote + 1);
    return std::string(value.substr(0, value.find('"')));
  }
  return std::string(trimmed(value.substr(0, value.find(')'))));
}

// The decimal number at the start of the text, 0 when there is none.
int32_t decimal(std::string_view text) {
  text = trimmed(text);
  bool negative = !text.empty() && text.front() == '-';
  if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > INT32_MAX) break;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::string convert_bypass(std::string_view list) {
  std::string converted;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    bool last = comma == std::string_view::npos;
    std::string_view piece = list.substr(start, last ? std::string_view::npos : comma - start);
    if (!(last && piece.empty())) {
      if (start != 0) converted.push_back(',');
      converted += '*';
      converted += piece;
      converted += '*';
    }
    if (last) break;
    start = comma + 1;
  }
  return converted;
}

BrowserProxy read_preferences(std::istream& lines) {
  static constexpr std::string_view kHost = "\"network.proxy.http\",";
  static constexpr std::string_view kPort = "\"network.proxy.http_port\",";
  static constexpr std::string_view kBypass = "\"network.proxy.no_proxies_on\",";
  static constexpr std::string_view kType = "\"network.proxy.type\",";
  BrowserProxy proxy;
  std::string line;
  while (std::getline(lines, line)) {
    auto after = [&](std::string_view key) -> std::optional<std::string> {
      size_t at = line.find(key);
      if (at == std::string::npos) return std::nullopt;
      return preference_value(std::string_view(line).substr(at + key.size()));
    };
    if (auto host = after(kHost)) proxy.host = *host;
    if (auto port = after(kPort)) proxy.port = *port;
    if (auto bypass = after(kBypass)) proxy.bypass = convert_bypass(*bypass);
    if (auto type = after(kType)) proxy.type = decimal(*type);
  }
  return proxy;
}

bool browser_program(std::string_view path) {
  // The original looked at no more than this much of the path.
  constexpr size_t kLongestPath = 1024;
  std::string upper(path.substr(0, kLongestPath));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".EXE") != 0) upper += ".EXE";
  return upper.find("NETSCAPE.EXE") != std::string::npos || upper.find("BROWSERPLUGIN.EXE") != std::string::npos;
}

}  // namespace netfetch
