#include "debugger/net/management/allowed_program.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/net/management/tool_registry.h"

namespace dbgnet {

namespace {

constexpr const char* kWorkerName = "dbgworker";

}  // namespace

std::string worker_program_path() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Manage_CreateProcess), &info) == 0 || !info.dli_fname) return kWorkerName;
  std::error_code error;
  std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
  if (error) library = info.dli_fname;
  return (library.parent_path() / kWorkerName).string();
}

std::optional<std::string> allowed_program(const std::string& first_word, admitted_programs admitted) {
  if (first_word.empty()) return std::nullopt;
  const std::string worker = worker_program_path();
  if (first_word == kWorkerName || first_word == worker) return worker;
  if (admitted == admitted_programs::worker) return std::nullopt;
  std::vector<std::string> tools = registered_tool_programs();
  if (std::find(tools.begin(), tools.end(), first_word) != tools.end()) return first_word;
  return std::nullopt;
}

}  // namespace dbgnet
