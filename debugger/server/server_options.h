// The server's command line: -p port, -f (first free port), -s file [-e]
// (host list file, -e prints the lists), -h host (admit this host alone).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbgserver {

inline constexpr uint16_t kDefaultPort = 59998;

struct server_options {
  uint16_t port = kDefaultPort;
  bool first_free_port = false;
  std::optional<std::string> host_list_file;
  bool print_lists = false;
  std::optional<std::string> host;
};

struct parsed_options {
  std::optional<server_options> options;
  std::string message;  // why the options were refused, with its line end
};

// Decimal digits alone, after leading zeros at most 9.
std::optional<uint32_t> decimal_number(const std::string& text);

parsed_options parse_options(const std::vector<std::string>& arguments);

}  // namespace dbgserver
