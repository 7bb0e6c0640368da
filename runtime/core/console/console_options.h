// The console window's options: font, size in cells and lines kept. A value
// of any other form than the one given is ignored and the default holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace runcore {

struct ConsoleFont {
  std::string face;
  int size;
};
struct ConsoleSize {
  int columns;
  int rows;
};

// "(face,size)": a face of up to 127 characters, 1-4 digits (first 1-9).
std::optional<ConsoleFont> parse_console_font(std::string_view value);
// "(columns,rows)": 1-4 digits (first 1-9) each.
std::optional<ConsoleSize> parse_console_size(std::string_view value);
// 1-4 digits (first 1-9), blanks around.
std::optional<int> parse_buffer_lines(std::string_view value);

}  // namespace runcore
