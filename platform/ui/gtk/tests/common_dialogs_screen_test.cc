// The common dialogs on a desktop of their own (Xvfb) when no setting
// answers them, answered as a person would with xdotool: a file name typed
// in the Save As and Open dialogs and Enter (Escape cancels), a face and a
// size picked in the font dialog, a printer and the copies in the print
// dialog; a setting that is set still answers on a desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/os/codepages/code_page.h"
#include "platform/gdi/font_catalog.h"
#include "platform/ui/common_dialogs/common_dialogs.h"
#include "platform/ui/common_dialogs/print_dialog.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/temp_dir.h"
#include "testing/xvfb_display.h"

namespace platform::ui {
namespace {

using testing_support::ScopedEnv;
using testing_support::XvfbDisplay;

class CommonDialogOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
  }

  // Asks the dialog on a thread of its own, plays the person in the window
  // titled `title` and gives the dialog's answer; a dialog that does not
  // answer is closed.
  //
  // GTK's file chooser reads its folder after it is shown and may drop keys
  // that come before (the desktop tells no event when it is ready): with
  // `tries` above 1 the person plays again while no answer has come.
  template <typename Answer>
  Answer answered(const std::string& title, std::function<Answer()> ask,
                  const std::function<void(const std::string&)>& play, int tries = 1) {
    std::promise<Answer> answer;
    std::future<Answer> result = answer.get_future();
    std::thread asking([&] { answer.set_value(ask()); });
    std::string shown = display_->window_named(title);
    EXPECT_FALSE(shown.empty()) << title;
    bool ready = false;
    for (int played = 0; !shown.empty() && !ready && played < tries; ++played) {
      play(shown);
      ready = result.wait_for(std::chrono::seconds(played + 1 < tries ? 2 : 30)) == std::future_status::ready;
    }
    EXPECT_TRUE(ready) << title;
    if (!ready) {
      if (std::string left = display_->window_named(title); !left.empty())
        testing_support::send_close_request(display_->name(), left);
    }
    asking.join();
    return result.get();
  }

  XvfbDisplay* display_ = nullptr;
  ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
};

TEST_F(CommonDialogOnScreen, TheFileDialogsTakeATypedNameAndEnter) {
  ScopedEnv no_save_answer("COBPLAT_SAVE_AS_ANSWER", nullptr);
  ScopedEnv no_open_answer("COBPLAT_OPEN_ANSWER", nullptr);
  testing_support::TempDir folder;
  std::ofstream(folder.file("data.txt")) << "data\n";
  struct Case {
    bool save;
    std::string initial;
    std::string keys;  // pressed first
    std::string typed;  // then typed, then Enter
    std::optional<std::string> answer;
  } cases[] = {
      // The proposed name's folder is where the chooser opens.
      {true, folder.file("draft.txt"), "Home", "report.txt", folder.file("report.txt")},
      {false, folder.path().string(), "ctrl+l", folder.file("data.txt"), folder.file("data.txt")},
      {true, folder.file("draft.txt"), "Escape", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SaveAsRequest request;
    request.initial_name = c.initial;
    request.filter = "Text files|*.txt|All files|*||";
    std::optional<std::string> chosen = answered<std::optional<std::string>>(
        c.save ? "Save As" : "Open",
        [&] { return c.save ? save_as_dialog(request) : open_file_dialog(request); },
        [&](const std::string& window) {
          display_->keys(window, c.keys);
          if (c.typed.empty()) return;
          display_->keys(window, "ctrl+a");
          display_->type(window, c.typed);
          display_->keys(window, "Return");
        },
        10);
    EXPECT_EQ(chosen, c.answer) << c.initial << " " << c.keys;
  }
}

TEST_F(CommonDialogOnScreen, ASettingThatIsSetAnswersOnADesktopToo) {
  ScopedEnv answer("COBPLAT_SAVE_AS_ANSWER", "/tmp/answered.txt");
  ScopedEnv cancelled("COBPLAT_FONT_ANSWER", "");
  EXPECT_EQ(save_as_dialog({}), "/tmp/answered.txt");
  EXPECT_FALSE(choose_font({}));
}

// The faces the font dialog lists: the drawing layer's catalogue for a
// screen, each once, vertical-writing faces left out.
std::vector<std::string> screen_catalogue() {
  std::vector<std::string> faces;
  gdi::DeviceContext* screen = gdi::DeviceContext::create_image(1, 1);
  gdi::enumerate_fonts(*screen, nullptr, [&](const gdi::EnumeratedFont& font) {
    const std::string& face = font.description.face;
    if (face.front() != '@' && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    return true;
  });
  gdi::DeviceContext::destroy(screen);
  return faces;
}

TEST_F(CommonDialogOnScreen, TheFontDialogTakesAFaceAndASizeInPoints) {
  ScopedEnv no_answer("COBPLAT_FONT_ANSWER", nullptr);
  std::vector<std::string> faces = screen_catalogue();
  ASSERT_GE(faces.size(), 2u);
  FontDialogOptions options;
  options.smallest_size = 8;
  options.largest_size = 72;
  std::optional<FontChoice> chosen = answered<std::optional<FontChoice>>(
      "Font", [&] { return choose_font(options); },
      [&](const std::string& window) {
        display_->keys(window, "Down alt+s ctrl+a");
        display_->type(window, "14");
        display_->keys(window, "Return");
      });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->face, os::utf8_to_utf16(faces[1]));
  EXPECT_EQ(chosen->height, -19);  // 14 points at 96 pixels to the inch
}

TEST_F(CommonDialogOnScreen, ThePrintDialogsTakeAPrinterAndTheCopies) {
  ScopedEnv no_answer("COBPLAT_PRINTER_ANSWER", nullptr);
  testing_support::TempDir folder;
  std::string list = folder.file("printers");
  std::ofstream(list) << "Default Alpha port=LPT1:\n"
                         "Dest Beta port=LPT2: printer-make-and-model='Laser 9'\n"
                         "Dest Gamma\n";
  ScopedEnv printers("COBPLAT_PRINTERS", list.c_str());

  // The print dialog starts on the default printer.
  PrintDialogRecord record;
  record.copies = 1;
  bool printed = answered<bool>("Print", [&] { return print_dialog(record); }, [&](const std::string& window) {
    display_->keys(window, "Down alt+c ctrl+a");
    display_->type(window, "3");
    display_->keys(window, "Return");
  });
  ASSERT_TRUE(printed);
  ASSERT_TRUE(record.device_names && record.device_mode);
  EXPECT_EQ(record.device_names->device, "Beta");
  EXPECT_EQ(record.device_names->driver, "Laser 9");
  EXPECT_EQ(record.device_names->port, "LPT2:");
  EXPECT_EQ(record.device_mode->copies, 3);

  // The set-up dialog starts on the printer the record holds; Escape
  // leaves the record as it was.
  record.flags = kPrintSetupOnly;
  EXPECT_FALSE(answered<bool>("Print Setup", [&] { return print_dialog(record); },
                              [&](const std::string& window) { display_->keys(window, "Down Escape"); }));
  EXPECT_EQ(record.device_names->device, "Beta");
  EXPECT_TRUE(answered<bool>("Print Setup", [&] { return print_dialog(record); },
                             [&](const std::string& window) { display_->keys(window, "Down Return"); }));
  EXPECT_EQ(record.device_names->device, "Gamma");
  EXPECT_EQ(record.device_mode->copies, 3);
}

}  // namespace
}  // namespace platform::ui
