// The walks over a folder tree and a key tree: each object's right, the
// counting pass, the progress window's paint before each object, and the log
// of every object that fails. Walks follow no symbolic link and stay on the
// file system of the folder they start from.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/files/file_path.h"
#include "platform/os/settings/registry.h"
#include "platform/ui/windows/window.h"
#include "setup/aclhelper/acl_command.h"
#include "setup/aclhelper/acl_rights.h"
#include "setup/common/setting_text.h"

namespace acl_lists {
namespace {

constexpr uint32_t kPaintMessage = 0x000F;

std::atomic<bool> withheld_logged{false};

void append_to_log(int32_t log, std::string_view text) {
  while (!text.empty() && log >= 0) {
    ssize_t done = write(log, text.data(), text.size());
    if (done <= 0) return;
    text.remove_prefix(static_cast<size_t>(done));
  }
}

struct WalkOutput {
  int32_t log;
  uint32_t* countOnly;
  uint32_t* processed;
  void* progressWindow;
  uint8_t prechecked;
};

// One object: counted, or changed with its failure in the log.
void process(const WalkOutput& output, Right right, const char* kind, const std::string& target) {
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
  run_command(command, &withheld);
  if (command.resultCode != 0) append_to_log(output.log, std::string(message) + "\r\n");
  if (withheld && !withheld_logged.exchange(true)) {
    append_to_log(output.log, write_group() ? "Write access for everyone was withheld; the group that "
                                              "COBPLAT_ACL_WRITE_GROUP names has it instead.\r\n"
                                            : "Write access for everyone was withheld.\r\n");
  }
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = setup::ascii_upper(c);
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
  dev_t device;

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

  void walk(const std::string& folder, bool preset) const {
    std::string native = platform::os::native_path(folder);
    struct stat status {};
    bool exists = lstat(native.c_str(), &status) == 0;
    if (exists && !S_ISDIR(status.st_mode)) return;  // a file or a link: nothing below it
    process(output, folder_right(folder, preset), "FILE", folder);
    if (!exists) return;
    int descriptor = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
    if (listing == nullptr) {
      if (descriptor >= 0) close(descriptor);
      return;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(listing)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
    }
    closedir(listing);
    for (const std::string& name : names) {
      std::string path = folder + (folder.ends_with('/') || folder.ends_with('\\') ? "" : "/") + name;
      struct stat entry {};
      if (lstat(platform::os::native_path(path).c_str(), &entry) != 0 || S_ISLNK(entry.st_mode) ||
          entry.st_dev != device) {
        continue;
      }
      if (S_ISDIR(entry.st_mode)) {
        walk(path, folder_right(path, preset) == Right::kFull);
      } else {
        process(output, file_right(name, preset), "FILE", path);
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
  struct stat top {};
  std::string folder = request->folder;
  stat(platform::os::native_path(folder).c_str(), &top);
  FolderWalk walk{{request->log, request->countOnly, request->processed, request->progressWindow, request->prechecked},
                  request->rules,
                  request->baseLength,
                  request->cryp == 1,
                  top.st_dev};
  walk.walk(folder, request->presetRight == 1);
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
