/*
 * Sorts one host list entry into an address form or a resolvable name and hands the result to C
 * callers. Text with at least two colons and at most one dash is tried as IPv6 first, then the
 * IPv4 forms are tried, and what fits neither goes to the resolver as a name. Each form answers
 * with nothing when it does not fit, which lets the next one try. No state is kept between calls.
 */
#include "debugger/net/access/host_entry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "platform/net/address_lookup.h"

namespace dbgnet {

namespace {

struct character_counts {
  size_t colons = 0, dashes = 0, stars = 0;
};

// ':' '-' '*' counted over the entry's single-byte characters (a byte of a
// longer character of this side's code page is never one of them).
character_counts count_characters(const std::string& entry) {
  character_counts counts;
  uint16_t code_type = Manage_GetLocale();
  for (size_t i = 0; i < entry.size();) {
    size_t n = ReadingByteCheck(code_type, static_cast<uint8_t>(entry[i]));
    if (n == 1) {
      counts.colons += entry[i] == ':';
      counts.dashes += entry[i] == '-';
      counts.stars += entry[i] == '*';
    }
    i += n;
  }
  return counts;
}

// Expects at least two colons and at most one dash. Addresses are stored as the numeric text the
// lookup gives back, so different spellings of one address come out alike. The ends of a range
// keep the order in which they were written.
std::optional<host_entry> ipv6_form(const std::string& entry, const character_counts& counts) {
  host_entry found;
  if (counts.dashes == 1) {
    if (counts.stars != 0) return std::nullopt;
    size_t dash = entry.find('-');
    found.text1 = numeric_ipv6(entry.substr(0, dash));
    found.text2 = numeric_ipv6(entry.substr(dash + 1));
    if (found.text1.empty() || found.text2.empty()) return std::nullopt;
    found.kind = kHostIPv6Range;
    return found;
  }
  if (counts.stars == 0) {
    found.text1 = numeric_ipv6(entry);
    if (found.text1.empty()) return std::nullopt;
    found.kind = kHostIPv6;
    return found;
  }
  std::string ones = entry;
  // A star is no numeric address, so each is replaced by a digit just for the check: "fe80::*" is
  // tested as "fe80::1". The texts of the result stay empty, and a caller that matches the
  // wildcard needs the entry itself.
  std::replace(ones.begin(), ones.end(), '*', '1');
  if (numeric_ipv6(ones).empty()) return std::nullopt;
  found.kind = kHostIPv6Wildcard;
  return found;
}

// A decimal part: after leading zeros at most 9 digits, up to 255.
std::optional<uint32_t> decimal_part(const std::string& part) {
  if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  size_t first = part.find_first_not_of('0');
  // Nine digits fit 32 bits, so the conversion cannot overflow. Leading zeros do not count and do
  // not mean octal: "010" gives 10, and "000" gives 0.
  if (first != std::string::npos && part.size() - first > 9) return std::nullopt;
  uint32_t value = first == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(part.substr(first)));
  if (value > 255) return std::nullopt;
  return value;
}

// Parts split at '.', the fourth ending at a '-' that starts the second
// address; a final '.' ends the parts. Nothing for a part that is neither a
// number nor "*", or more than eight.
std::optional<std::vector<ipv4_part>> ipv4_parts(const std::string& entry, bool& ranged) {
  std::vector<ipv4_part> parts;
  ranged = false;
  size_t start = 0;
  for (;;) {
    char delimiter = parts.size() == 3 ? '-' : '.';
    size_t end = std::min(entry.find(delimiter, start), entry.size());
    if (parts.size() == 8) return std::nullopt;
    std::string part = entry.substr(start, end - start);
    if (part == "*") {
      parts.push_back(std::nullopt);
    } else if (std::optional<uint32_t> value = decimal_part(part)) {
      parts.push_back(*value);
    } else {
      return std::nullopt;
    }
    if (end == entry.size()) break;
    if (parts.size() == 4) ranged = true;
    start = end + 1;
    if (start == entry.size()) {
      if (delimiter == '.' && parts.size() == 3) break;  // "a.b.c."
      return std::nullopt;
    }
  }
  if (ranged && parts.size() != 8) return std::nullopt;
  return parts;
}

// The four parts from `from` on must be numbers, since a star has no value to read. 192, 168, 1,
// 10 give 0xC0A8010A, so comparing two results as integers orders the addresses.
uint32_t joined(const std::vector<ipv4_part>& parts, size_t from) {
  return *parts[from] << 24 | *parts[from + 1] << 16 | *parts[from + 2] << 8 | *parts[from + 3];
}

std::string dotted(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 255) + "." +
         std::to_string(address >> 8 & 255) + "." + std::to_string(address & 255);
}

std::optional<host_entry> ipv4_form(const std::string& entry) {
  bool ranged = false;
  std::optional<std::vector<ipv4_part>> parts = ipv4_parts(entry, ranged);
  if (!parts) return std::nullopt;
  // Stars are held as empty optionals, so counting nullopt counts them.
  size_t stars = std::count(parts->begin(), parts->end(), std::nullopt);
  host_entry found;
  if (stars == 0 && (parts->size() == 4 || parts->size() == 8)) {
    found.kind = parts->size() == 4 ? kHostIPv4 : kHostIPv4Range;
    found.address1 = joined(*parts, 0);
    found.text1 = dotted(found.address1);
    if (parts->size() == 8) {
      found.address2 = joined(*parts, 4);
      found.text2 = dotted(found.address2);
    }
    return found;
  }
  // "192.168.1." leaves the last octet open as a wildcard of three parts, while "192.168.1" is no
  // address form. Stars are accepted only among exactly four parts, so a range cannot hold one.
  bool three_and_dot = stars == 0 && parts->size() == 3 && entry.back() == '.';
  if ((stars > 0 && parts->size() == 4 && !ranged) || three_and_dot) {
    found.kind = kHostIPv4Wildcard;
    found.part_count = static_cast<int>(parts->size());
    std::copy(parts->begin(), parts->end(), found.parts.begin());
    return found;
  }
  return std::nullopt;
}

}  // namespace

std::string numeric_ipv6(const std::string& text) {
  platform::net::LookupResult found = platform::net::lookup_numeric(text, true);
  if (found.error != 0 || found.addresses.empty()) return {};
  return platform::net::numeric_text(found.addresses.front());
}

std::optional<host_entry> classify_host_entry(const std::string& entry) {
  if (entry.empty() || entry.size() > kLongestHostText) return std::nullopt;
  // Entries up to and including this length may be addresses; longer ones go straight to the
  // resolver.
  if (entry.size() <= kLongestAddressEntry) {
    character_counts counts = count_characters(entry);
    std::optional<host_entry> found;
    if (counts.colons >= 2 && counts.dashes <= 1) found = ipv6_form(entry, counts);
    if (!found) found = ipv4_form(entry);
    if (found) return found;
  }
  // The lookup only proves that the name is known. Its addresses are dropped and the name is kept,
  // so whoever matches the entry has to resolve it again.
  platform::net::LookupResult known = platform::net::lookup_host(entry, 0);
  if (known.error != 0 || known.addresses.empty()) return std::nullopt;
  host_entry name;
  name.kind = kHostName;
  name.text1 = entry;
  return name;
}

}  // namespace dbgnet

using namespace dbgnet;

namespace {

// A buffer given here must hold kLongestHostText + 1 bytes; a null one is skipped.
void copy_text(const std::string& text, char* out) {
  if (!out) return;
  size_t n = std::min(text.size(), kLongestHostText);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

// Returns 1 for a recognised entry and 0 otherwise, in which case no output is written. Each
// output pointer may be null. On success those that do not apply to the kind are set to 0 or an
// empty text, such as address2 for a single address.
DBGNET_EXPORT int16_t Socket_CheckHost(const char* entry, uint8_t* kind, uint32_t* address1, char* text1,
                                       uint32_t* address2, char* text2) {
  if (!entry) return 0;
  std::optional<host_entry> found = classify_host_entry(entry);
  if (!found) return 0;
  if (kind) *kind = found->kind;
  if (address1) *address1 = found->address1;
  if (address2) *address2 = found->address2;
  copy_text(found->text1, text1);
  copy_text(found->text2, text2);
  return 1;
}
