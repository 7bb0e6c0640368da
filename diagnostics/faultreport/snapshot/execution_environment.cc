/*
 * Prints the run-time version, modes and names taken from the fault hook's data, then at detail
 * level 2 copies initialization files into the report. The credentials of the failed process are
 * read once from procfs and handed down to write_file_lines, which tests them before it opens a
 * file. The further files come from the attached environment block, looked up by fixed prefixes.
 * At detail level 0 the section writes nothing at all.
 */
#include "diagnostics/faultreport/snapshot/execution_environment.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "diagnostics/faultreport/report/report_names.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/debuggee_access.h"
#include "diagnostics/faultreport/snapshot/environment_sections.h"
#include "diagnostics/faultreport/snapshot/process_texts.h"

namespace faultreport {
namespace {

// The most characters of a file line taken at once. A longer line continues in the next piece and
// becomes another report line with its own indent: 2,000 characters come out as 1,039 and 961.
inline constexpr size_t kLinePiece = 1039;

struct NamedFile {
  const char* prefix;
  const char* line;
};

// Each prefix keeps its '=', so a longer variable name with the same beginning does not match. The
// second text is used directly as a format and must hold exactly one %s.
constexpr NamedFile kNamedFiles[] = {
    {"@ZEV_ENTRYFILE=", "  @ZEV_ENTRYFILE : %s\r\n"},
    {"@ZEV_CIINF=", "  @ZEV_CIINF : %s\r\n"},
    {"@ODBC_Inf=", "  @ODBC_Inf : %s\r\n"},
    {"@ZEV_PrintInfoFile=", "  @ZEV_PrintInfoFile : %s\r\n"},
};

// Blanks go first so that a quote can be recognized at the front; blanks inside the quotes stay. A
// closing quote is dropped only after an opening one was, so a value ending in a quote but not
// starting with one keeps it.
std::string trimmed(std::string_view text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t");
  std::string_view value = text.substr(start, end - start + 1);
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  }
  return std::string(value);
}

const char* code_set_name(int32_t code_set) {
  switch (code_set) {
    case 0: return report_state().language == kLanguageJapanese ? "ShiftJIS" : "ASCII";
    case 1: return "Unicode";
    case 2: return "YMK";
    default: return "UNKNOWN";
  }
}

const char* thread_mode_name(int32_t mode) {
  return mode == 0 ? "SINGLE THREAD" : mode == 1 ? "MULTITHREAD" : "UNKNOWN";
}

// Keeps two cases apart: UNKNOWN when the name was not obtained, NONE when it was obtained but is
// empty.
void write_hook_name(const char* head, bool read, const std::string& name) {
  if (!read) {
    append_report_text("%sUNKNOWN\r\n", head);
  } else if (name.empty()) {
    append_report_text("%sNONE\r\n", head);
  } else {
    append_report_text("%s%s\r\n", head, valid_utf8(name).c_str());
  }
}

void write_initialization_files(const std::string& file_name, const ProcessCredentials& who) {
  const ReportState& state = report_state();
  if (!file_name.empty()) write_file_lines(file_name, who);
  // Without an environment block only the file named by the hook is copied.
  const std::string* block = attached_environment();
  if (block == nullptr) return;
  for (const NamedFile& named : kNamedFiles) {
    std::string value = find_environment_value(*block, named.prefix);
    if (value.empty()) continue;
    // The value is resolved against the application folder, and used as it stands when that yields
    // nothing.
    std::string path = absolute_folder(value, state.application_folder);
    if (path.empty()) path = value;
    append_report_text("\r\n");
    append_report_text(named.line, valid_utf8(path).c_str());
    write_file_lines(path, who);
  }
}

}  // namespace

// Takes the second number of the Uid and Gid lines, the effective id: "Uid: 1000 0 0 0" gives uid
// 0. The effective group joins the supplementary ones, so readable_by needs a single search. If
// the status file cannot be opened, the loop never runs and `known` stays false, which makes
// readable_by refuse every path.
ProcessCredentials process_credentials(uint32_t process_id) {
  ProcessCredentials who;
  std::ifstream status("/proc/" + std::to_string(process_id) + "/status");
  std::string line;
  bool uid = false, gid = false;
  while (std::getline(status, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    uint32_t real = 0, effective = 0;
    if (key == "Uid:" && (words >> real >> effective)) {
      who.uid = effective;
      uid = true;
    } else if (key == "Gid:" && (words >> real >> effective)) {
      who.groups.push_back(effective);
      gid = true;
    } else if (key == "Groups:") {
      for (uint32_t group = 0; words >> group;) who.groups.push_back(group);
    }
  }
  who.known = uid && gid;
  return who;
}

bool readable_by(const std::string& path, const ProcessCredentials& who) {
  if (!who.known) return false;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  if (who.uid == 0) return true;
  // The first matching class decides alone, as in the kernel's mode check. With mode 0604 a member
  // of the file's group is refused although others may read, so these tests must stay in the order
  // owner, group, others.
  if (info.st_uid == who.uid) return (info.st_mode & S_IRUSR) != 0;
  if (std::find(who.groups.begin(), who.groups.end(), info.st_gid) != who.groups.end())
    return (info.st_mode & S_IRGRP) != 0;
  return (info.st_mode & S_IROTH) != 0;
}

std::string find_environment_value(std::string_view block, std::string_view prefix) {
  // A setting ("@ZEV_CIINF=") may have been set under its shell spelling
  // ("ZEV_CIINF="); the "@" form wins.
  std::string_view shell = prefix.size() > 2 && prefix[0] == '@' ? prefix.substr(1) : std::string_view();
  std::string value;
  bool found = false;
  for_each_environment_entry(block, [&](std::string_view entry) {
    auto starts = [&](std::string_view head) {
      return !head.empty() && entry.size() >= head.size() && strncasecmp(entry.data(), head.data(), head.size()) == 0;
    };
    bool own = starts(prefix);
    // The first shell spelling is kept provisionally and later ones are ignored, but the scan goes
    // on because an "@" entry may still follow and replace it. "ZEV_CIINF=a" followed by
    // "@ZEV_CIINF=b" therefore gives "b".
    if (!own && (found || !starts(shell))) return false;
    value = trimmed(entry.substr(entry.rfind('=') + 1));
    found = true;
    return own;
  });
  return value;
}

void write_file_lines(const std::string& path, const ProcessCredentials& who) {
  // Opened without following a link planted in place of the last part,
  // and only when the failed process itself could have read it.
  int fd = readable_by(path, who) ? open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1;
  FILE* file = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (file == nullptr) {
    // fdopen takes over the descriptor only when it succeeds; after a failure it is still open and
    // must be closed here. A refused, missing or linked file ends with the same notice.
    if (fd >= 0) close(fd);
    append_report_text("    [Could not find the file.]\r\n");
    return;
  }
  bool first = true;
  char piece[kLinePiece + 1];
  while (std::fgets(piece, sizeof piece, file) != nullptr) {
    std::string_view line(piece);
    // A UTF-8 byte order mark can stand only at the start of the file, so later pieces are not
    // tested for it.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.remove_prefix(3);
    first = false;
    // The line feed has to go first, since the carriage return of a CRLF ending is last only after
    // that.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    append_report_text("    %s\r\n", masked_environment_entry(line).c_str());
  }
  // The error flag must be read before fclose, which ends the stream's life. It separates a read
  // that broke off from a normal end of file.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  append_report_text(failed ? "    [Could not get the content of the file.]\r\n" : "    [EOF]\r\n");
}

int32_t write_execution_environment() {
  const ReportState& state = report_state();
  if (state.detail_level == 0) return 0;
  FaultHookData hook = read_fault_hook_data();
  append_report_text("\r\n<<Execution Environment Information>>\r\n");
  append_report_text("  Run-time System : %s\r\n", valid_utf8(hook.product_version).c_str());
  append_report_text("  Run-time Mode   : %s, %s\r\n", code_set_name(hook.code_set), thread_mode_name(hook.thread_mode));
  write_hook_name("  Program Name    : ", hook.has_program_name, hook.program_name);
  write_hook_name("  .ZEV File       : ", hook.has_file_name, hook.file_name);
  if (state.detail_level == 2 && hook.has_file_name) {
    write_initialization_files(hook.file_name, process_credentials(state.process_id));
  }
  return 0;
}

}  // namespace faultreport
