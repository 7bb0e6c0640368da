// The check of a name before a definition is written to it: what the
// attribute query says about the name, and whether an existing file may be
// replaced.
#include <string>

#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/write/write_steps.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/file_permissions.h"

namespace formdefs {
namespace {

constexpr int32_t kOtherSystemError = -322;
constexpr int32_t kExistingFile = 1;  // not a code: the name is an existing file
constexpr int32_t kNotReplaced = -310;
constexpr int32_t kAskReplace = -399;
constexpr uint8_t kReplaceReply = 32;

// What a name without attributes means for a write, by the system error.
int32_t missing_name_code(uint32_t system_error) {
  switch (system_error) {
    case 2: return 0;
    case 3: case 53: case 123: case 206: return -312;
    case 65: return -301;
    case 80: return kExistingFile;
    case 1006: case 1392: return -307;
    default: return kOtherSystemError;
  }
}

constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;

bool folder_exists(const char* name) {
  const std::string path = platform::os::native_path(name);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const auto status = platform::os::file_status(slash == 0 ? std::string("/") : path.substr(0, slash));
  return status && status->kind == platform::os::FileKind::kDirectory;
}

int32_t existing_file(FormDefRequest* request, FormDefContext* tables, FormDefError* error) {
  if (request->flags != 0) return 0;
  if (error != nullptr && error->quiet == 0) {
    record_error(error, kAskReplace);
    if (error->reply != kReplaceReply) return kNotReplaced;
    request->flags = 1;
    return 0;
  }
  record_error(error, kNotReplaced);
  tables->write_state = 1;
  return kNotReplaced;
}

}  // namespace

int32_t fcprewrite(FormDefRequest* request, FormDefContext* tables, FormDefError* error) {
  const uint32_t attributes = fcsattributes(request->name);
  if (attributes == kNoAttributes) {
    uint32_t system_error = platform::os::last_error();
    // A name whose folder is missing is not found either: its path is.
    if (system_error == kFileNotFound && !folder_exists(request->name)) system_error = kPathNotFound;
    const int32_t code = missing_name_code(system_error);
    if (code == kExistingFile) return existing_file(request, tables, error);
    if (code != 0 && code != kOtherSystemError) record_error(error, code);
    return code;
  }
  if ((attributes & kAttributeDirectory) != 0) return refuse(error, -208);
  if ((attributes & (kAttributeHidden | kAttributeSystem)) != 0) return refuse(error, -225);
  const std::string path = platform::os::native_path(request->name);
  if (platform::os::read_only_file(path) || !platform::os::may_read_and_write(path)) return refuse(error, -318);
  return existing_file(request, tables, error);
}

}  // namespace formdefs
