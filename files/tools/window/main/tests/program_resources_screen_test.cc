// The window program on a desktop of its own (Xvfb): the main window and
// the About dialog show the program's icon, and the attribute dialog's list
// its fixed-pitch font of 12 pixels.
#include <functional>
#include <string>

#include "files/tools/window/main/program_icon.h"
#include "files/tools/window/tests/main_test_fixture.h"
#include "platform/os/codepages/code_page.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

extern "C" int32_t AttrDisplayText(uint32_t, const char* text);

namespace {

using testing_support::XvfbDisplay;
namespace ui = platform::ui;

class ProgramOnScreen : public filetoolwin_testing::MainWindowTest {
 protected:
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    MainWindowTest::SetUp();
  }
  std::string x_window_of(ui::WindowHandle window) {
    return display_->window_named(platform::os::utf16_to_utf8(ui::window_title(window)).value_or(""));
  }
  // Screenshots of the dialog's X window, taken until `shown` holds for one
  // (given the PNG and where the control was drawn); false when none does.
  bool until_shown(ui::WindowHandle dialog, uint32_t control,
                   const std::function<bool(const std::string& png, const ui::Rect& place)>& shown) {
    std::string x_dialog = x_window_of(dialog);
    std::optional<ui::Rect> place;
    ui::WindowHandle item = ui::dialog_item(dialog, control);
    if (!XvfbDisplay::wait_until([&] { return (place = ui::screen_presenter()->shown_place(item)).has_value(); }))
      return false;
    std::string png = folder_.file("dialog.png");
    return XvfbDisplay::wait_until([&] { return display_->screenshot(x_dialog, png) && shown(png, *place); });
  }

  testing_support::ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
  XvfbDisplay* display_ = nullptr;
};

TEST_F(ProgramOnScreen, TheMainWindowShowsTheProgramIcon) {
  std::string x_window = x_window_of(main_);
  ASSERT_FALSE(x_window.empty());
  testing_support::DesktopIcon icon;
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return (icon = testing_support::desktop_icon(display_->name(), x_window)).width > 0; }))
      << "the main window has no icon on the desktop";
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.pixels, testing_support::expected_icon_pixels(filetoolwin::program_icon_image()));
}

TEST_F(ProgramOnScreen, TheAboutDialogShowsTheProgramIcon) {
  long differing = -1;
  play({[&](ui::WindowHandle dialog) {
    until_shown(dialog, 100, [&](const std::string& png, const ui::Rect& place) {
      differing = testing_support::icon_pixels_differing(png, filetoolwin::program_icon_image(), place.left, place.top + 1);
      return differing == 0;
    });
    ui::click_item(dialog, ui::kOkCommand);
  }});
  ASSERT_TRUE(choose(211));
  EXPECT_EQ(differing, 0) << "pixels of the icon not shown";
}

TEST_F(ProgramOnScreen, TheAttributeListIsDrawnInItsOwnFont) {
  std::vector<int> lines;
  play({[&](ui::WindowHandle dialog) {
    // The list is drawn once its lines are in.
    until_shown(dialog, 1812, [&](const std::string& png, const ui::Rect& place) {
      lines = testing_support::ink_bands(png, {place.left + 2, place.top + 2, place.right - 2, place.bottom - 2});
      return lines.size() == 2;
    });
    ui::click_item(dialog, ui::kOkCommand);
  }});
  AttrDisplayText(0, "Record format Fixed(80)\nKey (0,8) dup\n");
  ASSERT_EQ(lines.size(), 2u);
  for (int height : lines) {
    EXPECT_GE(height, 7);
    EXPECT_LE(height, 13) << "a 12-pixel font, where the layer's own face takes 16";
  }
}

}  // namespace
