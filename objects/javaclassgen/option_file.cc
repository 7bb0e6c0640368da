#include "objects/javaclassgen/option_file.h"

#include <vector>

namespace javaclassgen {

namespace {

constexpr std::string_view kClassPathFlag = "-classpath ";

size_t skip_blanks(std::string_view text, size_t at) {
  while (at < text.size() && is_option_blank(text[at])) ++at;
  return at;
}

// The logical lines of the file: physical lines with their continuations
// joined, without a last one still going on at the end of the file.
std::vector<std::string> logical_lines(std::string_view contents, LeadByteTest lead_byte) {
  std::vector<std::string> lines;
  std::string pending;
  bool continued = false;
  while (!contents.empty()) {
    size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The last character other than blanks, stepping over whole characters
    // so that the second byte of a two-byte character is never taken for "\".
    size_t last = std::string_view::npos;
    for (size_t at = 0; at < line.size(); at += character_size(line, at, lead_byte)) {
      if (!is_option_blank(line[at])) last = at;
    }
    pending.append(line);
    continued = last != std::string_view::npos && line[last] == '\\' && character_size(line, last, lead_byte) == 1;
    if (continued) {
      pending[pending.size() - line.size() + last] = ' ';
      continue;
    }
    lines.push_back(std::move(pending));
    pending.clear();
  }
  return lines;
}

// After "Option", at least one blank, the keyword, blanks and "=": the
// offset of the value (blanks before it skipped), or npos.
size_t value_of(std::string_view line, std::string_view keyword) {
  size_t at = skip_blanks(line, 0);
  constexpr std::string_view kOption = "Option";
  if (line.substr(at, kOption.size()) != kOption) return std::string_view::npos;
  at += kOption.size();
  size_t after_blanks = skip_blanks(line, at);
  if (after_blanks == at || line.substr(after_blanks, keyword.size()) != keyword) return std::string_view::npos;
  at = skip_blanks(line, after_blanks + keyword.size());
  if (at >= line.size() || line[at] != '=') return std::string_view::npos;
  return skip_blanks(line, at + 1);
}

// A ClassPath value: one opening double quote skipped, every further one
// removed, trailing blanks cut.
std::string class_path_value(std::string_view value) {
  if (!value.empty() && value.front() == '"') value.remove_prefix(1);
  std::string path;
  for (char c : value) {
    if (c != '"') path += c;
  }
  while (!path.empty() && is_option_blank(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool is_option_blank(char c) { return c == ' ' || c == '\t'; }

std::string option_file_class_path(std::string_view contents, LeadByteTest lead_byte) {
  std::string option_text;
  for (const std::string& line : logical_lines(contents, lead_byte)) {
    if (!line.empty() && line.front() == '#') continue;
    std::string_view text = line;
    if (size_t at = value_of(text, "ClassPath"); at != std::string_view::npos) {
      option_text = class_path_value(text.substr(at));
    } else if (size_t options = value_of(text, "CommandOptions"); options != std::string_view::npos) {
      // Options without a class path give none and leave the earlier one.
      std::string found = class_path_option(text.substr(options), lead_byte);
      if (!found.empty()) option_text = std::move(found);
    }
  }
  return option_text;
}

std::string class_path_option(std::string_view options, LeadByteTest lead_byte) {
  std::string found;
  bool in_quotes = false;
  size_t at = 0;
  while (at < options.size()) {
    char c = options[at];
    bool option_start = at == 0 || is_option_blank(options[at - 1]);
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (!in_quotes && option_start && options.substr(at, kClassPathFlag.size()) == kClassPathFlag) {
      size_t start = skip_blanks(options, at + kClassPathFlag.size());
      size_t end;
      if (start < options.size() && options[start] == '"') {
        ++start;
        end = std::min(options.find('"', start), options.size());
        at = std::min(end + 1, options.size());
      } else {
        end = start;
        while (end < options.size() && !is_option_blank(options[end])) ++end;
        at = end;
      }
      std::string_view value = options.substr(start, end - start);
      if (!value.empty()) found = value;
      continue;
    }
    at += character_size(options, at, lead_byte);
  }
  return found;
}

}  // namespace javaclassgen
