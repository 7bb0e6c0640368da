// The settings store's folder and files against other local users: nothing
// planted in the folder is written through, the folders get their root's
// mode whatever the creation mask, a folder every user may write is never
// written, and no one but a writer can open the writers' lock.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/settings/registry.h"
#include "platform/os/settings/tests/scratch_registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

namespace fs = std::filesystem;
using R = RegistryResult;

const std::string kNumber(4, '\x01');

mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// The process's file mode creation mask for one scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  mode_t old_;
};

TEST(StoreFolderTest, ALinkOrFilePlantedUnderTheNewFilesNameIsNeverWrittenThrough) {
  registry_testing::ScratchRegistry store;
  testing_support::TempDir elsewhere;
  std::string victim = elsewhere.file("victim");
  std::ofstream(victim) << "root's own file";
  store.write_store("[K]\n");
  std::string folder = store.machine().folder;
  fs::create_symlink(victim, folder + "/registry.txt.new");
  ASSERT_EQ(set_value(store.machine(), "V", kValueNumber, kNumber), R::kSuccess);
  EXPECT_EQ(testing_support::read_file(victim), "root's own file");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store.store_file())));
  EXPECT_NE(store.store_text().find("\"V\"=dword:01010101"), std::string::npos) << store.store_text();
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/registry.txt.new")));
}

TEST(StoreFolderTest, FoldersAndFilesHaveTheirRootsModesWhateverTheMask) {
  testing_support::TempDir top;
  std::string machine = top.file("etc/cobrt/registry"), user = top.file("home/.config/cobrt/registry");
  testing_support::ScopedEnv machine_setting("COBPLAT_REGISTRY_MACHINE", machine.c_str());
  testing_support::ScopedEnv user_setting("COBPLAT_REGISTRY_USER", user.c_str());
  ScopedUmask everyone(0);
  ASSERT_EQ(set_value(registry_root(RegistryRoot::kLocalMachine), "V", kValueNumber, kNumber), R::kSuccess);
  ASSERT_EQ(set_value(registry_root(RegistryRoot::kCurrentUser), "V", kValueNumber, kNumber), R::kSuccess);
  struct Expected {
    std::string path;
    mode_t mode;
  } cases[] = {{top.file("etc"), 0755},           {machine, 0755},
               {machine + "/registry.txt", 0644}, {machine + "/registry.lock", 0660},
               {top.file("home/.config"), 0700},  {user, 0700},
               {user + "/registry.txt", 0600},    {user + "/registry.lock", 0600}};
  for (const Expected& expected : cases) EXPECT_EQ(mode_of(expected.path), expected.mode) << expected.path;
  if (geteuid() == 0) {
    struct stat status {};
    ASSERT_EQ(stat(machine.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, 0u);
  }
}

TEST(StoreFolderTest, AFolderEveryUserMayWriteIsRefusedAndReported) {
  registry_testing::ScratchRegistry store;
  testing_support::TempDir log_folder;
  testing_support::ScopedEnv log("COBPLAT_EVENTLOG_FILE", log_folder.file("events.log").c_str());
  store.write_store("[K]\n");
  std::string folder = store.machine().folder;
  for (mode_t mode : {0777u, 01777u, 0703u}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod(folder.c_str(), mode), 0);
    RegistryKey key;
    EXPECT_EQ(create_key(store.machine(), "K\\Below", KeyAccess::kReadWrite, key, nullptr), R::kAccessDenied);
    EXPECT_EQ(store.store_text(), "[K]\n");
  }
  std::string events = testing_support::read_file(log_folder.file("events.log"));
  EXPECT_EQ(std::count(events.begin(), events.end(), '\n'), 1) << events;
  EXPECT_NE(events.find("every user"), std::string::npos) << events;
  EXPECT_NE(events.find(folder), std::string::npos) << events;
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(set_value(store.machine(), "V", kValueNumber, kNumber), R::kSuccess);
}

// What an ordinary user gets of the writers' lock: the open of a reader is
// refused, so no reader can hold the writers off. A lock file that others
// could open (as stores made before had) is closed to them at the next
// write. The other user's side runs in a child that became "nobody".
TEST(StoreFolderTest, OnlyWritersCanOpenTheWritersLock) {
  registry_testing::ScratchRegistry store;
  ASSERT_EQ(set_value(store.machine(), "V", kValueNumber, kNumber), R::kSuccess);
  std::string lock = store.machine().folder + "/registry.lock";
  ASSERT_EQ(chmod(lock.c_str(), 0644), 0);
  ASSERT_EQ(set_value(store.machine(), "V", kValueNumber, std::string(4, '\x02')), R::kSuccess);
  EXPECT_EQ(mode_of(lock) & 07, 0u);

  if (geteuid() != 0) return;  // the other user's side needs the superuser to make the store
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (fs::path folder = store.machine().folder; folder != "/tmp" && folder != "/"; folder = folder.parent_path()) {
    chmod(folder.c_str(), 0755);
  }
  pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      _exit(2);
    }
    if (access(store.store_file().c_str(), R_OK) != 0) _exit(3);  // readers still read the store
    int descriptor = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    _exit(descriptor < 0 ? 0 : flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 1 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a reader held the writers' lock";
}

}  // namespace
}  // namespace platform::os
