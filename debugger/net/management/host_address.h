// The host address a client connects with: "host", "host:port",
// "[v6 address]", "[v6 address]:port" or a bare IPv6 address with 2 to 7
// colons. Leading blanks and tabs are skipped; characters are stepped as
// characters of the ANSI code page, so the second byte of a double-byte
// character never counts as ':', '[' or ']'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dbgnet {

struct host_address {
  std::string host;               // brackets kept for a bracketed address
  std::optional<uint64_t> port;   // as written (it may lie outside 0-65535)
};

host_address parse_host_address(const char* text);

}  // namespace dbgnet
