// Directory searches with wildcard patterns ("folder/*.txt"): the names
// only, without their folder. The last error is cleared before each call
// and stored in the error word after it.
#include <cstring>
#include <string>

#include "forms/platform/api_locks.h"
#include "forms/platform/files/path_forms.h"
#include "forms/platform/files/system_errors.h"
#include "platform/os/files/file_search.h"

using printplatform::ApiLockGuard;

namespace {

constexpr uint32_t kErrorNoMoreFiles = 18;

// The next name into `name` (empty when there is none); false then, with
// the reason as the last error.
bool next_name(platform::os::FileSearch& search, char* name) {
  if (name != nullptr) name[0] = '\0';
  platform::os::FoundEntry entry;
  while (true) {
    switch (search.next(entry)) {
      case platform::os::SearchStep::kFound:
        // A name that would not fit the caller's buffer is passed over.
        if (name == nullptr || printplatform::files::copy_text(entry.name, name, kZqPathBuffer)) return true;
        continue;
      case platform::os::SearchStep::kNoMoreFiles:
        platform::os::set_last_error(kErrorNoMoreFiles);
        return false;
      case platform::os::SearchStep::kFailed:
        platform::os::set_last_error(platform::os::kErrorPathNotFound);
        return false;
    }
  }
}

}  // namespace

PRINTPLATFORM_API void* ExZqFilFindFirstFile(const char* pattern, char* name, uint32_t* error) {
  ApiLockGuard hold;
  platform::os::set_last_error(0);
  if (name != nullptr) name[0] = '\0';
  void* result = nullptr;
  if (pattern == nullptr || *pattern == '\0') {
    platform::os::set_last_error(platform::os::kErrorFileNotFound);
  } else {
    const char* slash = std::strrchr(pattern, '/');
    const std::string folder = slash == nullptr ? std::string() : std::string(pattern, slash == pattern ? 1 : slash - pattern);
    auto* search = new platform::os::FileSearch(folder, slash == nullptr ? pattern : slash + 1);
    if (next_name(*search, name)) {
      result = search;
    } else {
      if (platform::os::last_error() == kErrorNoMoreFiles) platform::os::set_last_error(platform::os::kErrorFileNotFound);
      delete search;
    }
  }
  *error = platform::os::last_error();
  return result;
}

PRINTPLATFORM_API int32_t ExZqFilFindNextFile(void* search, char* name, uint32_t* error) {
  ApiLockGuard hold;
  platform::os::set_last_error(0);
  int32_t result = 0;
  if (search == nullptr) {
    if (name != nullptr) name[0] = '\0';
    platform::os::set_last_error(platform::os::kErrorInvalidHandle);
  } else {
    result = next_name(*static_cast<platform::os::FileSearch*>(search), name) ? 1 : 0;
  }
  *error = platform::os::last_error();
  return result;
}

PRINTPLATFORM_API int32_t ExZqFilFindClose(void* search, uint32_t* error) {
  ApiLockGuard hold;
  platform::os::set_last_error(search == nullptr ? platform::os::kErrorInvalidHandle : 0);
  delete static_cast<platform::os::FileSearch*>(search);
  *error = platform::os::last_error();
  return search == nullptr ? 0 : 1;
}
