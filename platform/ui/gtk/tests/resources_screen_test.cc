// What a program's resources give its windows on a desktop of their own
// (Xvfb): the icon a dialog sets and the icon of a window's class reach
// the desktop as the window's icon, pixel for pixel; a dialog's template
// font and a control's own font are the fonts its texts are drawn in; a
// help request opens a help window with the file's text, and closing every
// help window takes it away.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/screen/screen_presenter.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/temp_dir.h"
#include "testing/xvfb_display.h"

namespace platform::ui {
namespace {

using testing_support::XvfbDisplay;

// Maps the letters used in kTestRows to colours. '.' has no entry, so those pixels take no colour
// from here.
constexpr IconColour kTestPalette[] = {{'r', 0xC02020}, {'y', 0xF0D000}};
// Sixteen rows of sixteen characters, which have to agree with the 16 by 16 given in kTestImage.
constexpr const char* kTestRows[] = {
    "rrrrrrrrrrrrrrrr", "r..............r", "r.yyyyyyyyyyyy.r", "r.y..........y.r", "r.y.rrrrrrrr.y.r",
    "r.y.r......r.y.r", "r.y.r.yyyy.r.y.r", "r.y.r.y..y.r.y.r", "r.y.r.y..y.r.y.r", "r.y.r.yyyy.r.y.r",
    "r.y.r......r.y.r", "r.y.rrrrrrrr.y.r", "r.y..........y.r", "r.yyyyyyyyyyyy.r", "r..............r",
    "rrrrrrrrrrrrrrrr",
};
// The 2 has to match the number of entries in kTestPalette. kTestIcon points to this image and
// icon_dialog sends that icon's address in a message, so both live at namespace scope and outlast
// the dialogs.
const IconImage kTestImage{16, 16, kTestPalette, 2, kTestRows};
const Icon kTestIcon{nullptr, "#1", false, &kTestImage};

// Runs a dialog on a thread of its own until the test ends it.
class DialogThread {
 public:
  // dialog_box holds its thread until the dialog ends, so it cannot hand the window back; the
  // constructor searches the open dialogs for the template's title instead. Dialogs open at the
  // same time therefore need different titles. If the wait runs out, dialog() is null.
  DialogThread(DialogTemplate dialog_template, DialogProcedure procedure) {
    // Captured by value, because the thread still uses both after the constructor has returned.
    thread_ = std::thread([dialog_template, procedure] { dialog_box(dialog_template, procedure, nullptr, 0); });
    XvfbDisplay::wait_until([&] {
      for (WindowHandle window : all_windows())
        if (is_dialog(window) && window_title(window) == dialog_template.title) dialog_ = window;
      return dialog_ != nullptr;
    });
  }
  ~DialogThread() {
    // end_dialog runs on the dialog's own thread and lets dialog_box return there; without it the
    // join below would go on waiting.
    if (dialog_ != nullptr) run_on_window_thread(dialog_, [dialog = dialog_] { end_dialog(dialog, 0); });
    thread_.join();
  }
  WindowHandle dialog() const { return dialog_; }

 private:
  std::thread thread_;
  WindowHandle dialog_ = nullptr;
};

intptr_t icon_dialog(WindowHandle dialog, uint32_t message, uintptr_t, intptr_t) {
  // The message carries the icon as an address in its integer parameter, not as a copy.
  if (message == kInitDialogMessage)
    send_message(dialog, kSetIconMessage, kBigIcon, reinterpret_cast<intptr_t>(&kTestIcon));
  return 0;
}

intptr_t plain_dialog(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }

class ResourcesOnScreen : public testing::Test {
 protected:
  // A skip here keeps the test body from running, so the tests use display_ without a null check.
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  }
  // A window that is not found is a non-fatal failure: the test goes on with an empty id.
  std::string shown(const std::string& title, XvfbDisplay::Title match = XvfbDisplay::Title::kWhole) {
    std::string id = display_->window_named(title, match);
    EXPECT_FALSE(id.empty()) << title;
    return id;
  }
  // The ink rows inside what the presenter drew of a control (its frame
  // left out), in a fresh screenshot of its window.
  int ink_of(const std::string& x_window, WindowHandle control) {
    // The place may not be known until the presenter has shown the control, hence the wait. The
    // result is -1 when no place or no screenshot could be had, which is below each lower bound
    // the tests set.
    std::optional<Rect> place;
    if (!XvfbDisplay::wait_until([&] { return (place = screen_presenter()->shown_place(control)).has_value(); }))
      return -1;
    std::string png = (folder_.path() / "shot.png").string();
    if (!display_->screenshot(x_window, png)) return -1;
    // Two pixels come off each side, so a control from row 10 to row 40 is measured from 12 to 38
    // and its frame does not count as ink.
    return testing_support::ink_rows(png, {place->left + 2, place->top + 2, place->right - 2, place->bottom - 2});
  }

  XvfbDisplay* display_ = nullptr;
  testing_support::ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
  testing_support::TempDir folder_;
};

TEST_F(ResourcesOnScreen, TheIconADialogSetsAndTheIconOfAClassAreTheWindowsIconsOnTheDesktop) {
  const std::vector<uint32_t> expected = testing_support::expected_icon_pixels(kTestImage);
  DialogThread dialog({u"Icon dialog", {{1, ControlKind::kButton, u"OK"}}, {}}, &icon_dialog);
  std::string x_window = shown("Icon dialog");
  testing_support::DesktopIcon icon;
  // The window can be found before its icon has arrived; a width of 0 means ask again. Assigning
  // inside the condition keeps the reading that ended the wait for the checks below.
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return (icon = testing_support::desktop_icon(display_->name(), x_window)).width > 0; }))
      << "the dialog has no icon on the desktop";
  EXPECT_EQ(icon.width, 16);
  EXPECT_EQ(icon.height, 16);
  EXPECT_EQ(icon.pixels, expected);

  // An ordinary window shows its class's icon.
  std::promise<WindowHandle> made;
  // The thread that creates the window also runs its message loop, and stays in it until
  // get_message returns false.
  std::thread owner([&made] {
    static const char instance = 0;
    register_class(WindowClass{u"icon class", &default_window_procedure, 0, 0, &instance, kTestIcon});
    WindowHandle window = create_window(u"icon class", u"Class icon", kStyleCaption | kStyleSystemMenu, &instance);
    set_window_rect(window, {0, 0, 200, 120});
    show_window(window, kShowNormal);
    made.set_value(window);
    Message message;
    while (get_message(message)) dispatch_message(message);
  });
  WindowHandle window = made.get_future().get();
  // A failed ASSERT below leaves the test while the owner may still be in its loop, and destroying
  // a joinable std::thread terminates the program. The guard is declared after `window` because
  // its closure reads it.
  testing_support::JoinAtEnd close_at_end{owner, [&] { post_message(window, kQuitMessage, 0, 0); }};
  std::string class_window = shown("Class icon");
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return testing_support::desktop_icon(display_->name(), class_window).width > 0; }));
  EXPECT_EQ(testing_support::desktop_icon(display_->name(), class_window).pixels, expected);
  // post_quit_message names no window, so it has to be called on the thread whose loop it should
  // end.
  run_on_window_thread(window, [window] {
    destroy_window(window);
    post_quit_message(0);
  });
}

TEST_F(ResourcesOnScreen, TextsAreDrawnInTheTemplatesFontOrTheControlsOwn) {
  // The same text, in the layer's own 16-pixel face, in a 12-pixel template
  // font and in a list's own 10-pixel font.
  const std::u16string text = u"Hg(|)";
  // The text mixes tall strokes with descenders, so the number of its ink rows comes close to the
  // font's pixel size.
  DialogThread plain({u"Layer font", {{20, ControlKind::kListBox, u""}, {1, ControlKind::kButton, text}}, {}}, &plain_dialog);
  DialogTemplate with_font{u"Template font", {{20, ControlKind::kListBox, u""}, {1, ControlKind::kButton, text}}, {}};
  with_font.font = {u"DejaVu Sans Mono", 12, true};
  DialogThread fonted(with_font, &plain_dialog);
  const WindowFont list_font{u"DejaVu Sans Mono", 10, true};
  // Both lists get the same line, but only the list in the fonted dialog gets a font of its own,
  // set before the line is added.
  for (WindowHandle dialog : {plain.dialog(), fonted.dialog()})
    run_on_window_thread(dialog, [dialog, text, list_font, own_font = dialog == fonted.dialog()] {
      if (own_font) send_item_message(dialog, 20, kSetFontMessage, reinterpret_cast<uintptr_t>(&list_font), 1);
      send_item_message(dialog, 20, kListAddStringMessage, 0, reinterpret_cast<intptr_t>(text.c_str()));
    });
  ASSERT_TRUE(XvfbDisplay::wait_until([&] {
    return list_items(fonted.dialog(), 20).size() == 1 && list_items(plain.dialog(), 20).size() == 1;
  }));
  // The reply is the address of a WindowFont. The list answers with its own font while the button
  // beside it still has the template's, so the override stays with the one control.
  EXPECT_EQ(*reinterpret_cast<const WindowFont*>(send_item_message(fonted.dialog(), 20, kGetFontMessage, 0, 0)), list_font);
  EXPECT_EQ(*reinterpret_cast<const WindowFont*>(send_item_message(fonted.dialog(), 1, kGetFontMessage, 0, 0)), with_font.font);
  EXPECT_EQ(send_item_message(plain.dialog(), 1, kGetFontMessage, 0, 0), 0) << "the layer's own font";

  std::string plain_window = shown("Layer font");
  std::string fonted_window = shown("Template font");
  // Drawing can lag behind the list's contents, so the first measurement is repeated until the
  // text has its full height.
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return ink_of(plain_window, dialog_item(plain.dialog(), 20)) >= 15; }));
  EXPECT_GE(ink_of(plain_window, dialog_item(plain.dialog(), 1)), 15);
  // The limits tell the faces apart: the 16-pixel face gives at least 15 rows, above the 12
  // allowed for the list and the 14 allowed for the button. A control that ignored its font would
  // fail the upper limit.
  int list_ink = ink_of(fonted_window, dialog_item(fonted.dialog(), 20));
  int button_ink = ink_of(fonted_window, dialog_item(fonted.dialog(), 1));
  EXPECT_GE(list_ink, 8);
  EXPECT_LE(list_ink, 12) << "the list's 10-pixel font";
  EXPECT_GE(button_ink, 10);
  EXPECT_LE(button_ink, 14) << "the template's 12-pixel font";
  // The picture is kept only when SCREENSHOT_FOLDER is set; its outcome does not affect the test.
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display_->screenshot(fonted_window, std::string(keep) + "/fonts.png");
}

TEST_F(ResourcesOnScreen, AHelpRequestOpensAHelpWindowWithTheFilesText) {
  DialogThread owner({u"Help owner", {{1, ControlKind::kButton, u"OK"}}, {}}, &plain_dialog);
  shown("Help owner");
  const std::string file = (folder_.path() / "guide.txt").string();
  {
    // The inner scope closes the stream, so the whole text is on disk before help is asked for.
    std::ofstream help(file);
    help << "Contents\n\n";
    for (int line = 0; line < 80; ++line) help << "Line " << line << " of the contents\n";
    // The id is the topic number requested below, and the heading stands after 82 other lines.
    help << "<h2 id=\"20\">Sorting a file</h2>\n";
  }
  ASSERT_TRUE(show_help_topic(owner.dialog(), file, 20));
  std::string help = shown("guide.txt: topic 20");
  std::string png = (folder_.path() / "help.png").string();
  ASSERT_TRUE(display_->screenshot(help, png));
  EXPECT_GT(testing_support::ink_rows(png, {0, 0, 400, 300}), 10) << "the file's text is shown";
  // The contents of the same file: the same window, titled anew.
  ASSERT_TRUE(show_help_contents(owner.dialog(), file));
  // Finding the new title and no longer finding the old one shows that the window was renamed, not
  // joined by a second one.
  EXPECT_FALSE(shown("guide.txt").empty());
  EXPECT_TRUE(display_->run("xdotool search --onlyvisible --name '^guide.txt: topic 20$'").empty());

  close_all_help_windows();
  // The pattern has no '$', so a window still titled with a topic would be found too.
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return display_->run("xdotool search --onlyvisible --name '^guide.txt'").empty(); }));
}

}  // namespace
}  // namespace platform::ui
