/*
 * Reads the file line by line, letting a later line that gives a name replace the earlier one,
 * then strips the quotes and converts the result to UTF-16.
 */
#include "forms/preview/window/printer_name.h"

#include <fstream>
#include <optional>
#include <string_view>

#include "platform/os/codepages/code_page.h"

namespace printpreview {

namespace {

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The name a line gives, or nothing when the line names none.
std::optional<std::string> name_of_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() == '*') return std::nullopt;
  size_t key = line.find("PRTID");
  if (key == std::string_view::npos) return std::nullopt;
  size_t star = line.find('*');
  // Without a "*" star is npos, larger than key. A "*" before the key gives an empty name, which,
  // unlike nothing, wipes out an earlier line's name.
  if (star < key) return std::string();
  std::string_view rest = line.substr(key + 5);
  rest = rest.substr(0, rest.find('*'));
  return std::string(trim_blanks(rest));
}

}  // namespace

std::u16string printer_name(const std::string& printer_info_file) {
  std::ifstream in(printer_info_file, std::ios::binary);
  std::string name;
  std::string line;
  while (std::getline(in, line))
    if (auto found = name_of_line(line)) name = *found;
  // One quote goes from each end, so quotes inside the name stay.
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  return platform::os::ansi_to_utf16(name).value_or(std::u16string());
}

}  // namespace printpreview
