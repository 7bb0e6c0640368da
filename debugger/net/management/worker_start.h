// What the serving side does behind requests 1283 and 1284: start the
// process that takes over the connection, and read a tool's registration.
#pragma once

#include <cstdint>
#include <string>

namespace dbgnet {

// The started process waits at a start gate (start_gate.h) whose write
// end, on a start that succeeded, goes to `gate_write_end` for the caller to
// release once its reply is sent (-1 otherwise).
int16_t start_connection_worker(void* context, uint32_t socket, const std::string* directory,
                                const std::string& command_line_template, int& gate_write_end);

struct tool_registration {
  int16_t status = 1;
  std::string display_name;
  std::string command;
  bool found = false;  // both values were read
};

tool_registration look_up_tool(uint8_t root_index, const std::string& subkey);

}  // namespace dbgnet
