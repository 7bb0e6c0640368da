// The state of a report or save run, its output file and its line writer.
// Output files may hold user names, proxies and (a saved file) passwords:
// each is created for its owner only (0600), never through a symbolic link,
// and a check report's ZELDPRT folder is made for its owner only (0700).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/printerinfo/report_run.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/text_services.h"

namespace printerinfo {
namespace {

constexpr uint32_t kWriteAccess = 1;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kNormalFile = 0x80;
constexpr char kReportFolder[] = "ZELDPRT";

bool failed_handle(void* handle) { return handle == nullptr || handle == reinterpret_cast<void*>(-1); }

int32_t code_of_class(int32_t error_class) {
  switch (error_class) {
    case 1: return kRunDiskFull;
    case 2: return kRunNoMemory;
    case 3: return kRunNoFile;
    default: return kRunWriteFailed;
  }
}

bool ends_in_separator(const char* text) {
  const size_t length = std::strlen(text);
  return length > 0 && (text[length - 1] == '/' || text[length - 1] == '\\');
}

// The generated name: a unique file of the work folder, made and deleted
// again so that only its name is taken.
bool generated_name(ReportRun* run, char* name) {
  char folder[kZqPathBuffer] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(folder, &error) != 0) return false;
  if (ExZqFilGetTempFile(folder, run->save_mode ? "ENV" : "MCK", name, &error) != 0) return false;
  ExZqFilUrlDeleteFile(run->context, name, 0, &error);
  return true;
}

// ZELDPRT under `folder`, made when missing; false when it cannot be.
bool report_folder(char* folder) {
  std::string path = folder;
  if (!ends_in_separator(folder)) path += '/';
  path += kReportFolder;
  if (path.size() >= kZqPathBuffer) return false;
  std::memcpy(folder, path.c_str(), path.size() + 1);
  uint32_t error = 0;
  if (ExZqFilCheckDir(folder, &error) == 0) return true;
  if (ExZqFilCreateDirectory(folder, &error) != 0) return false;
  chmod(folder, 0700);
  return true;
}

// The output's full name by the rules of the run's mode.
bool output_path(ReportRun* run, const char* requested, char* path) {
  char generated[kZqPathBuffer] = {};
  const bool given = requested != nullptr && *requested != '\0';
  if (!given) {
    if (!generated_name(run, generated)) return false;
    requested = generated;
  }
  run->name_known = given ? 1 : 0;
  if (run->save_mode && given && !run->number_given) {
    if (std::strlen(requested) >= kZqPathBuffer) return false;
    std::memcpy(path, requested, std::strlen(requested) + 1);
    return true;
  }
  char folder[kZqPathBuffer] = {}, name[kZqPathBuffer] = {}, extension[kZqPathBuffer] = {};
  ExZqFilSplitPath(requested, folder, name, extension, 1);
  if (run->number_given) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", run->number % 100000);
    if (std::strlen(name) + 5 >= kZqPathBuffer) return false;
    std::strcat(name, digits);
  }
  std::strcpy(extension, run->save_mode ? "PRT" : "TXT");
  uint32_t error = 0;
  if (!run->save_mode && given && ExZqFilGetTempPath(folder, &error) != 0) return false;
  if (!run->save_mode && !report_folder(folder)) return false;
  if (run->save_mode && !given) folder[0] = '\0';
  ExZqFilCreatePath(folder, name, extension, path);
  return path[0] != '\0';
}

// Creates a local file for its owner only and never through a symbolic
// link, then opens it through the URL file services by the descriptor's
// own name, so that the services open exactly the file made here.
void* create_private(ReportRun* run, const char* path, uint32_t* error) {
  if (ExZqFilUrlCheck(path) > 0) {
    return ExZqFilUrlCreateFile(run->context, path, kWriteAccess, kShareRead, kCreateAlways, kNormalFile, 0, error);
  }
  const int made = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (made < 0) return nullptr;
  struct stat status {};
  if (fstat(made, &status) != 0 || !S_ISREG(status.st_mode) || fchmod(made, 0600) != 0) {
    close(made);
    return nullptr;
  }
  const std::string own_name = "/proc/self/fd/" + std::to_string(made);
  void* handle = ExZqFilUrlCreateFile(run->context, own_name.c_str(), kWriteAccess, kShareRead, kCreateAlways,
                                      kNormalFile, 0, error);
  close(made);
  return handle;
}

}  // namespace

ReportRun* pinf_new_run(PrintInfTbl* table, bool save_mode, int32_t number, bool all_keys, bool skip_empty) {
  ReportRun* run = nullptr;
  ZqSpgetList parts[] = {{&run, sizeof(ReportRun)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = ExZqMemSpget(parts, &error);
  if (handle == nullptr) return nullptr;
  std::memset(run, 0, sizeof *run);
  std::memcpy(run->eye_catcher, "PRICTL", 7);
  run->own_handle = handle;
  run->all_keys = all_keys ? 1 : 0;
  run->number_given = number >= 0 ? 1 : 0;
  run->number = number >= 0 ? number : -1;
  run->save_mode = save_mode ? 1 : 0;
  run->skip_empty = skip_empty ? 1 : 0;
  run->context = table->context;
  run->table = table;
  run->read = ZelpEnvRead;
  run->write = ZelpEnvWrite;
  return run;
}

void pinf_free_run(ReportRun* run) {
  pinf_free_printer_caps(&run->caps);
  ExZqMemSpdel(run->own_handle);
}

int32_t pinf_open_output(ReportRun* run, const char* requested) {
  char path[kZqPathBuffer] = {};
  if (!output_path(run, requested, path) || std::strlen(path) >= sizeof run->output_name) return kRunNoFile;
  uint32_t error = 0;
  void* handle = create_private(run, path, &error);
  if (failed_handle(handle)) return kRunNoFile;
  run->output = handle;
  std::memcpy(run->output_name, path, std::strlen(path) + 1);
  return kRunOk;
}

void pinf_close_output(ReportRun* run, char* name_out) {
  uint32_t error = 0;
  if (run->output != nullptr) ExZqFilUrlCloseHandle(run->context, run->output, &error);
  run->output = nullptr;
  if (name_out != nullptr) std::memcpy(name_out, run->output_name, std::strlen(run->output_name) + 1);
}

void pinf_record_error(ReportRun* run, int32_t code) {
  if (run->first_error == kRunOk) run->first_error = code;
}

void pinf_write(ReportRun* run, const char* bytes, size_t length) {
  if (length == 0) return;
  uint32_t error = 0, written = 0;
  if (length > UINT32_MAX ||
      ExZqFilUrlWriteFile(run->context, bytes, static_cast<uint32_t>(length), &written, run->output, nullptr,
                          &error) != 0 ||
      written != length) {
    pinf_record_error(run, code_of_class(ExZqFilErrorChk(error)));
  }
}

void pinf_write_format(ReportRun* run, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(run->line, sizeof run->line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  pinf_write(run, run->line, std::min(static_cast<size_t>(length), sizeof run->line - 1));
}

void pinf_write_header(ReportRun* run, const char* section) { pinf_write_format(run, "[%s]%s", section, "\r\n"); }
void pinf_write_section_end(ReportRun* run) { pinf_write(run, "\r\n\r\n", 4); }
void pinf_write_quoted(ReportRun* run, const char* keyword, const char* value) {
  pinf_write_format(run, "%-21s\"%s\"\r\n", keyword, value);
}

}  // namespace printerinfo
