/*
 * Turns an IPv6 text into eight 16-bit groups and orders two such sets. split_ipv6 cuts the text
 * at "::", has read_groups parse each side, and places the sides at the two ends of a zeroed
 * array.
 */
#include "debugger/net/access/ipv6_groups.h"

#include <arpa/inet.h>

#include <vector>

namespace dbgnet {

namespace {

// The value of a hexadecimal digit, or -1.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Groups of one side of "::", split at ':'; false for an empty or bad group.
bool read_groups(const std::string& text, std::vector<ipv6_group>& groups) {
  // An empty side is valid because "::1" has nothing before the gap.
  if (text.empty()) return true;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(':', start);
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    bool last = end == std::string::npos;
    if (last && part.find('.') != std::string::npos) {
      in_addr v4{};
      if (inet_pton(AF_INET, part.c_str(), &v4) != 1) return false;
      const auto* b = reinterpret_cast<const unsigned char*>(&v4);
      groups.push_back({false, static_cast<uint16_t>(b[0] << 8 | b[1])});
      groups.push_back({false, static_cast<uint16_t>(b[2] << 8 | b[3])});
      return true;
    }
    if (part == "*") {
      groups.push_back({true, 0});
    } else {
      // Four digits at most keep the value within 16 bits. An empty part comes from a stray colon,
      // as in "1:".
      if (part.empty() || part.size() > 4) return false;
      uint16_t value = 0;
      for (char c : part) {
        if (hex_value(c) < 0) return false;
        value = static_cast<uint16_t>(value << 4 | hex_value(c));
      }
      groups.push_back({false, value});
    }
    if (last) return true;
    start = end + 1;
  }
}

}  // namespace

std::optional<ipv6_groups> split_ipv6(const std::string& whole) {
  std::string text = whole.substr(0, whole.find('%'));
  size_t gap = text.find("::");
  std::vector<ipv6_group> head, tail;
  if (gap == std::string::npos) {
    if (!read_groups(text, head) || head.size() != 8) return std::nullopt;
  } else {
    // The search restarts one character on, so ":::" is refused as well as a second gap further
    // along.
    if (text.find("::", gap + 1) != std::string::npos) return std::nullopt;
    if (!read_groups(text.substr(0, gap), head) || !read_groups(text.substr(gap + 2), tail)) return std::nullopt;
    // The gap must stand for at least one group, so at most seven may be written out.
    if (head.size() + tail.size() > 7) return std::nullopt;
  }
  ipv6_groups groups{};
  for (size_t i = 0; i < head.size(); ++i) groups[i] = head[i];
  // The tail is set against the end: "fe80::1:2" fills group 0 from the head and groups 6 and 7
  // from the tail, leaving 1 to 5 zero.
  for (size_t i = 0; i < tail.size(); ++i) groups[8 - tail.size() + i] = tail[i];
  return groups;
}

// The first differing group decides, which gives the numeric order of the whole addresses.
int compare_ipv6(const ipv6_groups& a, const ipv6_groups& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].value != b[i].value) return a[i].value < b[i].value ? -1 : 1;
  }
  return 0;
}

}  // namespace dbgnet
