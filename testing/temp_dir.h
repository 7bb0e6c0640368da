// Scratch folders and files under the temporary folder ($TMPDIR, else
// /tmp): TempDir, a fresh folder removed with everything in it at scope
// end, or at the exit of the process that made it when no scope end comes
// (a death test's child that calls exit, or ends at once through
// child_exit.h); paths for fuzz targets, which the fuzz runner points at a
// folder of each run's own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

// `name` in the temporary folder.
inline std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// A new folder "<temporary folder>/<prefix>-XXXXXX", or empty when none
// can be made.
inline std::string new_temp_folder(const std::string& prefix) {
  std::string pattern = temp_path(prefix + "-XXXXXX");
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

class TempDir {
 public:
  TempDir() : path_(new_temp_folder("cobrt")) { held().add(path_); }
  ~TempDir() {
    held().drop(path_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

  // Removes the folders this process made that are still there, for a
  // process about to end without running its exit handlers (_exit).
  static void remove_before_quick_exit() { held().remove_own(); }

 private:
  // The folders of live TempDirs with the process that made each: at exit
  // each process removes its own (a forked child leaves its parent's).
  class Held {
   public:
    void add(const std::filesystem::path& path) {
      std::lock_guard lock(mutex_);
      folders_.push_back({getpid(), path});
      static const bool registered = atexit([] { held().remove_own(); }) == 0;
      (void)registered;
    }
    void drop(const std::filesystem::path& path) {
      std::lock_guard lock(mutex_);
      std::erase_if(folders_, [&](const Folder& f) { return f.path == path; });
    }
    // A child forked while another thread held the list skips it rather
    // than wait at its exit for a lock nobody will give back.
    void remove_own() {
      std::unique_lock lock(mutex_, std::try_to_lock);
      if (!lock.owns_lock()) return;
      for (const Folder& f : folders_) {
        std::error_code ignored;
        if (f.maker == getpid()) std::filesystem::remove_all(f.path, ignored);
      }
      folders_.clear();
    }

   private:
    struct Folder {
      pid_t maker;
      std::filesystem::path path;
    };
    std::mutex mutex_;
    std::vector<Folder> folders_;
  };
  // Never destroyed, so that it outlasts the static objects whose
  // TempDirs end at exit.
  static Held& held() {
    static Held* const list = new Held;
    return *list;
  }

  std::filesystem::path path_;
};

}  // namespace testing_support
