#include "debugger/net/management/host_address.h"

#include <vector>

#include "platform/os/codepages/lead_bytes.h"

namespace dbgnet {

namespace {

// The positions of the text's characters (the first byte of each).
std::vector<size_t> character_starts(const std::string& text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    bool double_byte = platform::os::ansi_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    i += double_byte ? 2 : 1;
  }
  return starts;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of a digit text; a value beyond any port saturates.
uint64_t digits_value(const std::string& text) {
  uint64_t value = 0;
  for (char c : text) value = value > 0xFFFFFFFFull ? value : value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

size_t significant_digits(const std::string& digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? 0 : digits.size() - first;
}

std::optional<host_address> ipv6_form(const std::string& text, const std::vector<size_t>& starts) {
  size_t colons = 0, opens = 0, closes = 0;
  size_t close_at = std::string::npos;
  for (size_t at : starts) {
    char c = text[at];
    if (c == ':') ++colons;
    if (c == '[') ++opens;
    if (c == ']') {
      ++closes;
      close_at = at;
    }
  }
  if (colons < 2) return std::nullopt;
  if (opens == 0 && closes == 0) {
    if (colons > 7) return std::nullopt;
    return host_address{text, std::nullopt};
  }
  if (opens != 1 || closes != 1 || text[0] != '[' || close_at < 1) return std::nullopt;
  std::string address = text.substr(0, close_at + 1);
  std::string after = text.substr(close_at + 1);
  if (after.empty()) {
    if (colons > 7) return std::nullopt;
    return host_address{address, std::nullopt};
  }
  if (after[0] != ':') return std::nullopt;
  std::string digits = after.substr(1);
  if (!all_digits(digits) || significant_digits(digits) > 9 || colons > 8) return std::nullopt;
  return host_address{address, digits_value(digits)};
}

}  // namespace

host_address parse_host_address(const char* text) {
  std::string given = text ? text : "";
  size_t skip = given.find_first_not_of(" \t");
  given.erase(0, skip == std::string::npos ? given.size() : skip);
  std::vector<size_t> starts = character_starts(given);
  if (auto v6 = ipv6_form(given, starts)) return *v6;
  size_t last_colon = std::string::npos;
  for (size_t at : starts)
    if (given[at] == ':') last_colon = at;
  if (last_colon != std::string::npos) {
    std::string digits = given.substr(last_colon + 1);
    if (all_digits(digits)) return host_address{given.substr(0, last_colon), digits_value(digits)};
  }
  return host_address{given, std::nullopt};
}

}  // namespace dbgnet
