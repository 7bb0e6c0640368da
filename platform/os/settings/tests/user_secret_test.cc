// The user's secret keys: a key takes its name only when written whole, so
// a maker killed half-way leaves none and the next one makes it; a key file
// of another size is reported and never used nor replaced.
#include "platform/os/settings/user_secret.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace platform::os {
namespace {

namespace fs = std::filesystem;
// A size other than 0, so that kKeySize - 1 and kKeySize + 1 below are both real file sizes next
// to the right one.
constexpr size_t kKeySize = 32;

class UserSecretTest : public testing::Test {
 protected:
  // Declared first because the members below build their paths from it. It is also destroyed last,
  // after the setting has been restored.
  testing_support::TempDir top_;
  std::string folder_ = top_.file("user");
  std::string key_file_ = folder_ + "/test.key";
  testing_support::ScopedEnv settings_{"COBPLAT_REGISTRY_USER", folder_.c_str()};
};

// The child stops itself at the fault point, when the key is written but not yet linked to its
// name.
TEST_F(UserSecretTest, AMakerKilledBeforeItsKeyIsInPlaceLeavesNoKey) {
  pid_t maker = fork();
  ASSERT_GE(maker, 0);
  if (maker == 0) {
    setenv("COBPLAT_FAULT", "secret_key_stop", 1);
    user_secret_key("test", kKeySize, true);
    _exit(0);
  }
  int status = 0;
  // WUNTRACED makes the wait return when the child stops. Without it the test would hang, since a
  // stopped child does not exit.
  ASSERT_EQ(waitpid(maker, &status, WUNTRACED), maker);
  EXPECT_TRUE(WIFSTOPPED(status));
  EXPECT_FALSE(fs::exists(key_file_)) << "a key took its name before it was written";
  // SIGKILL ends even a stopped process, and the second wait reaps it.
  kill(maker, SIGKILL);
  waitpid(maker, &status, 0);

  auto made = user_secret_key("test", kKeySize, true);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->size(), kKeySize);
  // Without `create` the key can only come from the file, so equality shows that the stored bytes
  // are those first returned.
  EXPECT_EQ(user_secret_key("test", kKeySize, false), made);
  EXPECT_EQ(fs::file_size(key_file_), kKeySize);
}

TEST_F(UserSecretTest, AKeyOfAnotherSizeIsReportedAndNeverUsedNorReplaced) {
  testing_support::TempDir log_folder;
  testing_support::ScopedEnv log("COBPLAT_EVENTLOG_FILE", log_folder.file("events.log").c_str());
  fs::create_directories(folder_);
  for (size_t size : {size_t{0}, kKeySize - 1, kKeySize + 1}) {
    SCOPED_TRACE(size);
    std::ofstream(key_file_, std::ios::binary | std::ios::trunc) << std::string(size, 'k');
    // A file open to others is refused before its size is compared, so the mode must be right for
    // the size check to be reached.
    ASSERT_EQ(chmod(key_file_.c_str(), 0600), 0);
    EXPECT_FALSE(user_secret_key("test", kKeySize, true));
    EXPECT_FALSE(user_secret_key("test", kKeySize, false));
    EXPECT_EQ(testing_support::read_file(key_file_), std::string(size, 'k'));
    std::string events = testing_support::read_file(log_folder.file("events.log"));
    EXPECT_NE(events.find("wrong size"), std::string::npos) << events;
    // The size is part of the event, such as "test.key;31", so each round looks for its own
    // report.
    EXPECT_NE(events.find(key_file_ + ";" + std::to_string(size)), std::string::npos) << events;
  }
}

}  // namespace
}  // namespace platform::os
