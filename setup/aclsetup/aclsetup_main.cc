// aclsetup: sets the security of one folder tree or one settings-store key
// tree as an installation step. Everything comes from the command line:
//   log-file kind target [n extension... m folder...]
// kind "FILE" (rules: FULL for listed extensions and folders, READ for the
// rest), "CRPFILE" (CRYP for everything), "KEY" (READ for the key tree) or
// any other word (CRYP for the key tree). A progress window shows the walk;
// every problem goes to the log file, which is appended to. The exit code is
// always 0.

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/acl/access_list.h"
#include "platform/os/files/file_path.h"
#include "platform/os/logs/appended_log.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/settings/registry.h"
#include "platform/os/tree/tree_object.h"
#include "platform/ui/dialogs/dialog.h"
#include "setup/aclhelper/aclhelper.h"
#include "setup/aclhelper/acl_rights.h"
#include "setup/aclsetup/progress_window.h"

namespace {

namespace os = platform::os;

constexpr size_t kMostWords = 1024;

// The log is appended to, and never through a link a user may have put
// where it will be (see AppendedLog).
class Log {
 public:
  explicit Log(const std::string& path) : file_(path) {}
  bool open_ok() const { return file_.is_open(); }
  int descriptor() const { return file_.descriptor(); }
  void line(const std::string& text) {
    os::append_to_log(file_.descriptor(), text.substr(0, ACL_MESSAGE_SIZE - 3) + "\r\n");
  }

 private:
  os::AppendedLog file_;
};

// The rules' words after the target: n, the extensions, m, the folders.
// False (with a log line) when the command line has fewer words than its
// counts announce.
bool read_rules(const std::vector<std::string>& words, std::vector<char*>& extensions, std::vector<char*>& folders,
                std::vector<std::string>& storage, Log& log) {
  size_t at = 3;
  auto count = [&](std::vector<char*>& list) {
    if (at >= words.size()) return false;
    char* end = nullptr;
    long n = std::strtol(words[at].c_str(), &end, 10);
    if (end == words[at].c_str() || *end != '\0' || n < 0 || static_cast<size_t>(n) > words.size() - at - 1) {
      return false;
    }
    ++at;
    for (long i = 0; i < n; ++i) list.push_back(storage[at++].data());
    return true;
  };
  if (count(extensions) && count(folders)) return true;
  log.line("The command line has fewer words than its counts announce.");
  return false;
}

// Win32's "path not found": the folder or a folder above it is missing.
bool path_not_found(const std::string& native, int error) {
  if (error == ENOTDIR) return true;
  if (error != ENOENT) return false;
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  int parent_error = 0;
  return !os::tree_path_status(native.substr(0, slash) + "/.", parent_error);
}

// The start-up checks of a folder target; false when the run ends.
bool folder_target_usable(std::string& target, Log& log) {
  std::string native = os::native_path(target);
  int error = 0;
  std::optional<os::TreeObjectStatus> status = os::tree_path_status(native, error);
  if (!status) {
    if (path_not_found(native, error)) {
      log.line("The system cannot find the folder specified. Folder = " + target);
      return false;
    }
    return true;
  }
  if (status->type != os::TreeObjectType::kFolder) return true;
  char* rest = nullptr;
  if (ygetdirn(target.data(), &rest) == 0 || !os::keeps_access_lists(native, error)) {
    log.line("Drive does not support to security. Folder = " + target);
    return false;
  }
  return true;
}

bool key_target_usable(const std::string& target, Log& log) {
  os::RegistryKey key;
  auto result = os::open_key(os::registry_root(os::RegistryRoot::kLocalMachine), target, os::KeyAccess::kRead, key);
  if (result == os::RegistryResult::kSuccess) return true;
  log.line(acl_lists::registry_result_text(result) + ". Folder = " + target);
  return false;
}

bool is_kind(const std::string& word, const char* kind) { return acl_lists::is_word(word, kind); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc && words.size() < kMostWords; ++i) words.emplace_back(argv[i]);
  if (words.empty()) return 0;
  Log log(words[0]);
  auto version = os::os_version();
  if (!version || !version->nt_family || version->major < 4) {
    log.line("OS dose not support security.");
    return 0;
  }
  if (!log.open_ok()) return 0;
  if (words.size() < 3) {
    log.line("The command line has fewer words than its counts announce.");
    return 0;
  }
  std::vector<std::string> storage = words;
  std::string kind = words[1];
  std::string target = storage[2];
  bool folders = is_kind(kind, "FILE") || is_kind(kind, "CRPFILE");
  std::vector<char*> extension_list, folder_list;
  WalkPlan plan;
  if (folders) {
    if (!read_rules(words, extension_list, folder_list, storage, log) || !folder_target_usable(target, log)) return 0;
    plan.rules = FolderRules{static_cast<int32_t>(extension_list.size()), extension_list.data(),
                             static_cast<int32_t>(folder_list.size()), folder_list.data()};
    plan.folder = FolderRequest{4, static_cast<int32_t>(target.size()), target.data(), &plan.rules, 0, 1,
                                log.descriptor(), nullptr, nullptr, nullptr, is_kind(kind, "CRPFILE") ? 1 : 0};
    plan.folders = true;
  } else {
    if (!key_target_usable(target, log)) return 0;
    plan.key = KeyRequest{1, target.data(), 1, log.descriptor(), nullptr, nullptr, nullptr, is_kind(kind, "KEY") ? 0 : 1};
  }
  run_progress_window(plan);
  return 0;
}
