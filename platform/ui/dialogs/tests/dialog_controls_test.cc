// Radio buttons, combo boxes, tab controls and sorted lists of the dialog
// layer, driven by the user's actions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui {
namespace control_testing {

struct Told {
  uint32_t id;
  int32_t code;  // a command's notification, or a notify message's code
  bool operator==(const Told&) const = default;
};
std::vector<Told> told;

intptr_t recording_dialog(WindowHandle, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kCommandMessage) told.push_back({static_cast<uint32_t>(first & 0xFFFF), static_cast<int32_t>(first >> 16)});
  if (message == kNotifyMessage) {
    const auto* header = reinterpret_cast<const NotifyHeader*>(second);
    told.push_back({static_cast<uint32_t>(header->id), header->code});
  }
  return 0;
}

DialogTemplate controls() {
  DialogTemplate dialog{u"Controls", {}, {}};
  dialog.controls.push_back({1, ControlKind::kRadioButton, u"One", 0, false, 1});
  dialog.controls.push_back({2, ControlKind::kRadioButton, u"Two", 0, false, 1});
  dialog.controls.push_back({3, ControlKind::kRadioButton, u"Other group", 0, false, 2});
  dialog.controls.push_back({4, ControlKind::kComboBox, u"", 0, true, 0});
  dialog.controls.push_back({5, ControlKind::kTab, u"", 0, false, 0});
  dialog.controls.push_back({6, ControlKind::kListBox, u"", 0, true, 0});
  dialog.controls.push_back({7, ControlKind::kProgressBar, u"", 0, false, 0});
  return dialog;
}

class DialogControlsTest : public testing::Test {
 protected:
  void SetUp() override {
    told.clear();
    dialog_ = create_dialog(controls(), &recording_dialog, nullptr, 0);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { destroy_window(dialog_); }
  intptr_t send(uint32_t id, uint32_t message, uintptr_t first = 0, const char16_t* text = nullptr) {
    return send_item_message(dialog_, id, message, first, reinterpret_cast<intptr_t>(text));
  }
  WindowHandle dialog_ = nullptr;
};

TEST_F(DialogControlsTest, ARadioButtonClickedClearsTheOthersOfItsGroup) {
  send(3, kButtonSetCheckMessage, kChecked);
  ASSERT_TRUE(click_item(dialog_, 1));
  ASSERT_TRUE(click_item(dialog_, 2));
  EXPECT_EQ(send(1, kButtonGetCheckMessage), static_cast<intptr_t>(kUnchecked));
  EXPECT_EQ(send(2, kButtonGetCheckMessage), static_cast<intptr_t>(kChecked));
  EXPECT_EQ(send(3, kButtonGetCheckMessage), static_cast<intptr_t>(kChecked));
  EXPECT_EQ(told, (std::vector<Told>{{1, kButtonClicked}, {2, kButtonClicked}}));
  enable_window(dialog_item(dialog_, 1), false);
  EXPECT_FALSE(click_item(dialog_, 1));
}

TEST_F(DialogControlsTest, SortedListsKeepTheirLinesInOrderWithoutRegardToCase) {
  for (const char16_t* line : {u"b", u"C", u"a", u"B"}) send(6, kListAddStringMessage, 0, line);
  EXPECT_EQ(list_items(dialog_, 6), (std::vector<std::u16string>{u"a", u"b", u"B", u"C"}));
  EXPECT_EQ(send(6, kListFindStringExactMessage, static_cast<uintptr_t>(-1), u"c"), 3);
  EXPECT_EQ(send(6, kListFindStringExactMessage, static_cast<uintptr_t>(-1), u"d"), kListError);
  EXPECT_EQ(send(6, kListInsertStringMessage, 0, u"z"), 0);  // an insert goes where it is told
}

TEST_F(DialogControlsTest, AComboBoxFieldTakesTheChosenLineAndReportsTyping) {
  for (const char16_t* line : {u"@GOPT", u"@CnslFont", u"FOVLDIR"}) send(4, kComboAddStringMessage, 0, line);
  EXPECT_EQ(send(4, kComboGetCountMessage), 3);
  ASSERT_TRUE(select_list_item(dialog_, 4, 1));
  EXPECT_EQ(item_text(dialog_, 4), u"@GOPT");
  EXPECT_EQ(send(4, kComboGetSelectionMessage), 1);
  ASSERT_TRUE(type_into_item(dialog_, 4, u"@ZEV_JOBDATE"));
  EXPECT_EQ(item_text(dialog_, 4), u"@ZEV_JOBDATE");
  EXPECT_EQ(send(4, kComboFindStringExactMessage, static_cast<uintptr_t>(-1), u"fovldir"), 2);
  send(4, kComboLimitTextMessage, 4);
  ASSERT_TRUE(type_into_item(dialog_, 4, u"abcdef"));
  EXPECT_EQ(item_text(dialog_, 4), u"abcd");
  EXPECT_EQ(told, (std::vector<Told>{{4, kComboSelectionEndOk},
                                     {4, kComboSelectionChanged},
                                     {4, kComboEditChanged},
                                     {4, kComboEditChanged}}));
  send(4, kComboResetContentMessage);
  EXPECT_EQ(send(4, kComboGetCountMessage), 0);
}

TEST_F(DialogControlsTest, ATabChosenByTheUserIsToldWithTheNotifyMessage) {
  send(5, kTabInsertItemMessage, 0, u"Common");
  send(5, kTabInsertItemMessage, 1, u"Section");
  EXPECT_EQ(send(5, kTabGetCountMessage), 2);
  EXPECT_EQ(send(5, kTabSetSelectionMessage, 0), kListError);
  ASSERT_TRUE(select_tab(dialog_, 5, 1));
  EXPECT_EQ(send(5, kTabGetSelectionMessage), 1);
  EXPECT_EQ(told, (std::vector<Told>{{5, kTabSelectionChanged}}));
}

TEST_F(DialogControlsTest, AProgressBarKeepsItsPositionInItsRange) {
  EXPECT_EQ(send(7, kProgressGetRangeMessage, 0), 100);
  send_item_message(dialog_, 7, kProgressSetRangeMessage, 0, 40);
  EXPECT_EQ(send(7, kProgressSetPositionMessage, 12), 0);
  EXPECT_EQ(send(7, kProgressSetPositionMessage, 99), 12);
  EXPECT_EQ(send(7, kProgressGetPositionMessage), 40);
  EXPECT_EQ(send(7, kProgressGetRangeMessage, 1), 0);
}

}  // namespace control_testing
}  // namespace platform::ui
