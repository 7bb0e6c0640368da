#include "runtime/core/console/console_options.h"

namespace runcore {
namespace {

// Reads the value as the option forms are written: blanks are skipped only
// where a form allows them.
struct Scanner {
  std::string_view text;
  size_t at = 0;

  void blanks() {
    while (at < text.size() && text[at] == ' ') ++at;
  }
  bool take(char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  // 1 to 4 digits, the first 1-9.
  std::optional<int> number() {
    if (at >= text.size() || text[at] < '1' || text[at] > '9') return std::nullopt;
    int value = 0;
    size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (at - start == 4) return std::nullopt;
      value = value * 10 + (text[at++] - '0');
    }
    return value;
  }
  bool finished() {
    blanks();
    return at == text.size();
  }
};

}  // namespace

std::optional<ConsoleFont> parse_console_font(std::string_view value) {
  if (value.size() > 128) return std::nullopt;
  Scanner scan{value};
  if (!scan.take('(')) return std::nullopt;
  scan.blanks();
  size_t comma = value.find(',', scan.at);
  if (comma == std::string_view::npos || comma == scan.at || comma - scan.at > 127) return std::nullopt;
  std::string face(value.substr(scan.at, comma - scan.at));
  scan.at = comma + 1;
  scan.blanks();
  auto size = scan.number();
  scan.blanks();
  if (!size || !scan.take(')') || !scan.finished()) return std::nullopt;
  return ConsoleFont{face, *size};
}

std::optional<ConsoleSize> parse_console_size(std::string_view value) {
  Scanner scan{value};
  if (!scan.take('(')) return std::nullopt;
  scan.blanks();
  auto columns = scan.number();
  scan.blanks();
  if (!columns || !scan.take(',')) return std::nullopt;
  scan.blanks();
  auto rows = scan.number();
  scan.blanks();
  if (!rows || !scan.take(')') || !scan.finished()) return std::nullopt;
  return ConsoleSize{*columns, *rows};
}

std::optional<int> parse_buffer_lines(std::string_view value) {
  Scanner scan{value};
  scan.blanks();
  auto lines = scan.number();
  if (!lines || !scan.finished()) return std::nullopt;
  return lines;
}

}  // namespace runcore
