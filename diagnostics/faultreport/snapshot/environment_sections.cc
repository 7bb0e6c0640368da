#include "diagnostics/faultreport/snapshot/environment_sections.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "diagnostics/faultreport/report/report_date.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/debuggee_access.h"
#include "diagnostics/faultreport/snapshot/process_texts.h"
#include "platform/os/time/local_time.h"

namespace faultreport {
namespace {

inline constexpr size_t kMostProcesses = 1024;
inline constexpr char kPasswordMask[] = "********";
inline constexpr std::string_view kDbginfEntry = "@SNAP_DBGINFLIB=";

std::string read_link(const std::string& path) {
  char buffer[4096];
  ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

std::string first_line(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Bytes outside printable ASCII shown as '?', so that a name taken from
// the system keeps the report valid UTF-8.
std::string printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) c = '?';
  }
  return out;
}

std::string os_pretty_name() {
  std::ifstream file("/etc/os-release");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

bool starts_with_any_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The stack limit of the process (its soft value from procfs), 0 unknown.
uint64_t stack_limit(uint32_t process_id) {
  std::ifstream file("/proc/" + std::to_string(process_id) + "/limits");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("Max stack size", 0) != 0) continue;
    unsigned long long value = 0;
    if (std::sscanf(line.c_str() + 14, " %llu", &value) == 1) return value;
    return 0;  // "unlimited"
  }
  return 0;
}

// The size of the process's heap mapping, 0 when it has none.
uint64_t heap_size(uint32_t process_id) {
  std::ifstream file("/proc/" + std::to_string(process_id) + "/maps");
  std::string line;
  while (std::getline(file, line)) {
    if (line.size() < 6 || line.compare(line.size() - 6, 6, "[heap]") != 0) continue;
    unsigned long long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx", &start, &end) == 2) return end - start;
  }
  return 0;
}

void write_module_time(const LoadedModule& module) {
  struct stat info {};
  platform::os::LocalTime when{};
  std::string path = module.folder + module.file_name;
  if (stat(path.c_str(), &info) != 0 || !local_time_of(info.st_mtime, when)) return;
  ReportDateTime text = format_report_date_time(when, report_state().language);
  append_report_text("                         %s(%s)\r\n", text.date.c_str(), text.time.c_str());
}

}  // namespace

std::string valid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool whole = length != 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole && length == 2 && lead < 0xC2) whole = false;
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    bool control = length == 1 && (lead < 0x20 || lead == 0x7F);
    out += control ? std::string("?") : std::string(text.substr(i, length));
    i += length;
  }
  return out;
}

std::vector<ProcessEntry> list_processes() {
  std::vector<uint32_t> ids;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      unsigned long id = std::strtoul(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0' && id != 0) ids.push_back(static_cast<uint32_t>(id));
    }
    closedir(proc);
  }
  std::sort(ids.begin(), ids.end());
  std::vector<ProcessEntry> list;
  for (uint32_t id : ids) {
    if (list.size() == kMostProcesses) break;
    std::string base = "/proc/" + std::to_string(id);
    std::string name = read_link(base + "/exe");
    if (!name.empty()) {
      // A deleted executable shows as "<path> (deleted)": the file name is before it.
      constexpr std::string_view kDeleted = " (deleted)";
      if (name.size() > kDeleted.size() && name.compare(name.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
        name.resize(name.size() - kDeleted.size());
      name = name.substr(name.rfind('/') + 1);
    } else {
      name = first_line(base + "/comm");
      if (name.empty()) continue;  // ended during the scan
    }
    list.push_back({id, valid_utf8(name)});
  }
  return list;
}

std::string masked_environment_entry(std::string_view entry) {
  // The keyword ends at the first '=', blank or tab (a leading '=' is part
  // of the name, as in "=C:"); leading blanks of a file line are kept.
  size_t from = entry.find_first_not_of(" \t");
  if (from == std::string_view::npos) return valid_utf8(entry);
  size_t end = entry.find_first_of("= \t", entry[from] == '=' ? from + 1 : from);
  if (end == std::string_view::npos) return valid_utf8(entry);
  std::string upper(entry.substr(from, end - from));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Passwords, and the tokens and keys of today's services (GITHUB_TOKEN,
  // AWS_SECRET_ACCESS_KEY, OPENAI_API_KEY): a report is kept and passed on.
  constexpr std::string_view kSecretWords[] = {"PASSWORD", "PASSWD",     "PWD",     "SECRET",     "TOKEN",
                                               "CREDENTIAL", "API_KEY", "APIKEY", "ACCESS_KEY", "PRIVATE_KEY"};
  bool secret = false;
  for (std::string_view word : kSecretWords) secret = secret || upper.find(word) != std::string::npos;
  if (upper == "PWD" || upper == "OLDPWD") secret = false;  // the working folder is no secret
  if (!secret) return valid_utf8(entry);
  return valid_utf8(entry.substr(0, end + 1)) + kPasswordMask;
}

int32_t write_system_information() {
  append_report_text("\r\n<<System Information>>\r\n");
  std::string computer = platform::os::computer_name();
  append_report_text("  Computer Name   : %s\r\n", computer.empty() ? "UNKNOWN" : printable(computer).c_str());
  passwd entry {};
  passwd* found = nullptr;
  char buffer[4096];
  bool named = getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr;
  append_report_text("  User Name       : %s\r\n", named ? printable(entry.pw_name).c_str() : "UNKNOWN");
  std::string pretty = os_pretty_name();
  append_report_text("  Windows Version : %s\r\n", pretty.empty() ? "Linux" : valid_utf8(pretty).c_str());
  utsname names {};
  if (uname(&names) == 0) append_report_text("  Version Number  : %s\r\n", printable(names.release).c_str());
  return 0;
}

int32_t write_command_line_and_environment() {
  append_report_text("\r\n<<Command Line>>\r\n");
  if (const std::string* line = attached_command_line()) {
    append_report_text("  %s\r\n", valid_utf8(*line).c_str());
  } else {
    append_report_text("[Could not get the command line.]\r\n");
  }
  if (report_state().detail_level == 0) return 0;
  append_report_text("\r\n<<Environment Variable>>\r\n");
  const std::string* block = attached_environment();
  if (block == nullptr) {
    append_report_text("[Could not get the environment variable information.]\r\n");
    return 0;
  }
  for_each_environment_entry(*block, [](std::string_view entry) {
    if (!starts_with_any_case(entry, kDbginfEntry)) append_report_text("  %s\r\n", masked_environment_entry(entry).c_str());
    return false;
  });
  return 0;
}

int32_t write_stack_heap_information() {
  uint32_t process_id = report_state().process_id;
  append_report_text("\r\n<<STACK/HEAP Information>>\r\n  Stack : %016" PRIX64 "\r\n  Heap  : %016" PRIX64 "\r\n",
                     stack_limit(process_id), heap_size(process_id));
  return 0;
}

int32_t write_task_list_section() {
  append_report_text("\r\n<<Task List>>\r\n");
  std::vector<ProcessEntry> list = list_processes();
  if (list.empty()) append_report_text("[Could not get the task list.]\r\n");
  for (const ProcessEntry& process : list) append_report_text("  %8X %s\r\n", process.id, process.name.c_str());
  return 0;
}

void print_task_list() {
  std::vector<ProcessEntry> list = list_processes();
  std::printf("  PID     Application\n\n");
  if (list.empty()) std::printf("[Could not get the task list.]\n");
  for (const ProcessEntry& process : list) std::printf("  %8X %s\n", process.id, process.name.c_str());
  std::fflush(stdout);
}

int32_t write_module_list() {
  append_report_text("\r\n<<Module List>>\r\n");
  for (const LoadedModule& module : list_loaded_modules()) {
    append_report_text("  %016" PRIX64 " - %016" PRIX64 "  %s%s\r\n", module.start, module.end,
                       valid_utf8(module.folder).c_str(), valid_utf8(module.file_name).c_str());
    if (!module.folder.empty()) write_module_time(module);
  }
  return 0;
}

}  // namespace faultreport
