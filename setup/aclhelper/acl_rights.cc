#include "setup/aclhelper/acl_rights.h"

#include <cstdio>
#include <string>

#include "platform/os/acl/access_list.h"
#include "platform/os/settings/settings.h"
#include "setup/aclhelper/aclhelper.h"
#include "platform/os/settings/setting_text.h"

namespace acl_lists {
namespace {

constexpr unsigned kRead = platform::os::kAccessRead, kWrite = platform::os::kAccessWrite,
                   kExecute = platform::os::kAccessExecute;

}  // namespace

bool is_word(std::string_view word, std::string_view wanted) {
  if (word.size() != wanted.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (platform::os::ascii_upper(word[i]) != wanted[i]) return false;
  }
  return true;
}

std::optional<Right> right_of_word(std::string_view word) {
  if (is_word(word, "FULL")) return Right::kFull;
  if (is_word(word, "READ")) return Right::kRead;
  if (is_word(word, "CRYP")) return Right::kCryp;
  return std::nullopt;
}

std::string_view word_of_right(Right right) {
  switch (right) {
    case Right::kFull: return "FULL";
    case Right::kRead: return "READ";
    case Right::kCryp: return "CRYP";
  }
  return "READ";
}

// Everyone: full access; read and execute; or read, write and execute
// without delete (which POSIX lists cannot tell from write). For new objects
// of a folder FULL gives everything, READ and CRYP read and execute; keys
// give CRYP the right to set values.
Permissions permissions_of(Right right, ObjectKind kind) {
  unsigned all = kRead | kWrite | kExecute;
  unsigned read = kRead | kExecute;
  Permissions permissions{};
  permissions.other = right == Right::kRead ? read : all;
  permissions.writes = right != Right::kRead;
  if (kind == ObjectKind::kFolder) {
    permissions.other_default = right == Right::kFull ? all : read;
    permissions.writes_default = right == Right::kFull;
  } else if (kind == ObjectKind::kKey) {
    permissions.other_default = permissions.other;
    permissions.writes_default = permissions.writes;
  }
  return permissions;
}

uint32_t administrators_group() {
  if (auto text = platform::os::setting("ACL_ADMIN_GID")) {
    if (auto number = platform::os::group_number(*text)) return *number;
  }
  return 0;
}

std::optional<uint32_t> write_group() {
  auto text = platform::os::setting("ACL_WRITE_GROUP");
  if (!text || text->empty()) return std::nullopt;
  return platform::os::group_number(*text);
}

int format_message(char* buffer, const Failure& failure, std::string_view right, std::string_view kind,
                   std::string_view target) {
  std::string r(right), k(kind), t(target);
  int length = 0;
  switch (failure.code) {
    case 1: length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "The number of parameters is numbers except three."); break;
    case 2: length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "The 1st parameter is wrong. The 1st parameter = %s.", r.c_str()); break;
    case 3: length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "The 2nd parameter is wrong. The 2nd parameter = %s.", k.c_str()); break;
    case 4:
      length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "The file or the folder is not exists. File or Folder = %s.",
                             t.c_str());
      break;
    case 5:
      length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "The registry key is not exists. Registry key = %s.", t.c_str());
      break;
    case 6: length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "OS doese not correspond to security."); break;
    case 7:
      length = std::snprintf(buffer, ACL_MESSAGE_SIZE, "Drive does not correspond to security. Drive = %s.", t.c_str());
      break;
    case 8:
      length = std::snprintf(buffer, ACL_MESSAGE_SIZE,
                             "Windows API failed. Everyone = %s. %s = %s. Windows API = %s. Return = 0x%08x. "
                             "GetLastError() = 0x%08x. Line = %d.",
                             r.c_str(), failure.file_label ? "File or Folder" : k.c_str(), t.c_str(), failure.call,
                             static_cast<uint32_t>(failure.result), failure.error, failure.step);
      break;
    default:
      length = std::snprintf(buffer, ACL_MESSAGE_SIZE,
                             "Windows API failed. Everyone = %s. %s = %s. Windows API = %s. Return = 0x%08x. "
                             "FormatMessages() = %s. Line = %d.",
                             r.c_str(), k.c_str(), t.c_str(), failure.call, static_cast<uint32_t>(failure.result),
                             registry_result_text(static_cast<platform::os::RegistryResult>(failure.result)).c_str(),
                             failure.step);
      break;
  }
  return length < 0 ? 0 : std::min(length, ACL_MESSAGE_SIZE - 1);
}

std::string registry_result_text(platform::os::RegistryResult result) {
  using platform::os::RegistryResult;
  switch (result) {
    case RegistryResult::kNotFound: return "The system cannot find the file specified.";
    case RegistryResult::kAccessDenied: return "Access is denied.";
    case RegistryResult::kInvalidHandle: return "The handle is invalid.";
    case RegistryResult::kInvalidParameter: return "The parameter is incorrect.";
    case RegistryResult::kBadName: return "The filename, directory name, or volume label syntax is incorrect.";
    case RegistryResult::kIoFailed:
      return "An I/O operation initiated by the registry failed unrecoverably.";
    case RegistryResult::kKeyDeleted: return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default: return "Unknown error " + std::to_string(static_cast<uint32_t>(result)) + ".";
  }
}

}  // namespace acl_lists
