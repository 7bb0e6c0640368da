// The attribute dialog as AttrDisplayText shows it: the report's lines in a
// list owned by the current owner window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/tests/keys_user_script.h"
#include "platform/ui/windows/window_parents.h"

// Declared by hand with C linkage, so the signature here has to be kept in step with the
// definition.
extern "C" int32_t AttrDisplayText(uint32_t unused, const char* text);

namespace {

using keys_test::UserScript;
namespace ui = platform::ui;
using Lines = std::vector<std::u16string>;

constexpr uint32_t kReportList = 1812;

class AttributeDialogTest : public UserScript {
 protected:
  // The owner is cleared before the base class cleans up, so no later test finds the handle of a
  // window that is already destroyed.
  void TearDown() override {
    filetoolwin::set_current_owner_window(nullptr);
    UserScript::TearDown();
  }
};

TEST_F(AttributeDialogTest, ShowsEveryEndedLineOfTheReport) {
  ui::DialogTemplate owner_form;
  // A bare owner whose procedure handles nothing; it exists so that ownership and the disabled
  // state can be checked.
  ui::WindowHandle owner = ui::create_dialog(owner_form, [](ui::WindowHandle, uint32_t, uintptr_t, intptr_t) -> intptr_t {
    return 0;
  }, nullptr, 0);
  ASSERT_NE(owner, nullptr);
  filetoolwin::set_current_owner_window(owner);
  std::string long_line(9000, 'x');
  // Covers three cases: an empty line is kept as an empty entry, the 9,000 character line is cut
  // to 8,191, and the text after the last newline is not listed.
  std::string report = "File name: a.idx\n\nKeys:\n" + long_line + "\nnot ended";
  play({
      [&](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::window_title(dialog), u"Indexed File Attributes");
        EXPECT_EQ(ui::dialog_owner(dialog), owner);
        EXPECT_FALSE(ui::window_enabled(owner)) << "the owner waits for the dialog";
        EXPECT_EQ(ui::list_items(dialog, kReportList),
                  (Lines{u"File name: a.idx", u"", u"Keys:", std::u16string(8191, u'x')}));
        // The uncapped width would be 8,192 * 8 = 65,536, so this line reaches the cap.
        EXPECT_EQ(ui::send_item_message(dialog, kReportList, ui::kListGetHorizontalExtentMessage, 0, 0), 32767)
            << "(8,191 + 1) characters of 8 pixels, at most 32,767";
        EXPECT_EQ(ui::focus(), ui::dialog_item(dialog, ui::kOkCommand));
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
      [](ui::WindowHandle dialog) {
        EXPECT_EQ(ui::list_items(dialog, kReportList), (Lines{u"Records: 3"}));
        // "Records: 3" has 10 characters, and one more is added: 11 * 8 = 88 pixels. The width
        // follows the new report and not the long line of the first.
        EXPECT_EQ(ui::send_item_message(dialog, kReportList, ui::kListGetHorizontalExtentMessage, 0, 0), 11 * 8);
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
  });
  EXPECT_EQ(AttrDisplayText(0, report.c_str()), 0);
  // The owner must be usable again once the call returns; the second call then goes through the
  // same owner and plays the second step.
  EXPECT_TRUE(ui::window_enabled(owner));
  EXPECT_EQ(AttrDisplayText(0, "Records: 3\n"), 0);
  ui::destroy_window(owner);
}

TEST_F(AttributeDialogTest, ShiftJisLinesAreShownAndACutCharacterLeftOut) {
  // 8,190 single bytes, then a double-byte character the cut at 8,191 splits.
  std::string line = std::string(8190, 'a') + "\x83\x41" + "\n" + "\x83\x4C\x81\x5B\n";
  play({
      [](ui::WindowHandle dialog) {
        Lines lines = ui::list_items(dialog, kReportList);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], std::u16string(8190, u'a'));
        EXPECT_EQ(lines[1], u"キー");
        EXPECT_TRUE(ui::click_item(dialog, ui::kOkCommand));
      },
  });
  EXPECT_EQ(AttrDisplayText(0, line.c_str()), 0);
}

}  // namespace
