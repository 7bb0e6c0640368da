// The input is a list of arguments, each ended by a NUL. The tokens must
// hold no blank and number at most 256, and the handle must be a
// descriptor number or none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "debugger/worker/worker_command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  std::string argument;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(argument);
      argument.clear();
    } else {
      argument += static_cast<char>(data[i]);
    }
  }
  arguments.push_back(argument);
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  const std::vector<std::string> tokens = dbgworker::command_tokens(static_cast<int>(argv.size()), argv.data());
  if (tokens.size() > 256) __builtin_trap();
  for (const std::string& token : tokens)
    if (token.empty() || token.find(' ') != std::string::npos) __builtin_trap();
  const std::optional<int> handle = dbgworker::socket_handle(tokens);
  if (handle && *handle < 0) __builtin_trap();
  return 0;
}
