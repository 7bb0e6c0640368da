// IPv6 address texts as eight groups, for comparing host list entries with a
// peer's address: the zone after '%' is dropped, "::" stands for as many zero
// groups as are missing, and a dotted IPv4 tail gives the last two groups.
// A group written "*" (a wildcard entry) is kept apart from the numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace dbgnet {

struct ipv6_group {
  bool star = false;
  uint16_t value = 0;
};

using ipv6_groups = std::array<ipv6_group, 8>;

// The eight groups, or nothing when the text is not an IPv6 form.
std::optional<ipv6_groups> split_ipv6(const std::string& text);

// -1, 0 or 1 as a is below, equal to or above b, group by group from the
// first (stars count as 0).
int compare_ipv6(const ipv6_groups& a, const ipv6_groups& b);

}  // namespace dbgnet
