#include "forms/platform/members/profile_text.h"

#include <strings.h>

namespace printplatform {
namespace {

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

// Calls `line` with each line's section, key and value (a section line
// with an empty key); stops when it answers false.
template <typename Line>
void each_line(std::string_view text, Line&& line) {
  std::string_view section;
  bool in_section = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (raw.empty() || raw[0] == ';') continue;
    if (raw[0] == '[') {
      const size_t close = raw.find(']');
      section = trimmed(raw.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      // A section without a name holds nothing anyone can ask for.
      in_section = !section.empty();
      if (in_section && !line(section, std::string_view(), std::string_view())) return;
      continue;
    }
    const size_t equals = raw.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    const std::string_view key = trimmed(raw.substr(0, equals));
    std::string_view value = trimmed(raw.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (!key.empty() && !line(section, key, value)) return;
  }
}

}  // namespace

std::vector<std::string> profile_sections(std::string_view text) {
  std::vector<std::string> sections;
  each_line(text, [&](std::string_view section, std::string_view key, std::string_view) {
    if (!key.empty()) return true;
    for (const std::string& known : sections) {
      if (same_name(known, section)) return true;
    }
    sections.emplace_back(section);
    return true;
  });
  return sections;
}

std::optional<std::vector<std::string>> profile_keys(std::string_view text, std::string_view section) {
  std::optional<std::vector<std::string>> keys;
  each_line(text, [&](std::string_view in, std::string_view key, std::string_view) {
    if (!same_name(in, section)) return true;
    if (!keys) keys.emplace();
    if (key.empty()) return true;
    for (const std::string& known : *keys) {
      if (same_name(known, key)) return true;
    }
    keys->emplace_back(key);
    return true;
  });
  return keys;
}

std::optional<std::string> profile_value(std::string_view text, std::string_view section, std::string_view key) {
  std::optional<std::string> value;
  each_line(text, [&](std::string_view in, std::string_view name, std::string_view found) {
    if (!name.empty() && same_name(in, section) && same_name(name, key)) {
      value = std::string(found);
      return false;
    }
    return true;
  });
  return value;
}

}  // namespace printplatform
