// What the serving side does behind requests 1283 and 1284: start the
// process that takes over the connection, and read a tool's registration.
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
