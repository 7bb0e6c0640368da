// Whether a server admits a peer: its numeric address matched against the
// ALLOW and DENY lists, entry by entry, the first match ending the walk.
// The peer's reverse name is never asked for: the peer's own name server
// answers that question, so it would let a peer choose the name it matches.
#include <arpa/inet.h>

#include <algorithm>
#include <optional>
#include <string>

#include "debugger/net/access/host_entry.h"
#include "debugger/net/access/ipv6_groups.h"
#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "platform/net/address_lookup.h"

namespace dbgnet {

namespace {

// The peer's text parsed once for all the entries it is compared with. The ipv6 flag says which of
// ipv4 and groups applies; groups stays empty when split_ipv6 refuses the text, and then no
// comparison by groups succeeds.
struct peer_address {
  std::string text;
  bool ipv6 = false;
  uint32_t ipv4 = 0;  // first octet most significant
  std::optional<ipv6_groups> groups;
};

peer_address describe_peer(const std::string& text) {
  peer_address peer;
  peer.text = text;
  peer.ipv6 = text.find(':') != std::string::npos;
  if (peer.ipv6) {
    peer.groups = split_ipv6(text);
  } else {
    in_addr v4{};
    // Host byte order matches the addresses in host_entry, so ranges can be tested with plain
    // integer comparisons.
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) peer.ipv4 = ntohl(v4.s_addr);
  }
  return peer;
}

// Comparing groups instead of texts makes "2001:db8::1" equal to "2001:DB8:0::1".
bool ipv6_equal(const peer_address& peer, const std::string& text) {
  std::optional<ipv6_groups> groups = split_ipv6(text);
  return peer.groups && groups && compare_ipv6(*peer.groups, *groups) == 0;
}

bool ipv6_between(const peer_address& peer, const std::string& first, const std::string& last) {
  std::optional<ipv6_groups> low = split_ipv6(first), high = split_ipv6(last);
  if (!peer.groups || !low || !high) return false;
  // The ends may be written in either order, and both belong to the range.
  if (compare_ipv6(*low, *high) > 0) std::swap(low, high);
  return compare_ipv6(*low, *peer.groups) <= 0 && compare_ipv6(*peer.groups, *high) <= 0;
}

bool ipv6_wildcard(const peer_address& peer, const std::string& entry) {
  std::optional<ipv6_groups> groups = split_ipv6(entry);
  if (!peer.groups || !groups) return false;
  for (size_t i = 0; i < groups->size(); ++i) {
    // A star accepts any value in its own group only. In "2001:db8::*" the groups covered by "::"
    // must still be zero in the peer.
    if (!(*groups)[i].star && (*groups)[i].value != (*peer.groups)[i].value) return false;
  }
  return true;
}

bool ipv4_wildcard(const peer_address& peer, const host_entry& entry) {
  // Only the parts given are compared: "192.168.1." has three, so the last octet is free. Part 0
  // is the top byte, part 1 is found by shifting 16 bits.
  for (int i = 0; i < entry.part_count; ++i) {
    uint32_t part = peer.ipv4 >> (24 - 8 * i) & 255;
    if (entry.parts[i] && *entry.parts[i] != part) return false;
  }
  return true;
}

// A name entry matches when one of its addresses is the peer's.
bool name_matches(const peer_address& peer, const std::string& name) {
  // The name is resolved at each check, so the answer follows the resolver's current data. A
  // failed lookup counts as no match, in a DENY list too.
  platform::net::LookupResult found = platform::net::lookup_host(name, 0);
  if (found.error != 0) return false;
  for (const platform::net::StreamAddress& address : found.addresses) {
    std::string numeric = platform::net::numeric_text(address);
    if (platform::net::is_ipv4(address) ? !peer.ipv6 && numeric == peer.text : peer.ipv6 && ipv6_equal(peer, numeric))
      return true;
  }
  return false;
}

bool entry_matches(const peer_address& peer, const std::string& text) {
  // An entry spelled exactly like the peer matches without being classified, which spares a
  // lookup.
  if (text == peer.text) return true;
  std::optional<host_entry> entry = classify_host_entry(text);
  if (!entry) return false;
  switch (entry->kind) {
    case kHostIPv4: return !peer.ipv6 && peer.text == entry->text1;
    case kHostName: return name_matches(peer, entry->text1);
    case kHostIPv4Range:
      return !peer.ipv6 && std::min(entry->address1, entry->address2) <= peer.ipv4 &&
             peer.ipv4 <= std::max(entry->address1, entry->address2);
    case kHostIPv4Wildcard: return !peer.ipv6 && ipv4_wildcard(peer, *entry);
    case kHostIPv6: return peer.ipv6 && ipv6_equal(peer, entry->text1);
    case kHostIPv6Range: return peer.ipv6 && ipv6_between(peer, entry->text1, entry->text2);
    // The entry's own text is passed because classification leaves the texts of an IPv6 wildcard
    // empty.
    case kHostIPv6Wildcard: return peer.ipv6 && ipv6_wildcard(peer, text);
    default: return false;
  }
}

// Null entries are skipped. The walk stops at the first match, so names further down are not
// resolved.
bool list_matches(const peer_address& peer, char** entries, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (entries[i] && entry_matches(peer, entries[i])) return true;
  }
  return false;
}

}  // namespace

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Manage_SafetyHost(const char* peer_text, host_list* list, uint8_t* allowed) {
  if (!peer_text || !list || !allowed) return 1;
  // This comes before any matching, so allow_all also overrides deny_all and the DENY entries.
  if (list->allow_all) {
    *allowed = 1;
    return 0;
  }
  peer_address peer = describe_peer(peer_text);
  if (list_matches(peer, list->allow, list->allow_count)) {
    *allowed = 1;
  } else if (list->deny_all || list_matches(peer, list->deny, list->deny_count)) {
    *allowed = 0;
  } else {
    // A list that names whom it admits admits no one else.
    *allowed = list->allow_count == 0;
  }
  return 0;
}

// Decides for the peer of a connected socket. If its address cannot be obtained the result is 1
// and *allowed is not written.
DBGNET_EXPORT int16_t Manage_Safety(uint32_t socket, host_list* list, uint8_t* allowed) {
  char* text = nullptr;
  if (Socket_GetPeerName(socket, nullptr, &text) != 0) return 1;
  return Manage_SafetyHost(text, list, allowed);
}
