// Service names: the port of a named TCP or UDP service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::net {

// The port of a TCP or UDP service, in host order: the system's services
// database, then the file COBPLAT_SERVICES_FILE names (lines "name
// port/protocol aliases...", '#' comments). Nothing with kSocketTypeNotFound.
std::optional<uint16_t> service_port(const std::string& name, const std::string& protocol, uint32_t* error);

}  // namespace platform::net
