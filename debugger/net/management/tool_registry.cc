#include "debugger/net/management/tool_registry.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/management/command_words.h"
#include "platform/os/settings/registry.h"

namespace dbgnet {

namespace {

using platform::os::RegistryKey;
using platform::os::RegistryResult;

constexpr const char* kClientKeys[] = {
    "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Client",
    "SOFTWARE\\Karnell\\COBOL\\AttachTool\\Client",
};
constexpr uint8_t kLocalMachineIndex = 3;
// How far below a "Client" key tools are looked for ("1\Extension\Win32|NAME|1"
// is three levels), and how many keys one walk reads at most.
constexpr int kDeepestToolKey = 4;
constexpr int kMostToolKeys = 4096;

// A text value as stored; false when it cannot be read. Empty for length 0.
bool read_text_value(const RegistryKey& key, const char* name, std::string& text) {
  uint32_t size = 0;
  if (platform::os::query_value(key, name, nullptr, nullptr, &size) != RegistryResult::kSuccess) return false;
  text.assign(size, '\0');
  if (size != 0 && platform::os::query_value(key, name, nullptr, text.data(), &size) != RegistryResult::kSuccess)
    return false;
  text.resize(size);
  return true;
}

void collect_programs(const RegistryKey& key, int depth, int& budget, std::vector<std::string>& programs) {
  std::string command;
  if (read_text_value(key, "Command", command)) {
    std::vector<std::string> words = split_command_line(command.c_str());
    if (!words.empty()) programs.push_back(words.front());
  }
  if (depth == kDeepestToolKey) return;
  std::string name;
  for (uint32_t i = 0; budget > 0 && platform::os::enum_key(key, i, name) == RegistryResult::kSuccess; ++i) {
    --budget;
    RegistryKey below;
    if (platform::os::open_key(key, name, platform::os::KeyAccess::kRead, below) == RegistryResult::kSuccess)
      collect_programs(below, depth + 1, budget, programs);
  }
}

char* owned_copy(const std::string& text) {
  const size_t length = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy) {
    std::memcpy(copy, text.data(), length);
    copy[length] = '\0';
  }
  return copy;
}

}  // namespace

bool is_tool_client_key(const std::string& subkey) {
  for (const char* client : kClientKeys) {
    const size_t n = std::strlen(client);
    if (subkey.size() > n + 1 && strncasecmp(subkey.c_str(), client, n) == 0 && subkey[n] == '\\') return true;
  }
  return false;
}

std::vector<std::string> registered_tool_programs() {
  std::vector<std::string> programs;
  RegistryKey machine = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  int budget = kMostToolKeys;
  for (const char* client : kClientKeys) {
    RegistryKey key;
    if (platform::os::open_key(machine, client, platform::os::KeyAccess::kRead, key) == RegistryResult::kSuccess)
      collect_programs(key, 0, budget, programs);
  }
  return programs;
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Manage_GetToolInfo(uint8_t root_index, const char* subkey, char** command,
                                         char** display_name) {
  if (root_index == 0) return 1;
  if (command) *command = nullptr;
  if (display_name) *display_name = nullptr;
  if (root_index != kLocalMachineIndex || !subkey || !is_tool_client_key(subkey)) return 1;
  RegistryKey machine = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  RegistryKey key;
  if (platform::os::open_key(machine, subkey, platform::os::KeyAccess::kRead, key) != RegistryResult::kSuccess)
    return 1;
  std::string command_text, name_text;
  if (!read_text_value(key, "Command", command_text) || !read_text_value(key, "DisplayName", name_text)) {
    record_net_error_code(ENOENT, "Manage_GetToolInfo", "RegQueryValueEx");
    return 2;
  }
  char* command_copy = command_text.empty() ? nullptr : owned_copy(command_text);
  char* name_copy = name_text.empty() ? nullptr : owned_copy(name_text);
  if ((!command_text.empty() && !command_copy) || (!name_text.empty() && !name_copy)) {
    std::free(command_copy);
    std::free(name_copy);
    record_net_error_code(ENOMEM, "Manage_GetToolInfo", "malloc");
    return kNetNoMemory;
  }
  if (command) *command = command_copy; else std::free(command_copy);
  if (display_name) *display_name = name_copy; else std::free(name_copy);
  return 0;
}
