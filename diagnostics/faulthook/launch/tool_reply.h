// The remote debugging server's reply to a tool look-up (request 1284): a
// u16 status, then, for status 0, two counted texts (u32 length, bytes):
// the tool's display name there and its command template.
#pragma once

#include <cstdint>
#include <string>

#include "diagnostics/faulthook/launch/network_layer.h"

namespace faulthook {

inline constexpr size_t kDisplayNameBytes = 32;   // kept, never used
inline constexpr size_t kTemplateBytes = 5036;    // room of the command template

struct ToolReply {
  uint16_t status = 0;
  std::string display_name;      // at most kDisplayNameBytes - 1 bytes
  std::string command_template;  // up to its first NUL
};

// False when the reply cannot be read: too short, or a text longer than the
// template's room (refused before anything is read into it).
bool read_tool_reply(const NetworkLayer& layer, uint32_t reply, ToolReply& out);

}  // namespace faulthook
