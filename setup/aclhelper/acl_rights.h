// The rights, object kinds, result codes and messages of the access-list
// helper, shared by its command entry and its walks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/settings/registry_types.h"

namespace acl_lists {

enum class Right { kFull = 1, kRead = 2, kCryp = 3 };
enum class ObjectKind { kKey, kFile, kFolder };

// "FULL", "READ", "CRYP" and "FILE", "KEY", without regard to case.
std::optional<Right> right_of_word(std::string_view word);
std::string_view word_of_right(Right right);
bool is_word(std::string_view word, std::string_view wanted);

// Permission bits (r 4, w 2, x 1) of the entries the helper writes.
struct Permissions {
  unsigned other;           // everyone
  unsigned other_default;   // everyone, for new objects of a folder
  bool writes;              // the right gives everyone write access
  bool writes_default;
};
Permissions permissions_of(Right right, ObjectKind kind);

// The administrators' group (COBPLAT_ACL_ADMIN_GID, default 0) and the group
// that takes the write access withheld from everyone
// (COBPLAT_ACL_WRITE_GROUP, a name or a number; none when unset or unknown).
uint32_t administrators_group();
std::optional<uint32_t> write_group();

// A failure of one object: its result code, step and call, and the error.
struct Failure {
  int code = 0;
  int step = 0;
  const char* call = "";
  int64_t result = 0;
  uint32_t error = 0;  // a Windows error number
  bool file_label = false;  // the label is "File or Folder" (the attribute query of a file target)
};

// The message of a code for the right word, kind word and target, written
// into `buffer` of ACL_MESSAGE_SIZE bytes; its length.
int format_message(char* buffer, const Failure& failure, std::string_view right, std::string_view kind,
                   std::string_view target);

// The system's text of a settings-store result.
std::string registry_result_text(platform::os::RegistryResult result);

}  // namespace acl_lists
