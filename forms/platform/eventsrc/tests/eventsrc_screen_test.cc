// The switcher program on a desktop of its own (Xvfb): its dialog's icon is
// the program's icon resource, its buttons' texts are drawn in the
// template's 9-point font, F1 opens the program's help in a help window,
// and the close box ends it as "Stop Logging" does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "forms/platform/eventsrc/eventsrc_icon.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "testing/xvfb_display.h"

namespace {

namespace os = platform::os;
using testing_support::ScopedEnv;
using testing_support::XvfbDisplay;

class SwitcherOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    os::RegistryKey key;
    os::create_key(os::registry_root(os::RegistryRoot::kLocalMachine), "SOFTWARE\\Karnell\\Install\\Zeld",
                   os::KeyAccess::kReadWrite, key, nullptr);
    const std::string folder = "/opt/zeld/";
    os::set_value(key, "Directory", os::kValueString, std::string_view(folder.c_str(), folder.size() + 1));
  }
  void TearDown() override {
    if (program_ <= 0) return;
    int status = 0;
    if (waitpid(program_, &status, WNOHANG) == 0) kill(program_, SIGKILL);
    waitpid(program_, &status, 0);
  }
  // Starts the program; its dialog's X window.
  std::string start() {
    const std::string program = testing_support::built("bin/eventsrc");
    program_ = fork();
    if (program_ == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return display_->window_named("Eventlog Switcher");
  }
  // The program's exit code once it has ended; -1 when it does not end.
  int ended() {
    int status = 0;
    bool gone = XvfbDisplay::wait_until([&] { return waitpid(program_, &status, WNOHANG) == program_; });
    if (!gone) return -1;
    program_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  XvfbDisplay* display_ = nullptr;
  pid_t program_ = 0;
  testing_support::TempDir folder_;
  ScopedEnv store_{"COBPLAT_REGISTRY_MACHINE", folder_.file("registry").c_str()};
  ScopedEnv help_{"COBPLAT_HELP_FILE", folder_.file("help").c_str()};
  ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
  // The toolkit's caches would be the program's leaks at its end.
  ScopedEnv no_leak_check_{"ASAN_OPTIONS", "detect_leaks=0"};
};

TEST_F(SwitcherOnScreen, TheDialogShowsItsIconItsFontAndItsHelp) {
  std::string dialog = start();
  ASSERT_FALSE(dialog.empty());

  testing_support::DesktopIcon icon;
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return (icon = testing_support::desktop_icon(display_->name(), dialog)).width > 0; }))
      << "the dialog has no icon on the desktop";
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.pixels, testing_support::expected_icon_pixels(*eventsrc::switcher_icon().image));

  // The buttons' captions, side by side on one line: "Courier New" at 9
  // points is 12 pixels high, where the layer's own face takes 16.
  std::string png = folder_.file("switcher.png");
  std::vector<int> lines;
  ASSERT_TRUE(XvfbDisplay::wait_until([&] {
    if (!display_->screenshot(dialog, png)) return false;
    lines = testing_support::ink_bands(png, {0, 0, 200, 100});
    return !lines.empty();
  }));
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display_->screenshot(dialog, std::string(keep) + "/switcher.png");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GE(lines[0], 8);
  EXPECT_LE(lines[0], 13);

  display_->keys(dialog, "F1");
  EXPECT_FALSE(display_->window_named("eventsrc.chm").empty()) << "no help window";
  EXPECT_EQ(testing_support::read_file(folder_.file("help")),
            "contents|" + testing_support::built("bin/eventsrc") + ".chm\n");

  ASSERT_TRUE(testing_support::send_close_request(display_->name(), dialog));
  EXPECT_EQ(ended(), 0);
}

}  // namespace
