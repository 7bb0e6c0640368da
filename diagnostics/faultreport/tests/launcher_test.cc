// faultlauncher: its arguments reach the report program unchanged, it
// waits for it and always ends with 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/processes/child_process.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

class LauncherTest : public ::testing::Test {
 protected:
  // A launcher in a folder of its own, beside a report program that records
  // its arguments, waits a moment and fails.
  LauncherTest() : libraries_("LD_LIBRARY_PATH", std::filesystem::path(FAULTLAUNCHER).parent_path().c_str()) {
    std::filesystem::create_directories(dir_.file("my tools"));
    std::filesystem::copy_file(FAULTLAUNCHER, launcher());
    std::ofstream script(dir_.file("my tools/faultreport"));
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << dir_.file("arguments")
           << "'\nsleep 0.2\necho done >> '" << dir_.file("arguments") << "'\nexit 7\n";
    script.close();
    chmod(dir_.file("my tools/faultreport").c_str(), 0755);
  }
  // In a folder whose name has a blank.
  std::string launcher() const { return dir_.file("my tools/faultlauncher"); }
  std::string arguments() const { return testing_support::read_file(dir_.file("arguments")); }
  testing_support::TempDir dir_;
  testing_support::ScopedEnv libraries_;
};

TEST_F(LauncherTest, PassesArgumentsUnchangedAndWaits) {
  EXPECT_EQ(platform::os::run_detached_and_wait(launcher(), {"-p", "12", "-r", "my reports", "-!f\"x y\""}), 0);
  EXPECT_EQ(arguments(), "[-p][12][-r][my reports][-!f\"x y\"]done\n");  // the child had ended
  EXPECT_EQ(platform::os::run_detached_and_wait(launcher(), {}), 0);
  EXPECT_EQ(arguments(), "done\n");
}

TEST_F(LauncherTest, LongLineIsCut) {
  std::string long_argument(2000, 'a');
  EXPECT_EQ(platform::os::run_detached_and_wait(launcher(), {"-r", long_argument, "-p", "1"}), 0);
  // "faultreport -r aaa..." holds 1023 characters.
  EXPECT_EQ(arguments(), "[-r][" + std::string(1023 - 15, 'a') + "]done\n");
}

TEST_F(LauncherTest, ReportProgramAlongThePathOrNone) {
  std::filesystem::create_directories(dir_.file("bin"));
  std::filesystem::rename(dir_.file("my tools/faultreport"), dir_.file("bin/faultreport"));
  {
    testing_support::ScopedEnv path("PATH", dir_.file("bin").c_str());
    EXPECT_EQ(platform::os::run_detached_and_wait(launcher(), {"-x"}), 0);
    EXPECT_EQ(arguments(), "[-x]done\n");
  }
  testing_support::ScopedEnv path("PATH", dir_.file("nothing").c_str());
  EXPECT_EQ(platform::os::run_detached_and_wait(launcher(), {"-x"}), 0);
}

TEST(RealLauncherTest, StartsTheReportProgramBesideIt) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv boxes("COBPLAT_MSGBOX_FILE", dir.file("boxes.txt").c_str());
  testing_support::ScopedEnv store("COBPLAT_REGISTRY_MACHINE", dir.file("store").c_str());
  EXPECT_EQ(platform::os::run_detached_and_wait(FAULTLAUNCHER, {"-p", "5", "-e", "9"}), 0);  // the report gave 251
  EXPECT_NE(testing_support::read_file(dir.file("boxes.txt")).find("QTW0006I-U"), std::string::npos);
}

}  // namespace
