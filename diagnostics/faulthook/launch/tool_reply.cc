#include "diagnostics/faulthook/launch/tool_reply.h"

#include <algorithm>
#include <cstring>

namespace faulthook {
namespace {

bool read_counted(const NetworkLayer& layer, uint32_t reply, std::string& text) {
  uint32_t length = 0;
  if (layer.read_number(reply, 4, &length) != 0 || length > kTemplateBytes) return false;
  text.assign(length, '\0');
  if (length != 0 && layer.read_packet(reply, length, text.data()) != 0) return false;
  text.resize(std::strlen(text.c_str()));
  return true;
}

}  // namespace

bool read_tool_reply(const NetworkLayer& layer, uint32_t reply, ToolReply& out) {
  if (layer.read_number(reply, 2, &out.status) != 0) return false;
  if (out.status != 0) return true;
  if (!read_counted(layer, reply, out.display_name) || !read_counted(layer, reply, out.command_template)) return false;
  out.display_name.resize(std::min(out.display_name.size(), kDisplayNameBytes - 1));
  return true;
}

}  // namespace faulthook
