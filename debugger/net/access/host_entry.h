// A host list entry as Socket_CheckHost classifies it: an IPv4 or IPv6
// address, range or wildcard, or a name the resolver knows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dbgnet {

// The part of an IPv4 wildcard: a number, or a star (nothing).
using ipv4_part = std::optional<uint32_t>;

struct host_entry {
  uint8_t kind = 0;
  uint32_t address1 = 0, address2 = 0;  // first octet most significant
  std::string text1, text2;
  std::array<ipv4_part, 4> parts{};     // kind 3: the parts given (three or four)
  int part_count = 0;
};

// Entries this long or longer are tried as host names only.
inline constexpr size_t kLongestAddressEntry = 262;
// Most characters of a text Socket_CheckHost writes (its buffers hold one more).
inline constexpr size_t kLongestHostText = 1024;

// The entry's kind, or nothing when it is no address form and no known name.
std::optional<host_entry> classify_host_entry(const std::string& entry);

// The numeric text of an IPv6 address (zone kept), or empty.
std::string numeric_ipv6(const std::string& text);

}  // namespace dbgnet
