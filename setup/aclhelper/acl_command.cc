// The command entry: checks the request (unless the caller did), then
// rewrites the access list of one file, folder or key.

#include "setup/aclhelper/acl_command.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/os/acl/access_list.h"
#include "platform/os/files/file_path.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/settings/registry.h"
#include "platform/os/errors/windows_error.h"
#include "setup/aclhelper/acl_rewrite.h"

namespace acl_lists {
namespace {

struct Words {
  std::string_view right;
  std::string_view kind;
  std::string_view target;
};

Words words_of(const AclCommand& command) {
  auto word = [&](int at) -> std::string_view {
    return command.arguments != nullptr && command.arguments[at] != nullptr ? command.arguments[at] : "";
  };
  return {word(1), word(2), word(3)};
}

int32_t refuse(AclCommand& command, const Words& words, const Failure& failure) {
  command.resultCode = failure.code;
  command.line = failure.step;
  int length = command.message != nullptr ? format_message(command.message, failure, words.right, words.kind,
                                                           words.target)
                                          : 0;
  return length;
}

Failure code(int number) {
  Failure failure;
  failure.code = number;
  return failure;
}

bool modern_system() {
  auto version = platform::os::os_version();
  return version && version->nt_family && version->major >= 4;
}

// A file target ending in "\." (or "/.") loses those two characters.
void drop_trailing_dot(AclCommand& command) {
  char* target = command.arguments[3];
  size_t length = std::strlen(target);
  if (length >= 2 && target[length - 1] == '.' && (target[length - 2] == '\\' || target[length - 2] == '/')) {
    target[length - 2] = '\0';
  }
}

Failure check_key(const Words& words) {
  platform::os::RegistryKey key;
  auto result = platform::os::open_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                                       words.target, platform::os::KeyAccess::kRead, key);
  if (result == platform::os::RegistryResult::kSuccess) return {};
  if (result == platform::os::RegistryResult::kNotFound) return code(5);
  Failure failure = code(9);
  failure.step = 555;
  failure.call = "RegOpenKeyEx()";
  failure.result = static_cast<int64_t>(result);
  return failure;
}

Failure attribute_failure(int error) {
  if (error == ENOENT || error == ENOTDIR) return code(4);
  Failure failure = code(8);
  failure.step = 485;
  failure.call = "GetFileAttributes()";
  failure.result = -1;
  failure.error = platform::os::windows_error_from_errno(error);
  failure.file_label = true;
  return failure;
}

// The volume of the target must keep access lists. A target without a root
// is refused like a volume without them.
Failure check_volume(const std::string& native, char* target) {
  char* rest = nullptr;
  if (ygetdirn(target, &rest) == 0) return code(7);
  int error = 0;
  if (platform::os::keeps_access_lists(native, error)) return {};
  if (error == 0) return code(7);
  Failure failure = code(8);
  failure.step = 532;
  failure.call = "GetVolumeInformation()";
  failure.error = platform::os::windows_error_from_errno(error);
  return failure;
}

}  // namespace

int32_t run_command(AclCommand& command, bool* withheld, const platform::os::TreeObject* object) {
  command.resultCode = 0;
  command.line = 0;
  if (command.message != nullptr) command.message[0] = '\0';
  bool prechecked = command.prechecked == 1;
  Words words = words_of(command);
  if ((!prechecked && command.argumentCount != 4) || command.arguments == nullptr || command.arguments[3] == nullptr) {
    return refuse(command, words, code(1));
  }
  auto right = right_of_word(words.right);
  if (!right) return refuse(command, words, code(2));
  bool key = is_word(words.kind, "KEY");
  if (!key && !is_word(words.kind, "FILE")) return refuse(command, words, code(3));
  if (!prechecked && !modern_system()) return refuse(command, words, code(6));
  RewriteResult result;
  if (key) {
    if (!prechecked) {
      if (Failure failure = check_key(words); failure.code != 0) return refuse(command, words, failure);
    }
    result = rewrite_key_access(*right);
  } else {
    drop_trailing_dot(command);
    words = words_of(command);
    std::string native = platform::os::native_path(words.target);
    std::optional<platform::os::TreeObject> opened;
    if (object == nullptr) {
      int error = 0;
      opened = platform::os::open_tree_object(native, error);
      if (!opened) return refuse(command, words, attribute_failure(error));
      object = &*opened;
    }
    if (!prechecked) {
      if (Failure failure = check_volume(native, command.arguments[3]); failure.code != 0) {
        return refuse(command, words, failure);
      }
    }
    result = rewrite_file_access(*object, *right);
  }
  if (withheld != nullptr) *withheld = result.withheld;
  if (result.failure.code != 0) refuse(command, words, result.failure);
  return 1;
}

}  // namespace acl_lists

ACLHELPER_API int32_t aclhelper(AclCommand* command) {
  if (command == nullptr) return 0;
  return acl_lists::run_command(*command, nullptr);
}
