// The walks over a folder tree and a key tree: each object's right, the
// counting pass, the progress window's paint before each object, and the log
// of every object that fails. Walks follow no symbolic link and stay on the
// file system of the folder they start from.
//
// The folder walk holds each folder open and opens what is in it relative
// to that folder, never through a link; each object is changed through what
// was opened. A user who owns part of the tree may rename, swap or replace
// its folders while the walk runs: that can hide objects from the walk, but
// never lead it outside the tree.

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/files/file_path.h"
#include "platform/os/logs/appended_log.h"
#include "platform/os/tree/tree_object.h"
#include "platform/os/settings/registry.h"
#include "platform/ui/windows/window.h"
#include "setup/aclhelper/acl_command.h"
#include "setup/aclhelper/acl_rights.h"
#include "platform/os/settings/setting_text.h"

namespace acl_lists {
namespace {

constexpr uint32_t kPaintMessage = 0x000F;

std::atomic<bool> withheld_logged{false};

struct WalkOutput {
  int32_t log;
  uint32_t* countOnly;
  uint32_t* processed;
  void* progressWindow;
  uint8_t prechecked;
};

// One object: counted, or changed with its failure in the log. `object` is
// the file target held open, null for a key or a target that could not be
// opened (the command then fails on its path).
void process(const WalkOutput& output, Right right, const char* kind, const std::string& target,
             const platform::os::TreeObject* object = nullptr) {
  if (output.countOnly != nullptr) {
    ++*output.countOnly;
    return;
  }
  if (output.processed != nullptr) ++*output.processed;
  if (output.progressWindow != nullptr) {
    platform::ui::send_message(static_cast<platform::ui::WindowHandle>(output.progressWindow), kPaintMessage, 0, 0);
  }
  std::string right_word(word_of_right(right));
  std::string kind_word(kind);
  std::string target_copy = target;
  char* arguments[4] = {nullptr, right_word.data(), kind_word.data(), target_copy.data()};
  char message[ACL_MESSAGE_SIZE];
  AclCommand command{4, arguments, 0, message, 0, output.prechecked};
  bool withheld = false;
  run_command(command, &withheld, object);
  if (command.resultCode != 0) platform::os::append_to_log(output.log, std::string(message) + "\r\n");
  if (withheld && !withheld_logged.exchange(true)) {
    platform::os::append_to_log(output.log, write_group() ? "Write access for everyone was withheld; the group that "
                                              "COBPLAT_ACL_WRITE_GROUP names has it instead.\r\n"
                                            : "Write access for everyone was withheld.\r\n");
  }
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = platform::os::ascii_upper(c);
  return result;
}

bool full_folder(const FolderRules* rules, const std::string& path, int32_t base_length) {
  if (rules == nullptr) return false;
  std::string rest =
      upper(platform::os::native_path(path.substr(std::min<size_t>(path.size(), static_cast<size_t>(base_length))))) +
      "/";
  if (rest.size() <= 1) return false;
  for (int32_t i = 0; i < rules->folderCount; ++i) {
    if (rest.find("/" + upper(rules->folders[i]) + "/") != std::string::npos) return true;
  }
  return false;
}

bool full_file(const FolderRules* rules, const std::string& name) {
  if (rules == nullptr) return false;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  for (int32_t i = 0; i < rules->extensionCount; ++i) {
    if (upper(extension) == upper(rules->extensions[i])) return true;
  }
  return false;
}

struct FolderWalk {
  WalkOutput output;
  const FolderRules* rules;
  int32_t base_length;
  bool cryp;
  uint64_t device;

  Right folder_right(const std::string& path, bool preset) const {
    if (preset) return Right::kFull;
    if (cryp) return Right::kCryp;
    return full_folder(rules, path, base_length) ? Right::kFull : Right::kRead;
  }
  Right file_right(const std::string& name, bool preset) const {
    if (preset) return Right::kFull;
    if (cryp) return Right::kCryp;
    return full_file(rules, name) ? Right::kFull : Right::kRead;
  }

  // The top folder, by its path: a file or a link there has nothing below
  // it; a missing one fails its command.
  void walk_top(const std::string& folder, bool preset) const {
    int error = 0;
    std::string native = platform::os::native_path(folder);
    std::optional<platform::os::TreeObject> top = platform::os::open_tree_object(native, error);
    if (!top) {
      if (!platform::os::tree_path_status(native, error)) {
        process(output, folder_right(folder, preset), "FILE", folder);
      }
      return;
    }
    if (top->status().type != platform::os::TreeObjectType::kFolder) return;
    walk(*top, folder, preset);
  }

  void walk(const platform::os::TreeObject& folder, const std::string& path, bool preset) const {
    process(output, folder_right(path, preset), "FILE", path, &folder);
    int error = 0;
    std::vector<std::string> names = platform::os::tree_folder_names(folder, error);
    for (const std::string& name : names) {
      std::optional<platform::os::TreeObject> child = platform::os::open_tree_child(folder, name, error);
      if (!child || child->status().type == platform::os::TreeObjectType::kLink || child->status().device != device) {
        continue;
      }
      std::string child_path = path + (path.ends_with('/') || path.ends_with('\\') ? "" : "/") + name;
      if (child->status().type == platform::os::TreeObjectType::kFolder) {
        walk(*child, child_path, folder_right(child_path, preset) == Right::kFull);
      } else {
        process(output, file_right(name, preset), "FILE", child_path, &*child);
      }
    }
  }
};

void walk_keys(const WalkOutput& output, Right right, const platform::os::RegistryKey& parent,
               const std::string& path) {
  process(output, right, "KEY", path);
  uint32_t count = 0;
  std::string name;
  while (platform::os::enum_key(parent, count, name) == platform::os::RegistryResult::kSuccess) ++count;
  for (uint32_t index = 0; index < count; ++index) {
    if (platform::os::enum_key(parent, index, name) != platform::os::RegistryResult::kSuccess) return;
    if (name.size() > 1024) name.resize(1024);
    platform::os::RegistryKey child;
    if (platform::os::open_key(parent, name, platform::os::KeyAccess::kRead, child) !=
        platform::os::RegistryResult::kSuccess) {
      return;
    }
    walk_keys(output, right, child, path + "\\" + name);
  }
}

}  // namespace
}  // namespace acl_lists

ACLHELPER_API int32_t change_folder(FolderRequest* request) {
  using namespace acl_lists;
  if (request == nullptr || request->folder == nullptr) return 1;
  std::string folder = request->folder;
  int error = 0;
  // The walk stays on the file system of the folder the path leads to.
  auto top = platform::os::tree_path_status(platform::os::native_path(folder) + "/.", error);
  FolderWalk walk{{request->log, request->countOnly, request->processed, request->progressWindow, request->prechecked},
                  request->rules,
                  request->baseLength,
                  request->cryp == 1,
                  top ? top->device : 0};
  walk.walk_top(folder, request->presetRight == 1);
  return 1;
}

ACLHELPER_API int32_t change_key(KeyRequest* request) {
  using namespace acl_lists;
  if (request == nullptr || request->key == nullptr) return 0;
  platform::os::RegistryKey key;
  if (platform::os::open_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine), request->key,
                             platform::os::KeyAccess::kRead, key) != platform::os::RegistryResult::kSuccess) {
    return 0;
  }
  WalkOutput output{request->log, request->countOnly, request->processed, request->progressWindow,
                    request->prechecked};
  walk_keys(output, request->cryp == 1 ? Right::kCryp : Right::kRead, key, request->key);
  return 1;
}
