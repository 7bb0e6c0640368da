// Password edits, up-down controls, lost-focus notices and the end of a
// combo box choice, driven by the user's actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui {
namespace input_testing {

struct Notice {
  uint32_t id;
  uint16_t code;
  std::u16string field;  // the combo box's text when the notice came
  bool operator==(const Notice&) const = default;
};
std::vector<Notice> notices;

intptr_t noting_dialog(WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == kCommandMessage) {
    notices.push_back({static_cast<uint32_t>(first & 0xFFFF), static_cast<uint16_t>(first >> 16), item_text(dialog, 4)});
  }
  return 0;
}

DialogTemplate inputs() {
  DialogTemplate dialog{u"Inputs", {}, {}};
  dialog.controls.push_back({1, ControlKind::kEdit, u""});
  ControlTemplate password{2, ControlKind::kEdit, u""};
  password.password = true;
  dialog.controls.push_back(password);
  ControlTemplate spin{3, ControlKind::kUpDown, u"Spin1"};
  spin.buddy = 1;
  dialog.controls.push_back(spin);
  dialog.controls.push_back({4, ControlKind::kComboBox, u"old", 0, true});
  return dialog;
}

class DialogInputsTest : public testing::Test {
 protected:
  void SetUp() override {
    notices.clear();
    dialog_ = create_dialog(inputs(), &noting_dialog, nullptr, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override {
    set_focus(nullptr);
    destroy_window(dialog_);
  }
  WindowHandle dialog_ = nullptr;
};

TEST_F(DialogInputsTest, APasswordIsHiddenFromPresentersButReadByTheProgram) {
  ASSERT_TRUE(type_into_item(dialog_, 2, u"s3cret"));
  EXPECT_EQ(item_text(dialog_, 2), u"s3cret");
  char16_t buffer[16] = {};
  EXPECT_EQ(send_item_message(dialog_, 2, kGetTextMessage, 16, reinterpret_cast<intptr_t>(buffer)), 6);
  EXPECT_EQ(std::u16string(buffer), u"s3cret");
  EXPECT_EQ(shown_item_text(dialog_, 2), u"******");
  EXPECT_EQ(shown_item_text(dialog_, 1), u"");
}

TEST_F(DialogInputsTest, UpDownArrowsStopAtTheRangeWhileTheBuddyTakesAnyText) {
  send_item_message(dialog_, 3, kUpDownSetRangeMessage, 0, 32767);
  int32_t low = -1, high = -1;
  send_item_message(dialog_, 3, kUpDownGetRangeMessage, reinterpret_cast<uintptr_t>(&low),
                    reinterpret_cast<intptr_t>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
  ASSERT_TRUE(type_into_item(dialog_, 1, u"32765"));
  ASSERT_TRUE(spin_item(dialog_, 3, 5));
  EXPECT_EQ(item_text(dialog_, 1), u"32767");
  ASSERT_TRUE(spin_item(dialog_, 3, -2));
  EXPECT_EQ(item_text(dialog_, 1), u"32765");
  // A typed value beyond the range stays as typed; the arrows bring it back.
  ASSERT_TRUE(type_into_item(dialog_, 1, u"4294967285"));
  EXPECT_EQ(item_text(dialog_, 1), u"4294967285");
  ASSERT_TRUE(spin_item(dialog_, 3, -1));
  EXPECT_EQ(item_text(dialog_, 1), u"32766");
  // Text that is no number: the last position counts.
  ASSERT_TRUE(type_into_item(dialog_, 1, u"12a"));
  ASSERT_TRUE(spin_item(dialog_, 3, 1));
  EXPECT_EQ(item_text(dialog_, 1), u"32767");
  ASSERT_TRUE(spin_item(dialog_, 3, -40000));
  EXPECT_EQ(item_text(dialog_, 1), u"0");
  EXPECT_EQ(send_item_message(dialog_, 3, kUpDownGetPositionMessage, 0, 0), 0);
}

TEST_F(DialogInputsTest, AFieldLeftByTheFocusTellsItsDialog) {
  ASSERT_TRUE(type_into_item(dialog_, 4, u"typed"));
  ASSERT_TRUE(focus_item(dialog_, 2));  // the combo box loses the focus
  ASSERT_TRUE(focus_item(dialog_, 0));  // and then the password edit
  EXPECT_EQ(notices, (std::vector<Notice>{{4, kComboEditChanged, u"typed"},
                                          {4, kComboLostFocus, u"typed"},
                                          {2, kEditLostFocus, u"typed"}}));
}

TEST_F(DialogInputsTest, AComboChoiceEndsBeforeTheFieldTakesTheLine) {
  for (const char16_t* line : {u"beta", u"alpha"}) send_item_message(dialog_, 4, kComboAddStringMessage, 0,
                                                                     reinterpret_cast<intptr_t>(line));
  ASSERT_TRUE(select_list_item(dialog_, 4, 1));
  EXPECT_EQ(notices, (std::vector<Notice>{{4, kComboSelectionEndOk, u"old"}, {4, kComboSelectionChanged, u"beta"}}));
}

}  // namespace input_testing
}  // namespace platform::ui
