// The work folder (ZELDTMP, else the system's temporary folder) and new
// empty files with unique names "PREhhhh.TMP" in a folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "forms/platform/api_locks.h"
#include "forms/platform/files/path_forms.h"
#include "forms/platform/files/system_errors.h"
#include "forms/platform/files/work_folder.h"
#include "forms/platform/text_services.h"

using printplatform::ApiLockGuard;
using namespace printplatform::files;

namespace {

constexpr int32_t kEditionWithoutWorkVariable = 4;
constexpr uint32_t kErrorDirectory = 267;
constexpr uint32_t kUniqueNumbers = 0xFFFF;

// A folder to make files in: a real folder, not a file and not a symbolic
// link, so that no file lands where a link points.
uint32_t folder_problem(const std::string& folder) {
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  struct stat status;
  if (lstat(name.c_str(), &status) != 0) return platform::os::windows_error_from_errno(errno);
  return S_ISDIR(status.st_mode) ? 0 : kErrorDirectory;
}

}  // namespace

std::string printplatform::files::system_temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder != nullptr && *folder != '\0' ? folder : P_tmpdir;
  if (path.back() != '/') path += '/';
  return path;
}

PRINTPLATFORM_API int32_t ExZqFilGetTempPath(char* buffer, uint32_t* error) {
  if (buffer == nullptr) return -1;
  if (ExZqModGetExecProductID() != kEditionWithoutWorkVariable && ExZqEnvGetEnv("ZELDTMP", buffer) == 0) return 0;
  ApiLockGuard hold;
  *error = 0;
  buffer[0] = '\0';
  if (!copy_text(system_temporary_folder(), buffer, kZqPathBuffer - 1)) {
    *error = fail_with(platform::os::kErrorFilenameTooLong);
    return -1;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqFilGetTempFile(const char* folder, const char* prefix, char* name, uint32_t* error) {
  if (folder == nullptr || prefix == nullptr || name == nullptr) return -1;
  ApiLockGuard hold;
  name[0] = '\0';
  std::string base = folder;
  if (!base.empty() && !ends_in_separator(folder)) base += '/';
  base.append(prefix, std::min<size_t>(3, std::char_traits<char>::length(prefix)));
  if (const uint32_t problem = folder_problem(*folder == '\0' ? "." : folder); problem != 0) {
    *error = fail_with(problem);
    return -1;
  }
  static std::minstd_rand numbers(std::random_device{}());
  const uint32_t start = numbers() % kUniqueNumbers;
  for (uint32_t step = 0; step < kUniqueNumbers; ++step) {
    char unique[16];
    std::snprintf(unique, sizeof unique, "%04X.TMP", (start + step) % kUniqueNumbers + 1);
    const std::string candidate = base + unique;
    if (candidate.size() >= kZqPathBuffer) {
      *error = fail_with(platform::os::kErrorFilenameTooLong);
      return -1;
    }
    const int file = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0) {
      close(file);
      copy_text(candidate, name, kZqPathBuffer);
      return 0;
    }
    if (errno != EEXIST) {
      *error = fail_with_errno();
      return -1;
    }
  }
  *error = fail_with(platform::os::kErrorFileExists);
  return -1;
}
