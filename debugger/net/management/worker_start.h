// What the serving side does behind requests 1283 and 1284: start the
// process that takes over the connection, and read a tool's registration.
// This library does not start processes or read tool registrations yet:
// every start is refused with 64 (recorded as a failed process creation)
// and every look-up finds no key (1).
#pragma once

#include <cstdint>
#include <string>

namespace dbgnet {

int16_t start_connection_worker(void* context, uint32_t socket, const std::string* directory,
                                const std::string& command_line_template);

struct tool_registration {
  int16_t status = 1;
  std::string display_name;
  std::string command;
  bool found = false;  // both values were read
};

tool_registration look_up_tool(uint8_t root_index, const std::string& subkey);

}  // namespace dbgnet
