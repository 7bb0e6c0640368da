// Scratch folders and helper processes for tests of the operating-system
// layer of the file manager.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "files/manager/os/os_file.h"

namespace filekeeper {

class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/filekeeper_os_XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::system(("rm -rf " + folder_).c_str()); }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  const std::string& folder() const { return folder_; }
  void write(const std::string& name, const std::string& contents) const {
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
  }

 private:
  std::string folder_;
};

// An OsFile for `path` with the given mode, opened (or not) by the caller.
inline OsFile os_file_for(const std::string& path, uint8_t mode) {
  OsFile file{};
  prepare_os_file(file, path.c_str(), mode);
  return file;
}

// A helper process that runs `body` and then holds whatever it took until
// the test lets it go.
class HelperProcess {
 public:
  explicit HelperProcess(const std::function<bool()>& body) {
    if (pipe(ready_) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      char result = body() ? 'y' : 'n';
      (void)!::write(ready_[1], &result, 1);
      (void)!::read(release_[0], &result, 1);
      _exit(0);
    }
    char result = 'n';
    (void)!::read(ready_[0], &result, 1);
    ok_ = result == 'y';
  }
  ~HelperProcess() { finish(); }
  bool ok() const { return ok_; }
  void finish() {
    if (pid_ <= 0) return;
    char go = 'g';
    (void)!::write(release_[1], &go, 1);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
  }

 private:
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool ok_ = false;
};

}  // namespace filekeeper
