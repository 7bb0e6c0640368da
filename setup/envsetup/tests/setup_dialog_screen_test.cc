// The setup dialog on a desktop of its own (Xvfb): an option typed into
// its name and value fields, Set and Apply clicked, is saved in the file;
// the window manager's close ends the dialog.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/os/settings/registry.h"
#include "platform/ui/dialogs/dialog.h"
#include "setup/envsetup/dialog/setup_dialog.h"
#include "setup/envsetup/envsetup.h"
#include "setup/envsetup/tests/initialization_file_support.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

namespace {

namespace ui = platform::ui;
using namespace envsetup;
using testing_support::ScopedEnv;
using testing_support::XvfbDisplay;

// The title for the search on the display. The UTF-16 literal in setup_dialog must say the same,
// or one search finds the window and the other does not.
constexpr char kTitle[] = "Run-time Environment Setup Tool";

// Other dialogs may share the window class, so the start of the title decides. Null when no such
// window is open.
ui::WindowHandle setup_dialog() {
  for (ui::WindowHandle window : ui::windows_of_class(u"CobplatDialog")) {
    if (ui::window_title(window).starts_with(u"Run-time Environment Setup Tool")) return window;
  }
  return nullptr;
}

TEST(SetupDialogOnScreen, AnOptionTypedAndAppliedIsSaved) {
  SKIP_WITHOUT_XVFB(display);
  envsetup_test::SetupFiles files;
  // Has to be set before the key is created, so that the settings go to the test's own folder and
  // not to the machine's.
  ScopedEnv registry("COBPLAT_REGISTRY_MACHINE", files.dir.path().c_str());
  ScopedEnv language("LANG", "C");
  ScopedEnv screen("COBPLAT_CONSOLE", "SCREEN");
  platform::os::RegistryKey key;
  platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                           "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr);
  uint32_t function = 1;
  // The length 2 takes in the terminating zero, so the stored string has its end with it.
  platform::os::set_value(key, "LANGUAGE", platform::os::kValueString, std::string_view("E", 2));
  platform::os::set_value(key, "Function", platform::os::kValueNumber,
                          std::string_view(reinterpret_cast<const char*>(&function), sizeof function));
  envsetup_test::write_bytes(files.file, "X=1\r\n");

  std::promise<int32_t> ended;
  // The call returns only when the dialog ends, so it needs a thread of its own while the test
  // types and clicks. The name lives inside the thread, as long as the call that uses it.
  std::thread running([&] {
    std::u16string name = envsetup_test::utf16(files.file);
    ended.set_value(cobenvsb(ENVSETUP_OPEN_FILE, name.data()));
  });
  std::string window = display->window_named(kTitle, XvfbDisplay::Title::kStart);
  // Stands before the first ASSERT on purpose. A failed ASSERT returns from the test, and
  // destroying a thread that was not joined ends the whole process.
  testing_support::JoinAtEnd close_at_end{running, [&] { testing_support::send_close_request(display->name(), window); }};
  ASSERT_FALSE(window.empty());
  ui::WindowHandle dialog = setup_dialog();
  ASSERT_NE(dialog, nullptr);

  ASSERT_TRUE(testing_support::click_on(*display, window, ui::dialog_item(dialog, kNameBox)));
  display->type(window, "@GOPT");
  // Typed keys arrive some time after they are sent. Without this wait the next click could move
  // the focus while letters are still on their way.
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return ui::item_text(dialog, kNameBox) == u"@GOPT"; }));
  ASSERT_TRUE(testing_support::click_on(*display, window, ui::dialog_item(dialog, kValueField)));
  display->type(window, "new");
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return ui::item_text(dialog, kValueField) == u"new"; }));
  ASSERT_TRUE(testing_support::click_on(*display, window, ui::dialog_item(dialog, kSetButton)));
  // Two lines: X=1 from the file and the option just set. Apply is clicked only once the list
  // shows both.
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return ui::list_items(dialog, kCommonList).size() == 2; }));
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display->screenshot(window, std::string(keep) + "/setup-dialog.png");
  ASSERT_TRUE(testing_support::click_on(*display, window, ui::dialog_item(dialog, kApplyButton)));
  EXPECT_TRUE(XvfbDisplay::wait_until(
      [&] { return envsetup_test::read_bytes(files.file) == "X=1\r\n@GOPT=new\r\n"; }))
      << envsetup_test::read_bytes(files.file);

  ASSERT_TRUE(testing_support::send_close_request(display->name(), window));
  auto result = ended.get_future();
  // The time limit keeps get() below from waiting without end if the dialog ignores the close
  // request.
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
}

}  // namespace
