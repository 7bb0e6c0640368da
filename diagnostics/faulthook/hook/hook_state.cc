#include "diagnostics/faulthook/hook/hook_state.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "diagnostics/faulthook/fault_info_layout.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/message_language.h"

extern char** environ;

namespace faulthook {
namespace {

constexpr std::string_view kCodeTypeVariable = "@QDI_COMPCODETYPE=";

void read_program_path(StartContext& start) {
  char path[kProgramPathBytes + 1];
  ssize_t size = ::readlink("/proc/self/exe", path, kProgramPathBytes);
  start.program_path[0] = '\0';
  // A path that fills the whole buffer may have been cut.
  if (size <= 0 || static_cast<size_t>(size) >= kProgramPathBytes) return;
  start.program_path[0] = '"';
  std::memcpy(start.program_path + 1, path, static_cast<size_t>(size));
  start.program_path[size + 1] = '"';
  start.program_path[size + 2] = '\0';
}

}  // namespace

HookState& hook_state() {
  static HookState state;
  return state;
}

const std::string& own_folder() {
  static const std::string folder = [] {
    std::string found = platform::os::module_folder(reinterpret_cast<const void*>(&hook_state));
    if (found.size() >= 520) return std::string();
    return found;
  }();
  return folder;
}

void prepare_start(HookState& state) {
  read_program_path(state.start);
  state.start.japanese = platform::os::japanese_messages();
  prepare_service_road(state.start.service);
  state.start.service.ymk = RTSMode.code_set == 2;
  // The child gets an environment of its own: changing this process's
  // environment for it would race the other threads' getenv.
  state.environment_texts.clear();
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with(kCodeTypeVariable)) continue;
    state.environment_texts.emplace_back(*entry);
  }
  if (RTSMode.code_set == 2) state.environment_texts.emplace_back(std::string(kCodeTypeVariable) + "YMK");
  state.environment.clear();
  for (auto& text : state.environment_texts) state.environment.push_back(text.data());
  state.environment.push_back(nullptr);
  state.start.environment = state.environment.data();
}

}  // namespace faulthook
