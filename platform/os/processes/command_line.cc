#include "platform/os/processes/command_line.h"

#include <dlfcn.h>

#include <fstream>
#include <iterator>

#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

std::string read_command_line() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    std::string argument = raw.substr(start, end - start);
    if (!line.empty()) line += ' ';
    // An argument that holds double quotes came with its own quoting (a
    // program that keeps them, such as the fault hook starting the report
    // program): it is not quoted again.
    const bool quote = argument.find(' ') != std::string::npos && argument.find('"') == std::string::npos;
    line += quote ? "\"" + argument + "\"" : argument;
    start = end + 1;
  }
  return line;
}

}  // namespace

const std::string& process_command_line() {
  static const std::string* line = new std::string(read_command_line());
  // Tests present a command line of their choosing.
  if (auto presented = setting("COMMAND_LINE")) {
    static std::string* shown = new std::string();
    *shown = *presented;
    return *shown;
  }
  return *line;
}

void* main_module_handle() {
  static void* handle = dlopen(nullptr, RTLD_NOW);
  return handle;
}

}  // namespace platform::os
