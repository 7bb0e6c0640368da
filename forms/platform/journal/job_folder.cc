// The log folder ZELDPLOG and the job folder of a table: a folder named by
// the local date and the name of a placeholder file, so that jobs of
// several processes started in the same second still get folders of their
// own. The in-use marker ZELDPEXECUTE is held with flock while the job
// runs: Linux lets anyone delete an open file, so the lock is what tells
// other processes that the folder is in use.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "forms/platform/files/file_services.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

constexpr const char* kLogFolderFailed = "It failed in making the ZELDPLOG folder for the log collection.";
constexpr const char* kJobFolderFailed = "It failed in making the YYYYMMDDHEDxxx folder for the log collection.";
constexpr int kMakeAttempts = 65535;

bool exists(const char* path) {
  struct stat status {};
  return ::lstat(path, &status) == 0;
}

// Makes a job folder under the log folder held in table->folder.
bool make_job(LogTbl* table, uint32_t* error) {
  char log_folder[kLogPathBuffer];
  std::strcpy(log_folder, table->folder);
  for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
    char placeholder[kLogPathBuffer] = {};
    if (ExZqFilGetTempFile(log_folder, "HED", placeholder, error) != 0 || placeholder[0] == '\0') return false;
    // The placeholder's name without folder and extension.
    const char* slash = std::strrchr(placeholder, '/');
    std::string name = slash != nullptr ? slash + 1 : placeholder;
    name = name.substr(0, name.rfind('.'));
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char job_name[kLogPathBuffer];
    std::snprintf(job_name, sizeof job_name, "%d%02d%02d%s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  name.c_str());
    char job[kLogPathBuffer];
    if (std::strlen(log_folder) + std::strlen(job_name) + 2 > kLogPathBuffer) {
      uint32_t ignored = 0;
      ExZqFilDeleteFile(placeholder, &ignored);
      *error = 206;   // the name is too long
      return false;
    }
    ExZqFilCreatePath(log_folder, job_name, "", job);
    // A taken name is tried again with a new placeholder; this attempt's
    // placeholder goes, so that failed attempts leave nothing behind.
    if (exists(job)) {
      uint32_t ignored = 0;
      ExZqFilDeleteFile(placeholder, &ignored);
      continue;
    }
    if (::mkdir(job, 0700) != 0) {
      *error = static_cast<uint32_t>(errno);
      uint32_t ignored = 0;
      ExZqFilDeleteFile(placeholder, &ignored);
      table->folder[0] = '\0';
      return false;
    }
    std::strcpy(table->folder, job);
    std::strcpy(table->placeholder, placeholder);
    return true;
  }
  *error = 80;   // the file exists
  return false;
}

bool fail_with_warning(LogTbl* table, const char* text, uint32_t error) {
  table->folder[0] = '\0';
  if ((table->flags & kLogPreviewTrace) != 0) return false;
  printjournal::switch_file_output_off(table);
  printjournal::warn(table, text, error);
  return false;
}

}  // namespace

namespace printjournal {

bool ensure_job_folder(LogTbl* table, uint32_t* error) {
  *error = 0;
  if (table->folder[0] != '\0') return true;
  if ((table->flags & kLogCollectionMode) != 0 && table->log_root != nullptr) {
    if (std::strlen(table->log_root) >= kLogPathBuffer) return fail_with_warning(table, kLogFolderFailed, 206);
    std::strcpy(table->folder, table->log_root);
  }
  if (ZqLogDir_CreateDirectory(table->folder, "ZELDPLOG", error) != 1)
    return fail_with_warning(table, kLogFolderFailed, *error);
  if (!make_job(table, error)) return fail_with_warning(table, kJobFolderFailed, *error);
  if (std::strlen(table->folder) + 14 > kLogPathBuffer) return false;
  char marker[kLogPathBuffer];
  ExZqFilCreatePath(table->folder, "ZELDPEXECUTE", "", marker);
  int32_t open_error = 0;
  FILE* stream = ExZqFilFOpen(marker, "wb", &open_error);
  if (stream == nullptr) return false;
  ::flock(fileno(stream), LOCK_EX | LOCK_NB);
  table->in_use_marker = stream;
  return true;
}

}  // namespace printjournal

// ZELDPLOG is made private to its owner, and an existing folder of another
// user is refused: the work folder may be shared by every user.
PRINTJOURNAL_API int32_t ZqLogDir_CreateDirectory(char* path, const char* name, uint32_t* error) {
  *error = 0;
  if (path[0] == '\0' && ExZqFilGetTempPath(path, error) != 0) {
    path[0] = '\0';
    return 0;
  }
  if (std::strlen(path) + std::strlen(name) > 1038) {
    path[0] = '\0';
    *error = 206;
    return 0;
  }
  char joined[kLogPathBuffer];
  ExZqFilCreatePath(path, name, "", joined);
  std::strcpy(path, joined);
  if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
    *error = static_cast<uint32_t>(errno);
    path[0] = '\0';
    return 0;
  }
  struct stat status {};
  if (::lstat(path, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
    *error = 5;   // access denied
    path[0] = '\0';
    return 0;
  }
  return 1;
}
