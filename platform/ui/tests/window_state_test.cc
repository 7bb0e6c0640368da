/*
 * Checks the text grid on its own, then the state kept for windows: client area, scroll bar,
 * system menu, focus, caret, painting and the message queue. The window tests share a fixture that
 * registers one class before each test and removes its windows and the class afterwards. Messages
 * reaching those windows pass through state_procedure, which logs their codes in state_messages
 * for the tests to compare.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/text_surface.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

std::vector<uint32_t> state_messages;

// Creation and destruction are left out of the log, so tests can make windows without clearing it
// afterwards.
intptr_t state_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message != kCreateMessage && message != kDestroyMessage) state_messages.push_back(message);
  return default_window_procedure(window, message, first, second);
}

// Only its address matters: it identifies the class's owner when registering, creating and
// unregistering.
const char kStateInstance = 0;

class WindowStateTest : public testing::Test {
 protected:
  void SetUp() override {
    state_messages.clear();
    WindowClass window_class;
    window_class.name = u"StateClass";
    window_class.procedure = &state_procedure;
    window_class.window_extra = 8;
    window_class.instance = &kStateInstance;
    ASSERT_TRUE(register_class(window_class));
  }
  void TearDown() override {
    // Windows go before their class.
    for (WindowHandle window : windows_of_class(u"StateClass")) destroy_window(window);
    unregister_class(u"StateClass", &kStateInstance);
  }
  WindowHandle create() {
    // The caption, frame and vertical scroll bar of this style enter the client-area sums below.
    return create_window(u"StateClass", u"", kStyleCaption | kStyleVerticalScroll | kStyleSystemMenu, &kStateInstance);
  }
};

TEST(TextSurfaceTest, CellsTakeTextDoubleWidthCharactersAndScrolling) {
  TextSurface surface;
  surface.resize(6, 3);
  surface.draw(0, 0, u"A", 1);
  surface.draw(8, 0, u"日", 2);
  surface.draw(47, 16, u"Z", 1);  // pixel 47 lies in the last cell
  // 48 / 8 is column 6, one past the last of the six.
  surface.draw(48, 0, u"X", 1);   // outside: nothing
  EXPECT_EQ(surface.row_text(0), u"A日   ");
  EXPECT_EQ(surface.row_text(1), u"     Z");
  // Clears only the left half of the wide character; its right half stays marked in column 2.
  surface.clear(8, 0, 8, 16);
  EXPECT_EQ(surface.row_text(0), u"A     ") << "a half left alone shows blank";
  surface.scroll(-16);
  EXPECT_EQ(surface.row_text(0), u"     Z");
  EXPECT_EQ(surface.row_text(2), u"      ");
  surface.scroll(16);
  EXPECT_EQ(surface.row_text(0), u"      ");
  EXPECT_EQ(surface.row_text(1), u"     Z");
  EXPECT_EQ(text_extent(u"日", fixed_pitch_font(20)), 20);
  // The surrogate pair joins to 0x1F600, below the wide range that starts at 0x20000.
  EXPECT_EQ(text_extent(u"\U0001F600", stock_fixed_font()), 8) << "outside the wide ranges";
}

TEST_F(WindowStateTest, TheClientAreaIsTheRectangleLessCaptionFrameAndScrollBar) {
  WindowHandle window = create();
  // The extra 23 pixels are the scroll bar (17) and two frame sides (2 * 3); the extra 29 are the
  // caption (23) and two frame sides. That leaves 640 by 384, or 80 by 24 cells of 8 by 16.
  ASSERT_TRUE(set_window_rect(window, {10, 20, 10 + 80 * 8 + 23, 20 + 24 * 16 + 29}));
  Rect client = client_rect(window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 384);
  EXPECT_EQ(surface_rows(window).size(), 24u);
  EXPECT_EQ(surface_rows(window)[0].size(), 80u);
  // The client area stays the same, so larger cells mean fewer: 640 / 16 = 40 columns and 384 / 32
  // = 12 rows.
  ASSERT_TRUE(set_cell_size(window, 16, 32));
  EXPECT_EQ(surface_rows(window).size(), 12u);
  EXPECT_EQ(surface_rows(window)[0].size(), 40u);
}

TEST_F(WindowStateTest, ScrollBarsKeepTheirPositionInRange) {
  WindowHandle window = create();
  set_scroll_range(window, 0, 10);
  set_scroll_position(window, 12);
  EXPECT_EQ(scroll_bar(window).position, 10);
  // Narrowing the range pulls the position along, from 10 to 4, without another call to set it.
  set_scroll_range(window, 0, 4);
  EXPECT_EQ(scroll_bar(window).position, 4);
  EXPECT_FALSE(gray_system_menu_item(window, kSizeCommand + 1));
  EXPECT_TRUE(gray_system_menu_item(window, kCloseCommand));
  EXPECT_TRUE(system_menu_item_grayed(window, kCloseCommand));
  EXPECT_FALSE(system_menu_item_grayed(window, kMoveCommand));
}

TEST_F(WindowStateTest, FocusMovesWithItsMessagesAndTheCaretGoesWithItsWindow) {
  WindowHandle first = create();
  WindowHandle second = create();
  set_focus(first);
  set_focus(second);
  // The first call sends one message, as no window had the focus; the second takes it from one
  // window and then gives it to the other.
  EXPECT_EQ(state_messages, (std::vector<uint32_t>{kSetFocusMessage, kKillFocusMessage, kSetFocusMessage}));
  EXPECT_EQ(focus(), second);
  ASSERT_TRUE(create_caret(second, 8, 16));
  set_caret_position(24, 32);
  EXPECT_FALSE(show_caret(first)) << "the caret is the other window's";
  EXPECT_TRUE(show_caret(second));
  Caret shown = caret();
  EXPECT_EQ(std::make_tuple(shown.window, shown.x, shown.y, shown.visible), std::make_tuple(second, 24, 32, true));
  destroy_window(second);
  EXPECT_EQ(caret().window, nullptr);
  EXPECT_EQ(focus(), nullptr);
}

TEST_F(WindowStateTest, InvalidatedWindowsPaintOnceAndLookedAtMessagesKeepTheirPlace) {
  WindowHandle window = create();
  // Of the three updates only the one after invalidate paints: the new window has nothing to paint
  // yet, and painting uses the invalidation up.
  update_window(window);
  invalidate(window);
  update_window(window);
  update_window(window);
  EXPECT_EQ(state_messages, std::vector<uint32_t>{kPaintMessage});
  post_message(window, kCharMessage, 'a', 0);
  post_message(window, kCharMessage, 'b', 0);
  // Looking leaves the message queued, so a second look finds 'a' again; get_message then removes
  // it and 'b' comes next.
  EXPECT_EQ(look_at_next_message()->first, uintptr_t{'a'});
  EXPECT_EQ(look_at_next_message()->first, uintptr_t{'a'});
  Message message{};
  ASSERT_TRUE(get_message(message));
  EXPECT_EQ(message.first, uintptr_t{'a'});
  EXPECT_EQ(peek_message()->first, uintptr_t{'b'});
}

}  // namespace
}  // namespace platform::ui
