// Deleting old job folders so that their number stays below the folder
// count limit. The log folder is opened once and every step works relative
// to it without following symbolic links, so nothing outside it is touched;
// a folder whose in-use marker another process holds locked, or that has a
// preview marker, is skipped.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "forms/platform/files/file_services.h"
#include "forms/platform/journal/journal_internal.h"

namespace {

// Makes room for a new job folder by deleting old ones under the log folder. ZqLog_DirectoryDelCtl
// opens the log folder, list_job_folders collects the candidates with their modification times,
// and delete_one removes them one at a time until enough are gone. The descriptor of the log
// folder is shared by these steps and stays open until the end. The result is 0 when the count
// ends below the limit, or when there is no log folder yet.
struct JobFolder {
  std::string name;
  struct timespec written;
};

std::vector<JobFolder> list_job_folders(int log_folder) {
  std::vector<JobFolder> found;
  // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
  // log_folder stays usable for the deletions.
  int listing = ::dup(log_folder);
  DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
  if (entries == nullptr) {
    if (listing >= 0) ::close(listing);
    return found;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const char* name = entry->d_name;
    // Job folder names start with a digit and contain "HED"; the digit test also drops "." and
    // "..". The later cut at "HED" relies on this filter.
    if (std::strlen(name) >= 128 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        std::strstr(name, "HED") == nullptr)
      continue;
    struct stat status {};
    // The link itself is examined, so a symbolic link to a directory does not count as a job
    // folder.
    if (::fstatat(log_folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode)) continue;
    found.push_back({name, status.st_mtim});
  }
  ::closedir(entries);
  return found;
}

// True when the job folder was deleted.
bool delete_one(int log_folder, const std::string& log_path, const std::string& name) {
  std::string path = log_path + "/" + name;
  // The 14 bytes are a slash, the 12 characters of "ZELDPEXECUTE" and the terminating null.
  if (path.size() + 14 > kLogPathBuffer) return false;
  int job = ::openat(log_folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (job < 0) return false;
  struct stat status {};
  bool keep = ::fstatat(job, "ZELDPREVIEW", &status, AT_SYMLINK_NOFOLLOW) == 0;
  if (!keep) {
    int marker = ::openat(job, "ZELDPEXECUTE", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (marker >= 0) {
      // The lock is tried without waiting: if another holder has it, the job is still running and
      // the folder stays. The marker is removed only once the lock is held, and a marker that
      // cannot be removed also keeps the folder.
      keep = ::flock(marker, LOCK_EX | LOCK_NB) != 0 || ::unlinkat(job, "ZELDPEXECUTE", 0) != 0;
      ::close(marker);
    }
  }
  ::close(job);
  if (keep) return false;
  uint32_t error = 0;
  return ExZqFilDeleteDirectory(path.c_str(), &error) == 0;
}

}  // namespace

PRINTJOURNAL_API int32_t ZqLog_DirectoryDelCtl(LogTbl* table, uint32_t* error) {
  *error = 0;
  const char* root = table->log_root != nullptr ? table->log_root : "";
  char log_path[kLogPathBuffer];
  ExZqFilCreatePath(root, "ZELDPLOG", "", log_path);
  if (log_path[0] == '\0') return -1;
  int log_folder = ::open(log_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (log_folder < 0) {
    // A log folder that does not exist holds no job folders, so this counts as success.
    if (errno == ENOENT) return 0;
    *error = static_cast<uint32_t>(errno);
    return -1;
  }
  std::vector<JobFolder> folders = list_job_folders(log_folder);
  const size_t limit = table->folder_limit;
  int32_t result = 0;
  // A count equal to the limit is already too many, because it has to end below the limit.
  if (folders.size() >= limit) {
    // In deletion mode 2, without a context, or when the lock check does not give 1, nothing is
    // deleted. The result is then -1 with the error number still 0.
    if (table->deletion_mode == 2 || table->context == nullptr || ExZqModLockProcessCheck(table->context) != 1) {
      result = -1;
    } else {
      // Modes other than 0 and 2 try to delete every listed folder, in listing order.
      size_t wanted = folders.size();
      if (table->deletion_mode == 0) {
        std::stable_sort(folders.begin(), folders.end(), [](const JobFolder& a, const JobFolder& b) {
          return a.written.tv_sec != b.written.tv_sec ? a.written.tv_sec < b.written.tv_sec
                                                      : a.written.tv_nsec < b.written.tv_nsec;
        });
        // With 12 folders and a limit of 10, the 3 oldest go and 9 remain.
        wanted = folders.size() - limit + 1;
      }
      size_t deleted = 0;
      for (const JobFolder& folder : folders) {
        if (deleted == wanted) break;
        // A folder that is kept does not count towards the wanted number, so the next one in order
        // is tried in its place.
        if (!delete_one(log_folder, log_path, folder.name)) continue;
        ++deleted;
        // The placeholder carries the name it was made with: HEDxxxx.TMP.
        std::string placeholder = folder.name.substr(folder.name.find("HED")) + ".TMP";
        ::unlinkat(log_folder, placeholder.c_str(), 0);
      }
      // Kept folders can leave too many behind even after the whole list has been tried.
      if (folders.size() - deleted >= limit) result = -1;
    }
  }
  ::close(log_folder);
  return result;
}
