// A small file system of a test's own, to fill up: a tmpfs mounted in a
// mount namespace of a child process, which the body runs in.
#pragma once

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace testing_support {

// Runs `body` in a child process whose folder `mount_point` is a tmpfs of
// `bytes` bytes, seen only by the child; the body's answer, or nullopt when
// the child could not make its file system (no mount namespace for this
// user).
inline std::optional<bool> on_small_device(const std::string& mount_point, size_t bytes, const std::function<bool()>& body) {
  int report[2];
  if (pipe(report) != 0) return std::nullopt;
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    uid_t uid = geteuid();
    gid_t gid = getegid();
    char made = 0;
    if (unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      if (uid != 0) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
      }
      std::string size = "size=" + std::to_string(bytes);
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
          mount("tmpfs", mount_point.c_str(), "tmpfs", 0, size.c_str()) == 0) {
        made = 1;
      }
    }
    (void)!::write(report[1], &made, 1);
    close(report[1]);
    _exit(made && body() ? 0 : 1);
  }
  close(report[1]);
  char made = 0;
  bool told = read(report[0], &made, 1) == 1;
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!told || !made) return std::nullopt;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A result code in hex, for a test's message.
inline std::string answer_text(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", code);
  return text;
}

// A record of `length` bytes that names its number: "R0000012" and a
// letter of the number after it.
inline std::string numbered_record(int i, size_t length) {
  char text[16];
  std::snprintf(text, sizeof text, "R%07d", i);
  std::string record(text);
  record.resize(length, static_cast<char>('a' + i % 26));
  return record;
}

// What filling a device with numbered records gave: the WRITEs answered as
// done, whether the first one refused was refused for lack of room (and
// its answer, for the message), whether the CLOSE succeeded, and the
// records the next OPEN read back (whether each was the record of its
// number).
struct FilledDevice {
  int accepted = 0;
  bool refused_for_room = false;
  std::string refusal;
  bool closed = false;
  int kept = 0;
  bool in_order = true;
};

// Runs `fill` on a 64 KB device of its own in `folder` (made here) for an
// OPEN that holds the file alone and, with `shared_too`, for one that
// shares it: the first WRITE that does not fit is refused for lack of
// room, the CLOSE succeeds and every WRITE answered as done is read back,
// in order. Skips where no mount namespace can be had.
inline void expect_every_accepted_write_kept(const std::string& folder,
                                             const std::function<FilledDevice(bool exclusive)>& fill,
                                             bool shared_too = true) {
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  for (bool exclusive : {true, false}) {
    if (!exclusive && !shared_too) break;
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    std::optional<bool> ok = on_small_device(folder, 64 * 1024, [&] {
      FilledDevice filled = fill(exclusive);
      bool sound = filled.refused_for_room && filled.closed && filled.accepted > 0 && filled.kept == filled.accepted &&
                   filled.in_order;
      if (!sound) {
        std::fprintf(stderr, "accepted %d, refused with %s, closed %d, kept %d, in order %d\n", filled.accepted,
                     filled.refusal.c_str(), filled.closed, filled.kept, filled.in_order);
      }
      return sound;
    });
    if (!ok) GTEST_SKIP() << "no mount namespace for a file system of the test's own";
    EXPECT_TRUE(*ok);
  }
}

}  // namespace testing_support
