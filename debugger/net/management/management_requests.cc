#include "debugger/net/management/management_requests.h"

#include <new>
#include <string>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/layer_state.h"
#include "debugger/net/management/packet_pair.h"
#include "debugger/net/management/worker_start.h"

namespace dbgnet {

namespace {

// A text of `length` bytes from the request, up to its first NUL.
bool read_text(uint32_t request, uint32_t length, std::string& text) {
  uint32_t seek = 0, size = 0;
  Packet_GetSeek(request, &seek);
  Packet_GetSize(request, &size);
  if (uint64_t{seek} + length > size) return false;
  text.resize(length);
  if (Packet_Read(request, length, text.data()) != 0) return false;
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  return true;
}

uint32_t body_size(uint32_t packet) {
  uint32_t size = 0;
  Packet_GetSize(packet, &size);
  return size;
}

management_answer platform_request(uint32_t request, uint32_t reply) {
  layer_state* state = layer();
  uint16_t platform = 0, byte_order = 0;
  if (!read_value(request, platform) || !read_value(request, byte_order)) return {kNetBadArgument, false};
  state->peer_platform = platform;
  state->peer_byte_order = byte_order;
  int16_t r = write_value(reply, uint16_t{0});
  if (r == 0) r = write_value(reply, kOwnPlatform);
  if (r == 0) r = write_value(reply, uint16_t{kOwnByteOrder});
  return {r, false};
}

management_answer code_type_request(uint32_t request, uint32_t reply) {
  layer_state* state = layer();
  uint16_t code_type = 0;
  if (!read_value(request, code_type)) return {kNetFailed, false};
  state->peer_code_type = code_type;
  uint16_t own = Manage_GetLocale();
  int16_t r = write_value(reply, own);
  state->own_code_type = own;
  return {r, false};
}

management_answer start_request(void* context, uint32_t socket, uint32_t request, uint32_t reply) {
  uint32_t command_length = 0;
  std::string command_line;
  if (!read_value(request, command_length) || !read_text(request, command_length, command_line))
    return {kNetBadArgument, false};
  int16_t status = 0;
  int gate = -1;
  std::string directory;
  bool has_directory = false;
  if (body_size(request) > uint64_t{command_length} + 4) {
    uint32_t directory_length = 0;
    has_directory = read_value(request, directory_length) && read_text(request, directory_length, directory);
    if (!has_directory) status = kNetBadArgument;
  }
  if (status == 0)
    status = start_connection_worker(context, socket, has_directory ? &directory : nullptr, command_line, gate);
  int16_t r = write_value(reply, status);
  return {r, r == 0, gate};
}

management_answer tool_request(uint32_t request, uint32_t reply) {
  uint8_t root_index = 0;
  std::string subkey;
  uint32_t seek = 0;
  if (Packet_Read(request, 1, &root_index) != 0 || Packet_GetSeek(request, &seek) != 0 ||
      !read_text(request, body_size(request) - seek, subkey))
    return {write_value(reply, int16_t{kNetBadArgument}), false};
  tool_registration tool = look_up_tool(root_index, subkey);
  int16_t r = write_value(reply, tool.status);
  if (r == 0 && tool.status == 0 && tool.found) {
    for (const std::string* text : {&tool.display_name, &tool.command}) {
      uint32_t length = static_cast<uint32_t>(text->size() + 1);
      if (r == 0) r = write_value(reply, length);
      if (r == 0) r = Packet_Write(reply, length, text->c_str());
    }
  }
  return {r, false};
}

}  // namespace

management_answer serve_management_request(void* context, uint32_t socket, uint32_t code, uint32_t request,
                                           uint32_t reply) {
  try {
    switch (code) {
      case kRequestPlatform: return platform_request(request, reply);
      case kRequestCodeType: return code_type_request(request, reply);
      case kRequestStartWorker: return start_request(context, socket, request, reply);
      case kRequestToolInfo: return tool_request(request, reply);
      default: return {};
    }
  } catch (const std::bad_alloc&) {
    // Only the texts of 1283 and 1284 are copied; the reply stays as it is.
    return {kNetNoMemory, false};
  }
}

}  // namespace dbgnet
