#include "web/services/command.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/processes/child_process.h"
#include "web/frame/entry_frame.h"
#include "web/services/messages.h"

namespace websub {
namespace {

constexpr const char* kShell = "/bin/sh";
constexpr size_t kLineCharacters = 1024;

size_t characters_of(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

// The command line up to its last non-blank byte.
std::string command_line_of(const WBSUB_WORK_AREA* work) {
  const char* field = work->WBSUB_COMMAND;
  size_t length = sizeof work->WBSUB_COMMAND;
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string(field, length);
}

int32_t system_work(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  std::string command = command_line_of(work);
  if (command.empty() || command[0] == '\0') return entry_failure(work, area, WBSUB_COMMAND_EMPTY);
  command.resize(std::strlen(command.c_str()));
  std::string line = "Specified system command is \"" + command + "\"";
  WBSUB_TRACE(work, line.c_str(), 3);
  if (WBSUB_RUN_COMMAND(work, command.c_str()) != 0) return entry_failure(work, area, WBSUB_COMMAND_NOT_STARTED);
  return 0;
}

}  // namespace

int32_t run_system_entry(WBSUB_WORK_AREA* work) { return run_entry(work, "WBSUB_SYSTEM", system_work); }

int32_t WBSUB_RUN_COMMAND(WBSUB_WORK_AREA* work, const char* command) {
  const WBSUB_INTERNAL_AREA* area = attached_area(work);
  std::string text = command;
  if (!(area && area->default_item_kind == '6')) {
    platform::os::CharsetConverter from_system("UTF-8", "CP932");
    auto converted = from_system.convert_all(text);
    if (!converted) return -1;
    text = *converted;
  }
  if (characters_of(text) + std::strlen(kShell) + 4 > kLineCharacters) return -1;
  if (!platform::os::run_detached_and_wait(kShell, {"-c", text})) {
    char trace[64];
    std::snprintf(trace, sizeof trace, "CreateProcess error: no = %u", platform::os::last_error());
    WBSUB_TRACE(work, trace, 99);
    return -1;
  }
  return 0;
}

}  // namespace websub
