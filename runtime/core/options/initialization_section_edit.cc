#include "runtime/core/options/initialization_section_edit.h"
#include "runtime/core/text/space_trim.h"

namespace runcore {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

size_t line_end_after(std::string_view file, size_t at) {
  size_t end = file.find('\n', at);
  return end == std::string_view::npos ? file.size() : end + 1;
}

size_t first_non_blank(std::string_view file, size_t at) {
  while (at < file.size() && blank(file[at])) ++at;
  return at;
}

// The name of the header line at `at`, or nothing when the line is no
// header (no "[" first, or a line end before the "]").
std::optional<std::string_view> header_name(std::string_view file, size_t at) {
  at = first_non_blank(file, at);
  if (at >= file.size() || file[at] != '[') return std::nullopt;
  size_t start = first_non_blank(file, at + 1);
  size_t close = file.find_first_of("]\r\n", start);
  if (close == std::string_view::npos || file[close] != ']') return std::nullopt;
  return without_trailing_spaces(file.substr(start, close - start));
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The start of the next header line at or after `at`, or the end.
size_t next_header(std::string_view file, size_t at) {
  while (at < file.size() && !header_name(file, at)) at = line_end_after(file, at);
  return at;
}

// After the leading blank lines and comment lines.
size_t content_start(std::string_view file) {
  size_t at = 0;
  while (at < file.size()) {
    size_t first = first_non_blank(file, at);
    bool empty = first >= file.size() || file[first] == '\r' || file[first] == '\n';
    if (!empty && file[first] != ';') return at;
    at = line_end_after(file, at);
  }
  return at;
}

}  // namespace

std::string rewritten_initialization_file(std::string_view file, const std::optional<std::string>& section,
                                          const std::vector<std::string>& lines) {
  size_t start = content_start(file);
  size_t place = file.size();
  bool replacing = false;
  if (!section) {
    place = start;
    replacing = true;
  } else {
    for (size_t at = start; at < file.size(); at = line_end_after(file, at)) {
      auto name = header_name(file, at);
      if (name && same_name(*name, *section)) {
        place = at;
        replacing = true;
        break;
      }
    }
  }
  std::string out(file.substr(0, place));
  if (!replacing) {
    // A new section starts on a line of its own, after any end-of-file marks.
    while (!out.empty() && out.back() == '\x1A') out.pop_back();
    out += "\r\n";
  }
  if (!lines.empty()) {
    if (section) out += "[" + *section + "]\r\n";
    for (const auto& line : lines) out += line + "\r\n";
  }
  if (replacing) {
    size_t old_end = section ? line_end_after(file, place) : place;
    size_t header = next_header(file, old_end);
    if (header < file.size()) out += "\r\n" + std::string(file.substr(header));
  }
  return out;
}

}  // namespace runcore
