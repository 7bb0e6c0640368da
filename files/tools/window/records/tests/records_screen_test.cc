// The record window on a desktop of its own (Xvfb): Ctrl+Down and Ctrl+Up
// pressed on the screen scroll the dump through the window's accelerators,
// a click on the scroll bar pages down, and Exit in its menu bar leaves it.

#include <future>
#include <thread>

#include "files/tools/window/records/tests/records_window_fixture.h"
#include "platform/os/codepages/code_page.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

namespace records_testing {
namespace {

using testing_support::XvfbDisplay;

class RecordWindowOnScreen : public RecordWindowTest {};

TEST_F(RecordWindowOnScreen, KeysScrollTheDump) {
  SKIP_WITHOUT_XVFB(display);
  testing_support::ScopedEnv screen("COBPLAT_CONSOLE", "SCREEN");
  make("long.dat", {kFileRecordSequential, 600, 1}, {std::string(500, 'x')});
  std::promise<Outcome> ended;
  std::thread running([&] { ended.set_value(run(fw::FU1BROWS, {"FU1BROWS", "-iSv(600)", path("long.dat")})); });
  testing_support::JoinAtEnd leave_at_end{running, [&] {
                                            if (window() != nullptr)
                                              ui::post_message(window(), ui::kCommandMessage, fw::kLeaveCommand, 0);
                                          }};
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return window() != nullptr && ui::is_visible(window()); }));
  ui::WindowHandle shown_window = window();
  std::string title = platform::os::utf16_to_utf8(ui::window_title(shown_window)).value_or("");
  std::string x_window = display->window_named(title);
  ASSERT_FALSE(x_window.empty()) << title;

  auto first_offset = [&] { return fw::record_window_of(shown_window)->first_offset; };
  display->keys(x_window, "ctrl+Down ctrl+Down");
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return first_offset() == 32; }));
  display->keys(x_window, "ctrl+Up");
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return first_offset() == 16; }));
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return ui::scroll_bar(shown_window).position == 1; }));
  // A click on the scroll bar's track below the thumb: half a page down.
  auto place = ui::screen_presenter()->shown_place(shown_window);
  ASSERT_TRUE(place);
  display->click(x_window, place->right - 8, place->bottom - 30);
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return first_offset() == 144; }));
  if (const char* keep = getenv("SCREENSHOT_FOLDER"))
    display->screenshot(x_window, std::string(keep) + "/record-window.png");

  // Left through the Exit command of its menu bar, the bar's first item.
  display->click(x_window, 12, 12);
  auto outcome = ended.get_future();
  ASSERT_EQ(outcome.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(outcome.get().result, 0);
}

}  // namespace
}  // namespace records_testing
