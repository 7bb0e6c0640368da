// For tests, run as root, of what the run-time keeps in a folder of a fixed
// name in /tmp (named objects, pipes): the folder of another user's name
// made first by root, open to everyone, and a body run in a child as that
// other user. A folder already under the name is moved aside for the test
// and put back after it.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

class OtherUsersFolder {
 public:
  // The user the body runs as by default: nobody.
  static constexpr uid_t kNobody = 65534;

  // `prefix` and the user's number name the folder ("/tmp/cobrt-pipes-").
  explicit OtherUsersFolder(const std::string& prefix, uid_t user = kNobody)
      : user_(user), path_(prefix + std::to_string(user)) {
    if (std::filesystem::exists(std::filesystem::symlink_status(path_))) {
      kept_ = path_ + ".kept-by-test";
      std::filesystem::rename(path_, kept_);
    }
    made_ = mkdir(path_.c_str(), 0777) == 0 && chmod(path_.c_str(), 0777) == 0;
  }
  ~OtherUsersFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (!kept_.empty()) std::filesystem::rename(kept_, path_, ignored);
  }
  OtherUsersFolder(const OtherUsersFolder&) = delete;
  OtherUsersFolder& operator=(const OtherUsersFolder&) = delete;

  bool made() const { return made_; }
  const std::string& path() const { return path_; }
  uid_t user() const { return user_; }

  // The exit code of `body` run in a child as the user (100 when the child
  // could not become that user, -1 when it did not end by exit).
  int exit_code_as_user(const std::function<int()>& body) const {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
      if (setgid(user_) != 0 || setuid(user_) != 0) _exit(100);
      _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  uid_t user_;
  std::string path_;
  std::string kept_;
  bool made_ = false;
};

}  // namespace testing_support
