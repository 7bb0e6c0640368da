// The full name of an existing file: a name with a full folder part is
// looked for only as it stands; otherwise in the ZELDDIR folders (option
// 1), the caller's folders, and the library's default order (unless
// option 2). Every probe goes through the library's search, so a folder
// may itself be a URL.
#include <string>

#include "forms/platform/files/local_files.h"
#include "forms/platform/files/path_forms.h"
#include "forms/platform/text_services.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace printplatform::files {

bool probe(ExZqTbl* context, const std::string& candidate, char* result, bool use_parameters, uint32_t* error) {
  // A candidate that would not fit the result buffer is passed over.
  if (candidate.size() >= kZqPathBuffer) {
    *error = platform::os::kErrorFilenameTooLong;
    return false;
  }
  char* file_part = nullptr;
  return ExZqFilUrlSearchPath(context, nullptr, candidate.c_str(), nullptr, kZqPathBuffer, result, &file_part,
                              use_parameters ? 1 : 0, error) == 0;
}

namespace {

// Probes each non-empty entry of the list joined with the name.
bool probe_folders(ExZqTbl* context, const char* folders, const char* name, char* result, bool use_parameters,
                   uint32_t* error) {
  char entry[kZqPathBuffer];
  for (const char* rest = folders; rest != nullptr && *rest != '\0';) {
    rest = ExZqFilGetDirName(rest, entry);
    if (entry[0] == '\0') continue;  // empty, or too long for any path
    std::string candidate = entry;
    if (!ends_in_separator(entry)) candidate += ExZqFilGetDirCode(entry, nullptr);
    if (probe(context, candidate + name, result, use_parameters, error)) return true;
  }
  return false;
}

}  // namespace
}  // namespace printplatform::files

using namespace printplatform::files;

PRINTPLATFORM_API int32_t ZqFindFile(ExZqTbl* context, const char* folders, const char* name, char* result,
                                     uint32_t options, uint32_t* error) {
  *error = 0;
  if (result != nullptr) result[0] = '\0';
  if (context == nullptr || name == nullptr || *name == '\0' || result == nullptr) {
    *error = platform::os::kErrorInvalidParameter;
    return 0;
  }
  PathParts parts;
  if (!split_path(name, 1, parts)) {
    *error = platform::os::kErrorFilenameTooLong;
    return 0;
  }
  const bool use_parameters = (options & kFindWithoutParameters) == 0;
  if (!parts.folder.empty()) {
    if (probe(context, name, result, use_parameters, error)) return 1;
    if (ExZqFilFullpathCheck(parts.folder.c_str()) == 0) return 0;
  }
  if (options & kFindZeldDirFirst) {
    char zeld_folders[kZqPathBuffer];
    if (ExZqEnvGetEnv("ZELDDIR", zeld_folders) == 0 &&
        probe_folders(context, zeld_folders, name, result, use_parameters, error))
      return 1;
  }
  if (probe_folders(context, folders, name, result, use_parameters, error)) return 1;
  if (options & kFindWithoutDefault) return 0;
  return probe(context, name, result, use_parameters, error) ? 1 : 0;
}
