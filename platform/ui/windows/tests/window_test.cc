/*
 * Drives the window layer through its public calls and checks both the state it reports and the
 * messages it delivers. Most tests use a fixture that registers one class whose procedure,
 * recording_procedure, logs the code of each message in received before passing it on. The log and
 * the restore answer are globals, reset before each fixture test. Since creating a window already
 * logs a message, tests that compare the whole log after other calls clear it first.
 */
#include "platform/ui/windows/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/ui/terminal/text_surface.h"
#include "testing/child_exit.h"
#include "testing/scoped_env.h"

namespace platform::ui {
namespace {

std::vector<uint32_t> received;
// The answer recording_procedure gives to kQueryOpenMessage: 0 keeps a minimized window as it is,
// 1 lets it be restored.
intptr_t refuse_restore = 0;

intptr_t recording_procedure(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  received.push_back(message);
  // Answered here and not by the default procedure, so that a test can choose the outcome.
  if (message == kQueryOpenMessage) return refuse_restore;
  return default_window_procedure(window, message, first, second);
}

// Its address, not its value, identifies the class's owner.
const char kInstance = 0;

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    received.clear();
    // Restoring is allowed unless a test says otherwise.
    refuse_restore = 1;
    WindowClass window_class;
    window_class.name = u"TestWindowClass";
    window_class.procedure = &recording_procedure;
    // Room for two window words, at offsets 0 and 8.
    window_class.window_extra = 16;
    window_class.instance = &kInstance;
    ASSERT_TRUE(register_class(window_class));
  }
  void TearDown() override {
    // The class cannot be unregistered while a window uses it, so leftover windows are destroyed
    // first.
    for (WindowHandle window : windows_of_class(u"TestWindowClass")) destroy_window(window);
    EXPECT_TRUE(unregister_class(u"TestWindowClass", &kInstance));
  }
  WindowHandle create(uint32_t style = kStyleSystemMenu) {
    return create_window(u"TestWindowClass", u"Title", style, &kInstance);
  }
};

TEST_F(WindowTest, ClassesAreUniqueByNameAndInstanceAndStayWhileInUse) {
  WindowClass again;
  again.name = u"TestWindowClass";
  again.procedure = &recording_procedure;
  again.instance = &kInstance;
  // Same name and same instance as the fixture's class, so it is a duplicate even though its other
  // fields differ.
  EXPECT_FALSE(register_class(again));
  EXPECT_EQ(create_window(u"NoSuchClass", u"", 0, &kInstance), nullptr);
  WindowHandle window = create();
  EXPECT_FALSE(unregister_class(u"TestWindowClass", &kInstance)) << "a window still uses it";
  destroy_window(window);
}

TEST_F(WindowTest, WindowsKeepWordsTitleAndSystemMenu) {
  WindowHandle window = create(kStyleSystemMenu | kStyleMinimize);
  ASSERT_NE(window, nullptr);
  // The creation message has been handled by the time create_window returns.
  EXPECT_EQ(received, std::vector<uint32_t>{kCreateMessage});
  EXPECT_TRUE(set_window_word(window, 0, 1234));
  EXPECT_TRUE(set_window_word(window, 8, -5));
  // Offset 16 is the first past the 16 extra bytes; the word at 8 fills the last of them.
  EXPECT_FALSE(set_window_word(window, 16, 1)) << "beyond the extra bytes";
  EXPECT_EQ(window_word(window, 0), 1234);
  EXPECT_EQ(window_word(window, 8), -5);
  EXPECT_EQ(window_title(window), u"Title");
  EXPECT_TRUE(is_minimized(window));
  // Being minimized and being visible are separate states: the style sets the first, and only
  // show_window makes the window visible.
  EXPECT_FALSE(is_visible(window));
  for (uint32_t command : {kRestoreCommand, kSizeCommand, kMinimizeCommand, kMaximizeCommand}) {
    EXPECT_TRUE(remove_system_menu_item(window, command));
  }
  // The four removals leave the other two items in their order.
  EXPECT_EQ(system_menu(window), (std::vector<uint32_t>{kMoveCommand, kCloseCommand}));
  EXPECT_TRUE(window_icon(window).system_application);
}

TEST_F(WindowTest, AWindowsOwnIconsComeBeforeItsClasss) {
  WindowHandle window = create(kStyleSystemMenu);
  // The messages carry the addresses of these locals, and the window hands such an address back
  // later, so both icons are taken off again before the test ends.
  const Icon small{nullptr, "small", false};
  const Icon big{nullptr, "big", false};
  EXPECT_EQ(send_message(window, kSetIconMessage, kSmallIcon, reinterpret_cast<intptr_t>(&small)), 0);
  EXPECT_EQ(window_icon(window).name, "small");
  EXPECT_EQ(send_message(window, kSetIconMessage, kBigIcon, reinterpret_cast<intptr_t>(&big)), 0);
  EXPECT_EQ(window_icon(window).name, "big") << "the big icon before the small one";
  // Setting an icon returns the one it replaces, and 0 removes it. With the big icon gone the
  // small one shows again.
  EXPECT_EQ(send_message(window, kSetIconMessage, kBigIcon, 0), reinterpret_cast<intptr_t>(&big)) << "the one before";
  EXPECT_EQ(window_icon(window).name, "small");
  send_message(window, kSetIconMessage, kSmallIcon, 0);
  EXPECT_TRUE(window_icon(window).system_application) << "the class's again";
}

TEST_F(WindowTest, AMinimizedWindowAsksBeforeItIsRestored) {
  WindowHandle window = create(kStyleSystemMenu | kStyleMinimize);
  show_window(window, kShowMinimizedNoActivate);
  EXPECT_TRUE(is_visible(window));
  // Now the procedure answers 0, so the restore request is dropped and the window stays minimized.
  refuse_restore = 0;
  show_window(window, kRestore);
  EXPECT_TRUE(is_minimized(window));
  refuse_restore = 1;
  show_window(window, kRestore);
  EXPECT_FALSE(is_minimized(window));
}

TEST_F(WindowTest, PostedMessagesReachTheWindowThroughTheLoop) {
  WindowHandle window = create();
  received.clear();
  EXPECT_TRUE(post_message(window, 0x0401, 7, 8));
  // Posts from another thread to show that the message still reaches this thread's loop. Joining
  // before reading fixes the order: 0x0401 first, then the close message.
  std::thread([window] { post_message(window, kCloseMessage, 0, 0); }).join();
  Message message;
  ASSERT_TRUE(get_message(message));
  EXPECT_EQ(message.message, 0x0401u);
  EXPECT_EQ(message.first, 7u);
  dispatch_message(message);
  ASSERT_TRUE(get_message(message));
  dispatch_message(message);  // the default procedure destroys on close
  EXPECT_FALSE(is_window(window));
  // Dispatching two messages logs three codes, because handling the close destroys the window,
  // which sends the destroy message.
  EXPECT_EQ(received, (std::vector<uint32_t>{0x0401, kCloseMessage, kDestroyMessage}));
  // Quitting makes get_message return false, with the exit code in the message's first parameter.
  post_quit_message(3);
  EXPECT_FALSE(get_message(message));
  EXPECT_EQ(message.first, 3u);
}

TEST_F(WindowTest, TimersArriveAsMessagesWhileTheLoopWaits) {
  WindowHandle window = create();
  // Timer 42 with a 20 ms period; get_message has nothing else queued and must wait for it.
  set_timer(window, 42, 20);
  auto start = std::chrono::steady_clock::now();
  Message message;
  ASSERT_TRUE(get_message(message));
  EXPECT_EQ(message.message, kTimerMessage);
  EXPECT_EQ(message.first, 42u);
  // The bound is 15 ms, not 20, which leaves some slack for clock and timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
  // The timer is still set after it has fired, so the first call finds it and the second does not.
  EXPECT_TRUE(kill_timer(window, 42));
  EXPECT_FALSE(kill_timer(window, 42));
}

TEST_F(WindowTest, AWaitWhoseScriptRunsDryFailsInsteadOfHanging) {
  // The statement runs in a child process, so the wait limit and the exit do not touch this one.
  // Nothing is ever posted there: get_message gives up at the limit, ends the process with code
  // 254 and writes "ran dry" to standard error, where the macro looks for it.
  EXPECT_EXIT(
      {
        testing_support::end_forked_children_at_once();
        testing_support::ScopedEnv limit("COBPLAT_MESSAGE_WAIT_LIMIT", "50");
        Message message;
        get_message(message);
      },
      testing::ExitedWithCode(254), "ran dry");
}

// A window with a caption, a frame and a vertical scroll bar.
constexpr uint32_t kStateStyle = kStyleCaption | kStyleVerticalScroll | kStyleSystemMenu;

TEST(TextSurfaceTest, CellsTakeTextDoubleWidthCharactersAndScrolling) {
  TextSurface surface;
  surface.resize(6, 3);
  surface.draw(0, 0, u"A", 1);
  surface.draw(8, 0, u"日", 2);
  // 47 / 8 is column 5 and 16 / 16 is row 1.
  surface.draw(47, 16, u"Z", 1);  // pixel 47 lies in the last cell
  surface.draw(48, 0, u"X", 1);   // outside: nothing
  EXPECT_EQ(surface.row_text(0), u"A日   ");
  EXPECT_EQ(surface.row_text(1), u"     Z");
  // Column 1 alone is cleared (8 / 8 to 15 / 8), which is the left half of the wide character
  // drawn in columns 1 and 2.
  surface.clear(8, 0, 8, 16);
  EXPECT_EQ(surface.row_text(0), u"A     ") << "a half left alone shows blank";
  // One cell up: row 0 takes row 1, and row 2 is left blank.
  surface.scroll(-16);
  EXPECT_EQ(surface.row_text(0), u"     Z");
  EXPECT_EQ(surface.row_text(2), u"      ");
  // Moving back down does not bring the first row's text back, as it left the grid on the way up.
  surface.scroll(16);
  EXPECT_EQ(surface.row_text(0), u"      ");
  EXPECT_EQ(surface.row_text(1), u"     Z");
  // Height 20 gives a width of 10, and a wide character takes two of those.
  EXPECT_EQ(text_extent(u"日", fixed_pitch_font(20)), 20);
  EXPECT_EQ(text_extent(u"\U0001F600", stock_fixed_font()), 8) << "outside the wide ranges";
}

TEST_F(WindowTest, TheClientAreaIsTheRectangleLessCaptionFrameAndScrollBar) {
  WindowHandle window = create(kStateStyle);
  // Width 663 less the scroll bar (17) and two frame sides (6) is 640; height 413 less the caption
  // (23) and two frame sides (6) is 384.
  ASSERT_TRUE(set_window_rect(window, {10, 20, 10 + 80 * 8 + 23, 20 + 24 * 16 + 29}));
  Rect client = client_rect(window);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 384);
  EXPECT_EQ(surface_rows(window).size(), 24u);
  EXPECT_EQ(surface_rows(window)[0].size(), 80u);
  // The same 640 by 384 pixels now hold 40 columns of 16 and 12 rows of 32.
  ASSERT_TRUE(set_cell_size(window, 16, 32));
  EXPECT_EQ(surface_rows(window).size(), 12u);
  EXPECT_EQ(surface_rows(window)[0].size(), 40u);
}

TEST_F(WindowTest, ScrollBarsKeepTheirPositionInRange) {
  WindowHandle window = create(kStateStyle);
  set_scroll_range(window, 0, 10);
  // 12 lies above the range and is held at its end, 10.
  set_scroll_position(window, 12);
  EXPECT_EQ(scroll_bar(window).position, 10);
  set_scroll_range(window, 0, 4);
  EXPECT_EQ(scroll_bar(window).position, 4);
  // One past the size command is no item of the menu, so there is nothing to gray.
  EXPECT_FALSE(gray_system_menu_item(window, kSizeCommand + 1));
  EXPECT_TRUE(gray_system_menu_item(window, kCloseCommand));
  EXPECT_TRUE(system_menu_item_grayed(window, kCloseCommand));
  EXPECT_FALSE(system_menu_item_grayed(window, kMoveCommand));
}

TEST_F(WindowTest, FocusMovesWithItsMessagesAndTheCaretGoesWithItsWindow) {
  WindowHandle first = create(kStateStyle);
  WindowHandle second = create(kStateStyle);
  // Drops the creation messages of both windows from the log.
  received.clear();
  set_focus(first);
  set_focus(second);
  EXPECT_EQ(received, (std::vector<uint32_t>{kSetFocusMessage, kKillFocusMessage, kSetFocusMessage}));
  EXPECT_EQ(focus(), second);
  ASSERT_TRUE(create_caret(second, 8, 16));
  set_caret_position(24, 32);
  // There is one caret for all windows, so only the window that created it can show it.
  EXPECT_FALSE(show_caret(first)) << "the caret is the other window's";
  EXPECT_TRUE(show_caret(second));
  Caret shown = caret();
  EXPECT_EQ(std::make_tuple(shown.window, shown.x, shown.y, shown.visible), std::make_tuple(second, 24, 32, true));
  // Destroying the window takes its caret and the focus with it; the focus does not pass to the
  // other window.
  destroy_window(second);
  EXPECT_EQ(caret().window, nullptr);
  EXPECT_EQ(focus(), nullptr);
}

TEST_F(WindowTest, InvalidatedWindowsPaintOnceAndLookedAtMessagesKeepTheirPlace) {
  WindowHandle window = create(kStateStyle);
  received.clear();
  update_window(window);
  invalidate(window);
  update_window(window);
  // The update before has already painted, so this one sends nothing.
  update_window(window);
  EXPECT_EQ(received, std::vector<uint32_t>{kPaintMessage});
  post_message(window, kCharMessage, 'a', 0);
  post_message(window, kCharMessage, 'b', 0);
  EXPECT_EQ(look_at_next_message()->first, uintptr_t{'a'});
  EXPECT_EQ(look_at_next_message()->first, uintptr_t{'a'});
  // get_message takes 'a' off the queue, which the two looks did not, so 'b' is next.
  Message message{};
  ASSERT_TRUE(get_message(message));
  EXPECT_EQ(message.first, uintptr_t{'a'});
  EXPECT_EQ(peek_message()->first, uintptr_t{'b'});
}

}  // namespace
}  // namespace platform::ui
