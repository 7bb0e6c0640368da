/*
 * Builds one fixed menu for a test window, plays the user against it and checks what the window
 * was sent. The window procedure writes command and popup-opening messages into menu_seen, and the
 * tests read them back in order of arrival. That recording and gray_on_open are globals because
 * the procedure is a plain function with no access to the fixture, so SetUp must reset them before
 * a test starts. The window owns the bar once it is set, which is why TearDown destroys only the
 * window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/menus/accelerators.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/windows/window.h"

namespace platform::ui {
namespace {

// For a popup opening, `first` is the popup's handle and `second` its position in the parent. For
// a command, the low 16 bits of `first` are the command and the bits above tell its source: 0 from
// the menu, 1 from an accelerator.
struct Seen {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
};
std::vector<Seen> menu_seen;
// A command the window grays when its popup opens, as programs prepare
// their popups.
uint32_t gray_on_open = 0;

// Runs inside choose_window_menu_command, so graying an item here happens while the user is still
// on the way to it. The message goes on to the default procedure in either case.
intptr_t menu_window_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kCommandMessage || message == kInitWindowMenuPopupMessage) menu_seen.push_back({message, first, second});
  if (message == kInitWindowMenuPopupMessage && gray_on_open != 0) {
    enable_menu_command(reinterpret_cast<MenuHandle>(first), gray_on_open, MenuBy::kCommand, kMenuGrayed);
  }
  return default_window_procedure(window, message, first, second);
}

// Only the address counts: the same pointer must be given when the class is registered, used and
// unregistered.
const char kMenuInstance = 0;

class WindowMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    menu_seen.clear();
    gray_on_open = 0;
    // Modifiers live outside the fixture, and one left pressed would stop the plain accelerators
    // from matching.
    set_keyboard_modifiers(0);
    WindowClass window_class;
    window_class.name = u"MenuTestClass";
    window_class.procedure = &menu_window_procedure;
    window_class.instance = &kMenuInstance;
    ASSERT_TRUE(register_class(window_class));
    window = create_window(u"MenuTestClass", u"", 0, &kMenuInstance);
    // File (10 Open, separator, 11 Exit) | Options (Unicode popup: 20 LE, 21 BE) | 30 Exit
    bar = create_menu();
    file = create_popup_menu();
    append_menu(file, kMenuEnabled, 10, u"Open");
    append_menu(file, kMenuSeparator, 0, u"");
    append_menu(file, kMenuEnabled, 11, u"Exit");
    options = create_popup_menu();
    unicode = create_popup_menu();
    append_menu(unicode, kMenuChecked, 20, u"LE");
    append_menu(unicode, kMenuEnabled, 21, u"BE");
    // The handle travels in the command parameter. From here the popup belongs to its parent, so
    // nothing below destroys it on its own.
    append_menu(options, kMenuPopup, reinterpret_cast<uintptr_t>(unicode), u"Unicode");
    append_menu(bar, kMenuPopup, reinterpret_cast<uintptr_t>(file), u"File");
    append_menu(bar, kMenuPopup, reinterpret_cast<uintptr_t>(options), u"Options");
    append_menu(bar, kMenuEnabled, 30, u"Exit");
    ASSERT_TRUE(set_window_menu(window, bar));
  }
  void TearDown() override {
    // One test destroys the window itself, hence the question first. The class is unregistered
    // only after its window is gone.
    if (is_window(window)) destroy_window(window);
    EXPECT_TRUE(unregister_class(u"MenuTestClass", &kMenuInstance));
  }
  // Leaves out the popup-opening messages, so a test can compare just what was chosen.
  std::vector<uintptr_t> commands() const {
    std::vector<uintptr_t> found;
    for (const Seen& seen : menu_seen) {
      if (seen.message == kCommandMessage) found.push_back(seen.first);
    }
    return found;
  }
  WindowHandle window = nullptr;
  MenuHandle bar = nullptr, file = nullptr, options = nullptr, unicode = nullptr;
};

TEST_F(WindowMenuTest, ItemsByCommandAndPositionWithChecksAndTexts) {
  EXPECT_EQ(menu_item_count(bar), 3);
  EXPECT_EQ(sub_menu(bar, 1), options);
  // Position 2 of the bar is the plain command 30, which opens nothing.
  EXPECT_EQ(sub_menu(bar, 2), nullptr);
  EXPECT_EQ(menu_item_id(bar, 2), 30u);
  EXPECT_EQ(menu_item_id(bar, 0), kMenuNoItem) << "a popup has no command";
  // Commands are found in nested popups; positions only in the menu given.
  EXPECT_EQ(menu_item_state(bar, 21, MenuBy::kCommand), kMenuEnabled);
  // The answer is the state before the call: 21 was added unchecked and gives 0, while 20 was
  // added with kMenuChecked and gives that back.
  EXPECT_EQ(check_menu_command(bar, 21, MenuBy::kCommand, true), 0u);
  EXPECT_EQ(check_menu_command(bar, 20, MenuBy::kCommand, false), kMenuChecked);
  EXPECT_EQ(menu_item_state(unicode, 1, MenuBy::kPosition), kMenuChecked);
  EXPECT_EQ(check_menu_command(bar, 99, MenuBy::kCommand, true), kMenuNoItem);
  EXPECT_TRUE(set_menu_item_text(bar, 1, MenuBy::kPosition, u"Code set"));
  EXPECT_EQ(menu_item_text(bar, 1, MenuBy::kPosition), u"Code set");
  // The search starts at the bar and finds 11 inside File. The separator takes a position too, so
  // Open is 0, the separator 1 and Exit 2.
  EXPECT_TRUE(set_menu_item_text(bar, 11, MenuBy::kCommand, u"Quit"));
  EXPECT_EQ(menu_item_text(file, 2, MenuBy::kPosition), u"Quit");
  // Graying keeps the check mark.
  EXPECT_EQ(enable_menu_command(bar, 21, MenuBy::kCommand, kMenuGrayed), kMenuEnabled);
  EXPECT_EQ(menu_item_state(bar, 21, MenuBy::kCommand), kMenuGrayed | kMenuChecked);
  // A popup inserted between two others.
  MenuHandle middle = create_popup_menu();
  // Inserting at 1 moves Options from 1 to 2. The bar now owns the new popup.
  ASSERT_TRUE(insert_menu(bar, 1, kMenuPopup, reinterpret_cast<uintptr_t>(middle), u"Middle"));
  EXPECT_EQ(sub_menu(bar, 1), middle);
  EXPECT_EQ(sub_menu(bar, 2), options);
  // Refused, since the bar would otherwise contain itself.
  EXPECT_FALSE(insert_menu(bar, 0, kMenuPopup, reinterpret_cast<uintptr_t>(bar), u"Self"));
  EXPECT_TRUE(remove_menu_item(bar, 10, MenuBy::kCommand));
  EXPECT_EQ(menu_item_count(file), 2);
}

TEST_F(WindowMenuTest, ChoosingOpensThePopupsOnTheWayAndRefusesGrayedOnes) {
  // Command 21 lies two popups deep: Options at position 1 of the bar, then Unicode at position 0
  // of Options. That makes two opening messages and one command, three in all.
  EXPECT_TRUE(choose_window_menu_command(window, 21));
  ASSERT_EQ(menu_seen.size(), 3u);
  EXPECT_EQ(menu_seen[0].first, reinterpret_cast<uintptr_t>(options));
  EXPECT_EQ(menu_seen[0].second, 1);
  EXPECT_EQ(menu_seen[1].first, reinterpret_cast<uintptr_t>(unicode));
  EXPECT_EQ(menu_seen[2].message, kCommandMessage);
  EXPECT_EQ(menu_seen[2].first, 21u);
  EXPECT_TRUE(choose_window_menu_command(window, 30)) << "a command of the menu bar itself";

  // The check for no commands further down covers the refusals from here on, so the two successful
  // choices must go first.
  menu_seen.clear();
  enable_menu_command(options, 0, MenuBy::kPosition, kMenuGrayed);  // the Unicode popup
  EXPECT_FALSE(choose_window_menu_command(window, 20));
  // Enabled again so that the next refusals come from their own cause and not from this popup.
  enable_menu_command(options, 0, MenuBy::kPosition, kMenuEnabled);
  enable_menu_command(bar, 11, MenuBy::kCommand, kMenuDisabled);
  EXPECT_FALSE(choose_window_menu_command(window, 11));
  EXPECT_FALSE(choose_window_menu_command(window, 12)) << "not in the menu";
  // Command 10 is enabled when the choice begins. The refusal shows that its state is read after
  // the window has handled the opening message, not before.
  gray_on_open = 10;  // grayed by the window as its popup opens
  EXPECT_FALSE(choose_window_menu_command(window, 10));
  EXPECT_TRUE(commands().empty());

  enable_window(window, false);
  EXPECT_FALSE(choose_window_menu_command(window, 30));
  enable_window(window, true);
}

TEST_F(WindowMenuTest, AcceleratorsNeedTheirExactModifiersAndRespectGrayedItems) {
  // Up appears three times with different modifiers, so a match that ignored them would send the
  // wrong command.
  AcceleratorTable table{{kKeyF1, 0, 10}, {kKeyUp, 0, 501}, {kKeyUp, kModifierControl, 502},
                         {kKeyUp, kModifierShift, 503}, {'X', kModifierAlt, 30}};
  // The message carries no modifiers; the table is matched against those set with
  // set_keyboard_modifiers.
  auto key = [&](uint32_t code, uint32_t message = kKeyDownMessage) {
    return translate_accelerator(window, table, Message{message, code, 0, window});
  };
  EXPECT_TRUE(key(kKeyF1));
  EXPECT_TRUE(key(kKeyUp));
  set_keyboard_modifiers(kModifierControl);
  EXPECT_TRUE(key(kKeyUp));
  EXPECT_FALSE(key(kKeyF1)) << "F1 with Ctrl is no accelerator";
  set_keyboard_modifiers(kModifierShift);
  EXPECT_TRUE(key(kKeyUp));
  set_keyboard_modifiers(0);
  // The Alt entry matches although no modifier is set: the system key-down itself stands for Alt,
  // and the plain key-down of the same key fails.
  EXPECT_TRUE(key('X', kSystemKeyDownMessage));
  EXPECT_FALSE(key('X'));
  EXPECT_FALSE(key(kKeyF1, kKeyUpMessage)) << "only key-downs";
  // An accelerator puts 1 in the upper half, so command 10 arrives as 65536 + 10 = 65546. Commands
  // 501 to 503 are in no menu and are sent all the same.
  EXPECT_EQ(commands(), (std::vector<uintptr_t>{10 | 1u << 16, 501 | 1u << 16, 502 | 1u << 16, 503 | 1u << 16,
                                                 30 | 1u << 16}));
  menu_seen.clear();
  enable_menu_command(bar, 10, MenuBy::kCommand, kMenuGrayed);
  EXPECT_TRUE(key(kKeyF1)) << "taken, but the grayed command is not sent";
  EXPECT_TRUE(commands().empty());
}

// Checks the bar and a popup two levels down, then a menu that never had a window. Handles of
// destroyed menus may still be asked about and answer false.
TEST_F(WindowMenuTest, TheMenuGoesWithItsWindow) {
  destroy_window(window);
  EXPECT_FALSE(is_menu(bar));
  EXPECT_FALSE(is_menu(unicode));
  MenuHandle loose = create_popup_menu();
  EXPECT_TRUE(destroy_menu(loose));
  EXPECT_FALSE(destroy_menu(loose));
}

}  // namespace
}  // namespace platform::ui
