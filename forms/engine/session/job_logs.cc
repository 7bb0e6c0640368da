// Deleting a job's logs after a failed open or a close that keeps none.
// Only the folder and the work file this job's log table made are
// deleted, and only where the table made them: a folder that has become a
// symbolic link, or that now lies on another file system than the folder
// above it (a mount point), is left alone.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/session_open.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

constexpr uint32_t kLogFileKinds = 0x000000FF;

bool trace_only(uint32_t flags) { return (flags & kLogTraceOnly) != 0 && (flags & kLogFileKinds) == 0; }

// A real folder on the same file system as its parent.
bool safe_folder(const char* folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0 || !S_ISDIR(own.st_mode)) return false;
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat above {};
  return ::lstat(parent.c_str(), &above) == 0 && above.st_dev == own.st_dev;
}

bool regular_file(const char* path) {
  struct stat status {};
  return ::lstat(path, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool logs_unwanted_after_open(const LogTbl* log) { return log != nullptr && trace_only(log->flags); }

bool logs_unwanted_after_close(const LogTbl* log) {
  if (log == nullptr || (log->flags & kLogKeep) != 0) return false;
  const bool error_only = (log->flags & kLogOnErrorOnly) != 0 && (log->flags & kLogErrorLogged) == 0;
  return error_only || trace_only(log->flags);
}

void delete_job_logs(LogTbl* log) {
  int32_t ignored = 0;
  ZqLog_AllFileClose(log, &ignored);
  uint32_t error = 0;
  const bool folder_ours = log->folder[0] != '\0' && safe_folder(log->folder);
  if (log->in_use_marker != nullptr) {
    std::fclose(log->in_use_marker);
    log->in_use_marker = nullptr;
    char marker[kLogPathBuffer];
    if (folder_ours && std::strlen(log->folder) + 14 <= kLogPathBuffer) {
      ExZqFilCreatePath(log->folder, "ZELDPEXECUTE", "", marker);
      if (regular_file(marker)) ExZqFilDeleteFile(marker, &error);
    }
  }
  if (log->placeholder[0] != '\0' && regular_file(log->placeholder)) {
    ExZqFilUrlDeleteFile(log->context, log->placeholder, 0, &error);
    log->placeholder[0] = '\0';
  }
  if (folder_ours) ExZqFilDeleteDirectory(log->folder, &error);
  log->folder[0] = '\0';
}

}  // namespace formengine
