// The event source switcher played by a user: each time its dialog waits,
// one step of the script runs. The settings store is a folder of the
// test's own; the print log's light entries show whether the source is
// registered.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "forms/platform/eventsrc/eventsrc_app.h"
#include "forms/platform/eventsrc/eventsrc_dialog.h"
#include "forms/platform/journal/printjournal.h"
#include "platform/os/settings/registry.h"
#include "platform/ui/dialogs/dialog.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

namespace os = platform::os;
namespace ui = platform::ui;
using testing_support::ScopedEnv;

constexpr const char* kSourceKey = "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\Zeld";

using Step = std::function<void(ui::WindowHandle dialog)>;
Step step;
int steps_taken = 0;

ui::WindowHandle switcher() {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog"))
    if (ui::window_title(window) == eventsrc::kSwitcherCaption) return window;
  return nullptr;
}

void act(int32_t) {
  ui::WindowHandle dialog = switcher();
  if (steps_taken++ > 0 || dialog == nullptr) {
    ui::post_quit_message(0);
    return;
  }
  step(dialog);
  ui::post_message(dialog, 0, 0, 0);   // lets the dialog's loop see its end
}

const Step kStart = [](ui::WindowHandle dialog) { ui::click_item(dialog, eventsrc::kStartLogging); };
const Step kStop = [](ui::WindowHandle dialog) { ui::click_item(dialog, eventsrc::kStopLogging); };
const Step kCloseBox = [](ui::WindowHandle dialog) {
  ui::send_message(dialog, ui::kSystemCommandMessage, ui::kCloseCommand, 0);
};
const Step kEscape = [](ui::WindowHandle dialog) { ui::press_key(dialog, eventsrc::kStartLogging, 0x1B); };
const Step kEnterOnStart = [](ui::WindowHandle dialog) {
  ui::press_key(dialog, eventsrc::kStartLogging, ui::kKeyReturn);
};
const Step kEnterOnStop = [](ui::WindowHandle dialog) {
  ui::press_key(dialog, eventsrc::kStopLogging, ui::kKeyReturn);
};

class Switcher : public testing::Test {
 protected:
  void SetUp() override { ui::set_input_source(&act); }
  void TearDown() override { ui::set_input_source(nullptr); }

  os::RegistryKey root() { return os::registry_root(os::RegistryRoot::kLocalMachine); }
  void install(const std::string& folder) {
    os::RegistryKey key;
    os::create_key(root(), "SOFTWARE\\Karnell\\Install\\Zeld", os::KeyAccess::kReadWrite, key, nullptr);
    os::set_value(key, "Directory", os::kValueString, std::string_view(folder.c_str(), folder.size() + 1));
  }
  // Runs the program with one step; false when the store refused the change.
  bool run(const Step& action) {
    step = action;
    steps_taken = 0;
    eventsrc::CEventsrcApp app;
    EXPECT_FALSE(app.InitInstance());
    return !app.failed();
  }
  bool registered() {
    os::RegistryKey key;
    return os::open_key(root(), kSourceKey, os::KeyAccess::kRead, key) == os::RegistryResult::kSuccess;
  }
  std::string value_text(const char* name, uint32_t* type) {
    os::RegistryKey key;
    os::open_key(root(), kSourceKey, os::KeyAccess::kRead, key);
    char data[2048] = {};
    uint32_t size = sizeof data;
    if (os::query_value(key, name, type, data, &size) != os::RegistryResult::kSuccess) return "<none>";
    return std::string(data, size);
  }
  std::string boxes() { return testing_support::read_file(folder_.file("boxes")); }

  testing_support::TempDir folder_;
  ScopedEnv store_{"COBPLAT_REGISTRY_MACHINE", folder_.file("registry").c_str()};
  ScopedEnv boxes_{"COBPLAT_MSGBOX_FILE", folder_.file("boxes").c_str()};
  ScopedEnv events_{"COBPLAT_EVENTLOG_FILE", folder_.file("events").c_str()};
  ScopedEnv headless_{"COBPLAT_CONSOLE", "HEADLESS"};
};

TEST_F(Switcher, StartRegistersTheSourceWithTheLibraryAsMessageFile) {
  install("/opt/zeld/");
  for (int round = 0; round < 2; ++round) {   // a second start writes the same values again
    SCOPED_TRACE(round);
    EXPECT_TRUE(run(kStart));
    uint32_t type = 0;
    EXPECT_EQ(value_text("EventMessageFile", &type), std::string("/opt/zeld/libprintjournal.so", 29));
    EXPECT_EQ(type, static_cast<uint32_t>(os::kValueExpandString));
    EXPECT_EQ(value_text("TypesSupported", &type), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(type, static_cast<uint32_t>(os::kValueNumber));
  }
  EXPECT_NE(ZqLog_EventLogLightDev("switched on", 0, 3), 0);
  EXPECT_NE(testing_support::read_file(folder_.file("events")).find("Zeld|information|0|1073741825|switched on|"),
            std::string::npos);
  EXPECT_EQ(boxes(), "");
}

TEST_F(Switcher, StopCloseBoxAndEscRemoveTheSource) {
  install("/opt/zeld/");
  for (const Step* action : {&kStop, &kCloseBox, &kEscape}) {
    ASSERT_TRUE(run(kStart));
    ASSERT_TRUE(registered());
    EXPECT_TRUE(run(*action));
    EXPECT_FALSE(registered());
    EXPECT_EQ(ZqLog_EventLogLightDev("switched off", 0, 2), 0);
  }
  EXPECT_TRUE(run(kStop)) << "a source that is not registered";
  EXPECT_FALSE(registered());
  EXPECT_EQ(boxes(), "");
  EXPECT_EQ(testing_support::read_file(folder_.file("events")), "");
}

TEST_F(Switcher, EnterPressesTheFocusedButton) {
  install("/opt/zeld/");
  EXPECT_TRUE(run(kEnterOnStart));
  EXPECT_TRUE(registered());
  EXPECT_TRUE(run(kEnterOnStop));
  EXPECT_FALSE(registered());
}

TEST_F(Switcher, AFolderWithoutSeparatorRunsOnIntoTheFileName) {
  install("/opt/zeld");
  EXPECT_TRUE(run(kStart));
  uint32_t type = 0;
  EXPECT_EQ(value_text("EventMessageFile", &type), std::string("/opt/zeldlibprintjournal.so", 28));
}

TEST_F(Switcher, NotInstalledShowsTheBoxAndTouchesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"no key", [] {}},
      {"no value",
       [this] {
         os::RegistryKey key;
         os::create_key(root(), "SOFTWARE\\Karnell\\Install\\Zeld", os::KeyAccess::kReadWrite, key, nullptr);
       }},
      {"value too long", [this] { install(std::string(600, 'd')); }},
      {"not a text",
       [this] {
         os::RegistryKey key;
         os::open_key(root(), "SOFTWARE\\Karnell\\Install\\Zeld", os::KeyAccess::kReadWrite, key);
         os::set_value(key, "Directory", os::kValueNumber, std::string_view("\x01\x00\x00\x00", 4));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(folder_.file("boxes").c_str());
    c.prepare();
    EXPECT_TRUE(run(kStart));
    EXPECT_EQ(steps_taken, 0) << "no dialog";
    EXPECT_EQ(boxes(), "Eventlog Switcher|error|normal|Zeld is not installed.\n");
    EXPECT_FALSE(registered());
  }
}

TEST_F(Switcher, ARefusedChangeIsSilentButFailsTheProgram) {
  install("/opt/zeld/");
  ScopedEnv fault("COBPLAT_FAULT", "registry_write");
  EXPECT_FALSE(run(kStart));
  EXPECT_FALSE(registered());
  EXPECT_EQ(boxes(), "");
}

// Run as an ordinary user: a store folder the user may not write.
TEST_F(Switcher, AStoreTheUserMayNotWriteRefusesSilently) {
  install("/opt/zeld/");
  std::filesystem::permissions(folder_.file("registry"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(run(kStart));
  EXPECT_FALSE(registered());
  EXPECT_EQ(boxes(), "");
  std::filesystem::permissions(folder_.file("registry"), std::filesystem::perms::owner_all);
}

// The program itself: without the install key it shows its box and ends.
TEST_F(Switcher, TheProgramEndsAfterItsBox) {
  const std::string command = testing_support::built("bin/eventsrc") + " 2>/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(boxes(), "Eventlog Switcher|error|normal|Zeld is not installed.\n");
}

}  // namespace
