// The setting text up to the first NUL, the rest as a command template.
#include <cstddef>
#include <cstdint>
#include <string>

#include "diagnostics/faulthook/launch/tool_command.h"
#include "diagnostics/faulthook/setting/jit_setting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string setting_text = input.substr(0, split);
  std::string pattern = split == std::string::npos ? input : input.substr(split + 1);
  faulthook::JitSetting setting = faulthook::parse_jit_setting(setting_text);
  static faulthook::ToolCommand command;
  std::string path = "\"/opt/app\"";
  faulthook::CommandValues values{4294967295u, 3, setting.arguments.c_str(), path.c_str()};
  if (faulthook::build_tool_command(pattern.c_str(), values, command)) {
    for (size_t i = 0; i < command.count; ++i) {
      if (command.argv[i] == nullptr) __builtin_trap();
    }
  }
  return 0;
}
