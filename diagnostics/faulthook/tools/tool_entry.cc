/*
 * Turns a tool name into the command, account, window settings and waiting times for a start. A
 * named server decides first and yields a fixed template with times from the server key. Otherwise
 * the tool's registered key is used if the store passes its check and the key has both a command
 * and a display name; failing that, the built-in tools are tried by name. Attach takes the same
 * path with its keys below AttachTool.
 */
#include "diagnostics/faulthook/tools/tool_entry.h"

#include "diagnostics/faulthook/store/machine_key.h"
#include "diagnostics/faulthook/tools/trusted_store.h"

namespace faulthook {
namespace {

using platform::os::RegistryKey;

constexpr char kServerKey[] = "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Server\\1";
constexpr char kDebuggerArguments[] = " -p %lu -v %lu %s %s";

// Only the first match is changed, which is the one in the fixed part of the path, so a tool name
// holding the same word stays as it is.
std::string for_use(EntryUse use, std::string text) {
  if (use != EntryUse::kAttach) return text;
  constexpr std::string_view from = "JustinTimeDebug";
  if (size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), "AttachTool");
  return text;
}

std::string read_text(const RegistryKey& key, std::string_view name, size_t capacity) {
  std::string text;
  read_key_text(key, name, capacity, text);
  return text;
}

bool read_number(const RegistryKey& key, std::string_view name, uint32_t& value) {
  return read_key_number(key, name, value);
}

void read_times(const RegistryKey& key, ToolEntry& entry) {
  read_number(key, "ResponseTime", entry.response_time);
  read_number(key, "IntervalTime", entry.interval_time);
  read_number(key, "TerminateTime", entry.terminate_time);
}

bool built_in_entry(EntryUse use, std::string_view tool, const std::string& folder, ToolEntry& entry) {
  if (tool == "ZIVE") {
    entry.display_name = kErrorReportName;
    // The folder is put in front as it stands, so it must end with a slash; the quotes keep a
    // folder with blanks in one word.
    entry.command_template = "\"" + folder + "faultreport\"" +
                             (use == EntryUse::kAttach ? " -p %lu -e %lu -!a %s" : " -p %lu -e %lu %s");
    entry.response_time = 5000;
    entry.interval_time = 1000;
    entry.terminate_time = 30000;
    entry.create = 8;
    entry.raise_exception = 1;
    entry.keeps_quotes = true;
    return true;
  }
  if (tool != "TEST" && tool != "SVCTEST" && tool != "NOSVCTEST") return false;
  entry.display_name = "COBOL DEBUGGER";
  entry.command_template = "\"" + folder + "dbgfront\"" + kDebuggerArguments;
  // TEST and SVCTEST share this account text; the service flag below sets them apart.
  if (tool != "NOSVCTEST") entry.account = "|||";
  entry.desktop = "WinSta0\\Default";
  entry.service_flag = tool == "SVCTEST" ? 1 : 0;
  entry.response_time = 300000;
  entry.create = 16;
  entry.show_window = 10;
  return true;
}

}  // namespace

// For Attach and ZIVE this gives SOFTWARE\Karnell\COBOL\AttachTool\Local\1\Extension\Win32|ZIVE|.
std::string tool_key_path(EntryUse use, std::string_view tool) {
  return for_use(use, std::string(kLocalKey) + "\\1\\Extension\\Win32|" + std::string(tool) + "|");
}

uint32_t local_number(std::string_view name, uint32_t fallback) { return key_number(kLocalKey, name, fallback); }

std::string local_text(std::string_view name) { return key_text(kLocalKey, name, 5200); }

bool load_tool_entry(EntryUse use, std::string_view server, std::string_view tool, std::string_view arguments,
                     const std::string& folder, ToolEntry& entry) {
  // The entry is cleared before the arguments are read, so server, tool, arguments and folder must
  // not refer to texts inside it.
  entry = ToolEntry{};
  if (tool.empty()) return false;
  entry.name = std::string(tool);
  entry.arguments = std::string(arguments);
  if (!server.empty()) {
    entry.server = std::string(server);
    entry.command_template =
        for_use(use, "software\\Karnell\\COBOL\\JustinTimeDebug\\Client\\%d\\Extension\\%s|%s|%d|");
    // Set before the server key is read, so that a stored time can replace it.
    entry.response_time = 300000;
    RegistryKey key;
    if (open_machine_key(for_use(use, kServerKey), key)) read_times(key, entry);
    return true;
  }
  RegistryKey key;
  std::string command;
  std::string display;
  if (machine_store_trusted() && open_machine_key(tool_key_path(use, tool), key)) {
    command = read_text(key, "Command", 5200);
    display = read_text(key, "DisplayName", 520);
  }
  // A store that fails the check leaves both texts empty and lands here too. A key with both texts
  // wins over a built-in tool of the same name.
  if (command.empty() || display.empty()) return built_in_entry(use, tool, folder, entry);
  entry.command_template = command;
  entry.display_name = display;
  entry.account = read_text(key, "Account", 520);
  entry.desktop = read_text(key, "Desktop", 520);
  read_times(key, entry);
  read_number(key, "Create", entry.create);
  read_number(key, "ShowWindow", entry.show_window);
  read_number(key, "RaiseException", entry.raise_exception);
  return true;
}

}  // namespace faulthook
