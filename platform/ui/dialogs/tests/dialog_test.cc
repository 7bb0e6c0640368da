#include "platform/ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/dialogs/dialog_resources.h"

namespace platform::ui {
namespace dialog_testing {

// What the dialog procedure heard: message, and for commands the id and
// the notification.
struct Heard {
  uint32_t message;
  uint32_t id;
  uint16_t notification;
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> heard;
intptr_t init_parameter = 0;

intptr_t listening_dialog(WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kInitDialogMessage) init_parameter = second;
  if (message == kCommandMessage || message == kInitMenuPopupMessage) {
    heard.push_back({message, message == kCommandMessage ? static_cast<uint32_t>(first & 0xFFFF)
                                                         : static_cast<uint32_t>(second),
                     static_cast<uint16_t>(first >> 16)});
  }
  if (message == kKeyToItemMessage)
    heard.push_back({message, control_id(reinterpret_cast<WindowHandle>(second)), static_cast<uint16_t>(first)});
  if (message == kInitMenuPopupMessage && second == 1) gray_menu_item(dialog, 200, true);
  return 0;
}

DialogTemplate sample() {
  return DialogTemplate{u"Sample",
                        {{10, ControlKind::kListBox, u"", 3},
                         {11, ControlKind::kEdit, u"", 0},
                         {12, ControlKind::kButton, u"Go", 0},
                         {13, ControlKind::kLabel, u"Name", 0}},
                        {{0, 100, u"First"}, {1, 200, u"Second"}}};
}

class DialogTest : public testing::Test {
 protected:
  void SetUp() override {
    heard.clear();
    dialog_ = create_dialog(sample(), &listening_dialog, nullptr, 77);
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { destroy_window(dialog_); }
  intptr_t list(uint32_t message, uintptr_t first = 0, const char16_t* text = nullptr) {
    return send_item_message(dialog_, 10, message, first, reinterpret_cast<intptr_t>(text));
  }
  WindowHandle dialog_ = nullptr;
};

TEST_F(DialogTest, ControlsAreMadeFromTheTemplateAndTheDialogIsInitialized) {
  EXPECT_EQ(init_parameter, 77);
  EXPECT_EQ(window_title(dialog_), u"Sample");
  EXPECT_TRUE(is_dialog(dialog_));
  EXPECT_EQ(item_text(dialog_, 13), u"Name");
  EXPECT_EQ(control_id(dialog_item(dialog_, 12)), 12u);
  EXPECT_EQ(dialog_item(dialog_, 99), nullptr);
  WindowHandle control = dialog_item(dialog_, 11);
  destroy_window(dialog_);
  EXPECT_FALSE(is_window(control)) << "controls go with their dialog";
  dialog_ = nullptr;
}

TEST_F(DialogTest, ListBoxesKeepLinesAndTheirSelection) {
  EXPECT_EQ(list(kListAddStringMessage, 0, u"b"), 0);
  EXPECT_EQ(list(kListInsertStringMessage, 0, u"a"), 0);
  EXPECT_EQ(list(kListInsertStringMessage, static_cast<uintptr_t>(-1), u"c"), 2);
  EXPECT_EQ(list(kListAddStringMessage, 0, u"d"), kListNoRoom) << "the template's capacity";
  EXPECT_EQ(list_items(dialog_, 10), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(list(kListSetSelectionMessage, 2), 2);
  EXPECT_EQ(list(kListDeleteStringMessage, 0), 2);
  EXPECT_EQ(list(kListGetSelectionMessage), 1) << "the selection follows its line";
  EXPECT_EQ(list(kListGetTextLengthMessage, 1), 1);
  char16_t text[4] = {};
  EXPECT_EQ(list(kListGetTextMessage, 1, text), 1);
  EXPECT_EQ(std::u16string(text), u"c");
  EXPECT_EQ(list(kListGetTextMessage, 5, text), kListError);
  EXPECT_EQ(list(kListDeleteStringMessage, 1), 1);
  EXPECT_EQ(list(kListGetSelectionMessage), kListError) << "the selected line is gone";
  EXPECT_EQ(list(kListSetSelectionMessage, 9), kListError);
  list(kListSetHorizontalExtentMessage, 8192);
  EXPECT_EQ(list(kListGetHorizontalExtentMessage), 8192);
  EXPECT_TRUE(heard.empty()) << "messages sent by the program notify nobody";
}

TEST_F(DialogTest, UserActionsNotifyTheDialog) {
  list(kListAddStringMessage, 0, u"one");
  EXPECT_TRUE(select_list_item(dialog_, 10, 0));
  EXPECT_EQ(focus(), dialog_item(dialog_, 10));
  send_item_message(dialog_, 11, kEditLimitTextMessage, 4, 0);
  EXPECT_TRUE(type_into_item(dialog_, 11, u"typed text"));
  EXPECT_EQ(item_text(dialog_, 11), u"type") << "typing stops at the limit";
  EXPECT_EQ(focus(), dialog_item(dialog_, 11));
  EXPECT_TRUE(set_item_text(dialog_, 11, u"set"));
  EXPECT_TRUE(click_item(dialog_, 12));
  EXPECT_EQ(heard, (std::vector<Heard>{{kCommandMessage, 10, kListSelectionChanged},
                                        {kCommandMessage, 11, kEditChanged},
                                        {kCommandMessage, 11, kEditChanged},
                                        {kCommandMessage, 11, kEditLostFocus},
                                        {kCommandMessage, 12, kButtonClicked}}));
  heard.clear();
  enable_window(dialog_item(dialog_, 12), false);
  EXPECT_FALSE(click_item(dialog_, 12)) << "a disabled button";
  enable_window(dialog_item(dialog_, 12), true);
  show_window(dialog_item(dialog_, 12), kHide);
  EXPECT_FALSE(click_item(dialog_, 12)) << "a hidden button";
  show_window(dialog_item(dialog_, 12), kShowNormal);
  enable_window(dialog_, false);
  EXPECT_FALSE(click_item(dialog_, 12)) << "a disabled dialog";
  EXPECT_FALSE(choose_menu_command(dialog_, 100));
  enable_window(dialog_, true);
  EXPECT_TRUE(heard.empty());
}

TEST_F(DialogTest, KeysPressedInAControlReachTheDialog) {
  EXPECT_TRUE(press_key(dialog_, 11, kKeyReturn));
  EXPECT_EQ(focus(), dialog_item(dialog_, 11));
  EXPECT_EQ(heard, (std::vector<Heard>{{kKeyToItemMessage, 11, static_cast<uint16_t>(kKeyReturn)}}));
  enable_window(dialog_item(dialog_, 11), false);
  EXPECT_FALSE(press_key(dialog_, 11, kKeyReturn)) << "a disabled edit box";
  EXPECT_FALSE(press_key(dialog_, 99, kKeyReturn)) << "no such control";
}

TEST(DialogComboTest, ListOpensAndClosesWithAChoice) {
  WindowHandle dialog = create_dialog(DialogTemplate{u"Combo", {{20, ControlKind::kComboBox, u""}}, {}},
                                      &listening_dialog, nullptr, 0);
  send_item_message(dialog, 20, kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(u"one"));
  EXPECT_EQ(send_item_message(dialog, 20, kComboGetDroppedStateMessage, 0, 0), 0);
  send_item_message(dialog, 20, kComboShowDropDownMessage, 1, 0);
  EXPECT_EQ(send_item_message(dialog, 20, kComboGetDroppedStateMessage, 0, 0), 1);
  EXPECT_TRUE(select_list_item(dialog, 20, 0));
  EXPECT_EQ(send_item_message(dialog, 20, kComboGetDroppedStateMessage, 0, 0), 0);
  EXPECT_EQ(item_text(dialog, 20), u"one");
  destroy_window(dialog);
}

TEST_F(DialogTest, MenuCommandsOpenTheirPopupFirst) {
  EXPECT_TRUE(choose_menu_command(dialog_, 100));
  EXPECT_FALSE(choose_menu_command(dialog_, 200)) << "greyed when its popup opened";
  EXPECT_FALSE(choose_menu_command(dialog_, 300));
  EXPECT_EQ(heard, (std::vector<Heard>{{kInitMenuPopupMessage, 0, 0},
                                        {kCommandMessage, 100, 0},
                                        {kInitMenuPopupMessage, 1, 0}}));
  EXPECT_TRUE(check_menu_item(dialog_, 100, true));
  EXPECT_TRUE(menu_item_checked(dialog_, 100));
  EXPECT_TRUE(menu_item_grayed(dialog_, 200));
}

// A modal dialog that ends itself when its own message arrives.
intptr_t self_ending_dialog(WindowHandle dialog, uint32_t message, uintptr_t, intptr_t) {
  if (message == kInitDialogMessage) post_message(dialog, kUserMessage, 0, 0);
  if (message == kUserMessage) {
    EXPECT_FALSE(window_enabled(dialog_owner(dialog))) << "the owner waits";
    EXPECT_TRUE(is_visible(dialog)) << "shown while it runs";
    end_dialog(dialog, 42);
  }
  return 0;
}

// Closed from its system menu (the window manager's close box), the dialog
// hears the close message and ends.
intptr_t closing_dialog(WindowHandle dialog, uint32_t message, uintptr_t, intptr_t) {
  if (message == kInitDialogMessage) post_message(dialog, kSystemCommandMessage, kCloseCommand, 0);
  if (message == kCloseMessage) end_dialog(dialog, 7);
  return 0;
}

TEST_F(DialogTest, ModalDialogsDisableTheirOwnerUntilTheyEnd) {
  EXPECT_EQ(dialog_box(sample(), &self_ending_dialog, dialog_, 0), 42);
  EXPECT_TRUE(window_enabled(dialog_));
  EXPECT_EQ(windows_of_class(u"CobplatDialog").size(), 1u) << "the modal dialog is gone";
  EXPECT_EQ(dialog_box(sample(), nullptr, dialog_, 0), -1);
  EXPECT_EQ(dialog_box(sample(), &closing_dialog, dialog_, 0), 7);
}

TEST(DialogResourceTest, TemplatesComeFromResourceLibraries) {
  void* library = platform::os::load_library("uitestdialogs");
  ASSERT_NE(library, nullptr) << platform::os::last_library_error();
  auto dialog = load_dialog(library, 7);
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->title, u"Seven");
  ASSERT_EQ(dialog->controls.size(), 3u) << "a kind the layer does not know is left out";
  EXPECT_EQ(dialog->controls[0].kind, ControlKind::kListBox);
  EXPECT_EQ(dialog->controls[0].capacity, 2u);
  EXPECT_EQ(dialog->controls[1].text, u"start");
  ASSERT_EQ(dialog->menu.size(), 2u);
  EXPECT_EQ(dialog->menu[1].command, 200u);
  EXPECT_FALSE(load_dialog(library, 8).has_value());
  EXPECT_FALSE(load_dialog(nullptr, 7).has_value());
  platform::os::free_library(library);
}

}  // namespace dialog_testing
}  // namespace platform::ui
