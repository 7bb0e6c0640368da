#include "platform/os/settings/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/os/logs/event_log.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

constexpr char kStoreFileName[] = "/registry.txt";
constexpr char kNewStoreFileName[] = "/registry.txt.new";  // only the writer holding the lock writes it
constexpr char kLockFileName[] = "/registry.lock";

RegistryResult result_from_errno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return RegistryResult::kAccessDenied;
    default: return RegistryResult::kIoFailed;
  }
}

std::string home_folder() {
  if (auto home = environment_value("HOME"); home && !home->empty()) return *home;
  if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
  return ".";
}

// Closes a descriptor at scope end.
class Descriptor {
 public:
  explicit Descriptor(int value) : value_(value) {}
  ~Descriptor() {
    if (value_ >= 0) close(value_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return value_; }

 private:
  int value_;
};

RegistryResult read_text(const std::string& path, std::string& text) {
  text.clear();
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    return errno == ENOENT || errno == ENOTDIR ? RegistryResult::kSuccess : result_from_errno(errno);
  }
  char buffer[65536];
  while (true) {
    ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count == 0) return RegistryResult::kSuccess;
    if (count < 0) {
      if (errno == EINTR) continue;
      return result_from_errno(errno);
    }
    text.append(buffer, static_cast<size_t>(count));
  }
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// A damaged line is reported the first time this process meets it, not on
// every read of the store.
void report_problems_once(const std::string& path, const std::vector<DecodeProblem>& problems) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  for (const auto& problem : problems) {
    {
      std::lock_guard<std::mutex> hold(mutex);
      if (!reported.insert(path + '\n' + problem.text).second) continue;
    }
    std::string line_number = std::to_string(problem.line_number);
    std::string_view strings[] = {"line cannot be read, its key or value is treated as absent", path,
                                  line_number, problem.text};
    EventRecord event;
    event.source = "cobrt settings store";
    event.type = EventType::kWarning;
    event.strings = strings;
    report_event(event);
  }
}

// Writes the new text beside the store and renames it over the store: the
// rename is the one step that changes what readers see. The data is flushed
// before the rename, so that after a system crash the name holds either text
// in full.
RegistryResult replace_store_file(const std::string& folder, std::string_view text) {
  std::string path = folder + kStoreFileName;
  std::string fresh = folder + kNewStoreFileName;
  RegistryResult result = RegistryResult::kSuccess;
  {
    Descriptor file(open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) return result_from_errno(errno);
    struct stat old = {};
    if (stat(path.c_str(), &old) == 0) fchmod(file.get(), old.st_mode & 07777);
    if (!write_all(file.get(), text) || fsync(file.get()) != 0) result = result_from_errno(errno);
    if (result == RegistryResult::kSuccess && fault_injected("registry_write")) result = RegistryResult::kIoFailed;
  }
  if (result == RegistryResult::kSuccess && rename(fresh.c_str(), path.c_str()) != 0) {
    result = result_from_errno(errno);
  }
  if (result != RegistryResult::kSuccess) unlink(fresh.c_str());
  return result;
}

// Reads and decodes the store, reporting damaged lines.
RegistryResult load_store(const std::string& folder, std::string& text, StoreImage& image) {
  std::string path = folder + kStoreFileName;
  if (RegistryResult result = read_text(path, text); result != RegistryResult::kSuccess) return result;
  std::vector<DecodeProblem> problems;
  image = decode_store(text, &problems);
  report_problems_once(path, problems);
  return RegistryResult::kSuccess;
}

}  // namespace

std::string registry_folder(RegistryRoot root) {
  bool machine = root == RegistryRoot::kLocalMachine;
  if (auto folder = setting(machine ? "REGISTRY_MACHINE" : "REGISTRY_USER"); folder && !folder->empty()) {
    return *folder;
  }
  return machine ? "/etc/cobrt/registry" : home_folder() + "/.config/cobrt/registry";
}

RegistryResult read_store(const std::string& folder, StoreImage& image) {
  std::string text;
  return load_store(folder, text, image);
}

RegistryResult update_store(const std::string& folder,
                            const std::function<RegistryResult(StoreImage&)>& change) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return result_from_errno(error.value());
  Descriptor lock(open((folder + kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (lock.get() < 0) return result_from_errno(errno);
  // A writer holds the lock only while it rewrites one small file, so
  // waiting for it (rather than polling) cannot stall a caller for long.
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return result_from_errno(errno);
  }
  std::string old_text;
  StoreImage image;
  RegistryResult result = load_store(folder, old_text, image);
  if (result == RegistryResult::kSuccess) result = change(image);
  if (result != RegistryResult::kSuccess) return result;
  // A change that changes nothing (a key created again, a value set to what
  // it holds) leaves the file alone.
  std::string new_text = encode_store(image);
  if (new_text == old_text) return RegistryResult::kSuccess;
  return replace_store_file(folder, new_text);  // closing the lock file then lets the next writer in
}

bool registry_folder_read_only(const std::string& folder) {
  return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

}  // namespace platform::os
