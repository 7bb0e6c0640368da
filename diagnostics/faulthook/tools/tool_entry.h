// What to start for a failing process and how long to wait for it: a tool
// registered under the local machine's settings, or one of the built-in
// tools (the error report program ZIVE and the debugger front end).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diagnostics/faulthook/store/machine_key.h"

namespace faulthook {

inline constexpr char kErrorReportName[] = "COBOL ERROR REPORT";

struct ToolEntry {
  std::string name;  // upper case
  std::string server;
  std::string display_name;
  std::string command_template;
  std::string arguments;
  std::string account;
  std::string desktop;
  uint32_t service_flag = 0;
  uint32_t response_time = 0;  // ms
  uint32_t interval_time = 0;  // ms, 0 = give up after the first wait
  uint32_t terminate_time = 0;
  uint32_t create = 0;
  uint32_t show_window = 0;
  uint32_t raise_exception = 0;
  // The tool reads its command line as one text with its double quotes (the
  // report program): its words keep them (see build_tool_command).
  bool keeps_quotes = false;
};

enum class EntryUse { kJustInTime, kAttach };

// Fills `entry` for `tool` (upper case); false when no such tool exists.
// `folder` is the hook's own folder, where the built-in tools live.
bool load_tool_entry(EntryUse use, std::string_view server, std::string_view tool, std::string_view arguments,
                     const std::string& folder, ToolEntry& entry);

// The local key of the tool, below the local-machine root.
std::string tool_key_path(EntryUse use, std::string_view tool);

// The base key of the local settings ("Default32", "InterfaceCode32").
inline constexpr char kLocalKey[] = "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Local";

// A number of the local key, or `fallback` when it is missing.
uint32_t local_number(std::string_view name, uint32_t fallback);

// A text of the local key, empty when missing.
std::string local_text(std::string_view name);

// The key of the attaching service ("Pipe32", "BusyTime"), shared by the
// just-in-time start and Attach.
inline constexpr char kServiceKey[] = "SOFTWARE\\Karnell\\COBOL\\AttachTool\\Local";

}  // namespace faulthook
