// The block of machine facts that opens every trace file: the computer,
// the socket layer, the program, memory and the local file systems.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ipcclient {

// What the library took at load for the block (nothing when the socket
// layer did not start or the local host did not resolve).
struct NetworkFacts {
  uint16_t version;       // major in the low byte, minor in the high byte
  std::string host_name;
  uint32_t address;       // network order
};
void set_network_facts(std::optional<NetworkFacts> facts);

// The whole block, as one text of at most 8,192 bytes.
std::string environment_block();

}  // namespace ipcclient
