// The window layer's windows on a desktop of their own (Xvfb), driven as a
// person would with xdotool: keys, Alt keys and typed text reach the window
// as its key and character messages, a click as a mouse message, the window
// manager's close request as the Close command; a dialog's edit box takes
// typed text and its OK button the click; a message box is answered by a
// click; a modal dialog on one thread leaves another thread's window
// working; the clipboard copies and pastes an edit box's text; a resize on
// the desktop is the window's new size; a dialog's own menu is shown and its
// command chosen.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/messages/message_box.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/screen/screen_presenter.h"
#include "platform/ui/windows/input_messages.h"
#include "testing/scoped_env.h"
#include "testing/screen_pictures.h"
#include "testing/xvfb_display.h"

namespace platform::ui {
namespace {

using testing_support::XvfbDisplay;

struct Heard {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
  bool operator==(const Heard&) const = default;
};

// What the windows of the test heard, for the test thread to wait on.
struct Ears {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Heard> heard;

  void hear(const Heard& heard_now) {
    std::lock_guard guard(mutex);
    heard.push_back(heard_now);
    changed.notify_all();
  }
  // Waits until `wanted` has been heard (at most half a minute).
  bool wait_for(const Heard& wanted) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [&] {
      return std::find(heard.begin(), heard.end(), wanted) != heard.end();
    });
  }
  std::vector<Heard> of(uint32_t message) {
    std::lock_guard guard(mutex);
    std::vector<Heard> found;
    for (const Heard& h : heard)
      if (h.message == message) found.push_back(h);
    return found;
  }
};
Ears ears;

constexpr uint32_t kHeardMessages[] = {kKeyDownMessage,       kSystemKeyDownMessage, kCharMessage,
                                       kLeftButtonDownMessage, kSystemCommandMessage, kCloseMessage,
                                       kCommandMessage,        kSizeMessage};

intptr_t listening_window(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (std::find(std::begin(kHeardMessages), std::end(kHeardMessages), message) != std::end(kHeardMessages))
    ears.hear({message, first, second});
  if (message == kCloseMessage) {
    destroy_window(window);
    post_quit_message(0);
    return 0;
  }
  return default_window_procedure(window, message, first, second);
}

// A window titled `title` of 300 x 200 pixels of content, on a thread of its
// own that runs its message loop until the window closes.
class WindowThread {
 public:
  explicit WindowThread(std::u16string title, std::function<void(WindowHandle)> before_loop = {}) {
    std::promise<WindowHandle> made;
    thread_ = std::thread([&made, title, before_loop] {
      static const char instance = 0;
      register_class(WindowClass{u"screen test", &listening_window, 0, 0, &instance, {}});
      WindowHandle window = create_window(u"screen test", title, kStyleCaption | kStyleSystemMenu, &instance);
      set_window_rect(window, {0, 0, 306, 229});
      show_window(window, kShowNormal);
      set_focus(window);
      made.set_value(window);
      if (before_loop) before_loop(window);
      Message message;
      while (get_message(message)) dispatch_message(message);
    });
    window_ = made.get_future().get();
  }
  ~WindowThread() {
    if (is_window(window_)) post_message(window_, kCloseMessage, 0, 0);
    thread_.join();
  }
  WindowHandle window() const { return window_; }

 private:
  std::thread thread_;
  WindowHandle window_ = nullptr;
};

class OnScreen : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XvfbDisplay::shared();
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick is not installed";
    std::lock_guard guard(ears.mutex);
    ears.heard.clear();
  }
  // The X window of a window the presenter shows.
  std::string shown(const std::string& title) {
    std::string id = display_->window_named(title);
    EXPECT_FALSE(id.empty()) << title;
    return id;
  }
  void click_on(const std::string& x_window, WindowHandle window) {
    ASSERT_TRUE(testing_support::click_on(*display_, x_window, window));
  }

  XvfbDisplay* display_ = nullptr;
  testing_support::ScopedEnv screen_{"COBPLAT_CONSOLE", "SCREEN"};
};

TEST_F(OnScreen, KeysTextAndClicksArriveAsTheWindowsMessages) {
  WindowThread shown_window(u"Keys");
  std::string x_window = shown("Keys");
  ASSERT_NE(screen_presenter(), nullptr);

  display_->type(x_window, "ab");
  EXPECT_TRUE(ears.wait_for({kCharMessage, 'a', 0}));
  EXPECT_TRUE(ears.wait_for({kCharMessage, 'b', 0}));
  // Text the input method commits, outside ASCII as well.
  display_->type(x_window, "日本");
  EXPECT_TRUE(ears.wait_for({kCharMessage, u'日', 0}));
  EXPECT_TRUE(ears.wait_for({kCharMessage, u'本', 0}));

  struct {
    const char* keys;
    Heard heard;
  } keys[] = {
      {"Next", {kKeyDownMessage, 0x22, 0}},         {"F5", {kKeyDownMessage, 0x74, 0}},
      {"Return", {kKeyDownMessage, 0x0D, 0}},        {"Return", {kCharMessage, 0x0D, 0}},
      {"alt+x", {kSystemKeyDownMessage, 'X', 0}},    {"BackSpace", {kCharMessage, 0x08, 0}},
  };
  for (const auto& key : keys) {
    display_->keys(x_window, key.keys);
    EXPECT_TRUE(ears.wait_for(key.heard)) << key.keys;
  }

  display_->click(x_window, 40, 30);
  EXPECT_TRUE(ears.wait_for({kLeftButtonDownMessage, 0, mouse_position(40, 30)}));
}

TEST_F(OnScreen, TheWindowManagersCloseRequestIsTheCloseCommand) {
  WindowThread shown_window(u"Closing");
  std::string x_window = shown("Closing");
  ASSERT_TRUE(testing_support::send_close_request(display_->name(), x_window));
  EXPECT_TRUE(ears.wait_for({kSystemCommandMessage, kCloseCommand, 0}));
  EXPECT_TRUE(ears.wait_for({kCloseMessage, 0, 0}));
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return display_->run("xdotool search --onlyvisible --name '^Closing$'").empty(); }));
}

TEST_F(OnScreen, TheDesktopsResizeIsTheWindowsNewSize) {
  WindowThread shown_window(u"Resized");
  std::string x_window = shown("Resized");
  display_->run("xdotool windowsize " + x_window + " 400 250");
  EXPECT_TRUE(ears.wait_for({kSizeMessage, 0, 400 | 250 << 16}));
  Rect outer = window_rect(shown_window.window());
  EXPECT_EQ(outer.right - outer.left, 406);  // the frame's 3 pixels a side
  EXPECT_EQ(outer.bottom - outer.top, 279);  // and the caption's 23
}

// A form with a name to type and OK; the procedure keeps what OK found.
std::u16string name_at_ok;
intptr_t name_form(WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == kCommandMessage && (first & 0xFFFF) == kOkCommand) {
    name_at_ok = item_text(dialog, 10);
    end_dialog(dialog, 1);
  }
  if (message == kCommandMessage && (first & 0xFFFF) == kCancelCommand) end_dialog(dialog, 2);
  return 0;
}
const DialogTemplate kNameForm{u"Name form",
                               {{11, ControlKind::kLabel, u"Name", 0},
                                {10, ControlKind::kEdit, u"", 0},
                                {12, ControlKind::kEdit, u"", 0},
                                {kOkCommand, ControlKind::kButton, u"OK", 0},
                                {kCancelCommand, ControlKind::kButton, u"Cancel", 0}},
                               {}};

TEST_F(OnScreen, ADialogTakesTypedTextAndItsOkClickWhileOtherThreadsWindowsWork) {
  WindowThread other(u"Other thread");
  std::string other_window = shown("Other thread");
  std::promise<intptr_t> result;
  std::thread dialog_thread([&] {
    intptr_t answer = dialog_box(kNameForm, [](WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) -> intptr_t {
      return name_form(dialog, message, first, second);
    }, nullptr, 0);
    result.set_value(answer);
  });
  WindowHandle dialog = nullptr;
  testing_support::JoinAtEnd cancel{dialog_thread, [&] {
                                      if (dialog != nullptr) post_message(dialog, kCommandMessage, kCancelCommand, 0);
                                    }};
  std::string form = shown("Name form");
  for (WindowHandle candidate : all_windows())
    if (is_dialog(candidate) && window_title(candidate) == u"Name form") dialog = candidate;
  ASSERT_NE(dialog, nullptr);

  click_on(form, dialog_item(dialog, 10));
  display_->type(form, "Tanaka");
  ASSERT_TRUE(XvfbDisplay::wait_until([&] { return item_text(dialog, 10) == u"Tanaka"; }));
  // Copied from the box with the focus, pasted into another.
  display_->keys(form, "ctrl+c");
  click_on(form, dialog_item(dialog, 12));
  display_->keys(form, "ctrl+v");
  EXPECT_TRUE(XvfbDisplay::wait_until([&] { return item_text(dialog, 12) == u"Tanaka"; }));
  // The modal dialog holds only its own thread.
  display_->type(other_window, "z");
  EXPECT_TRUE(ears.wait_for({kCharMessage, 'z', 0}));

  click_on(form, dialog_item(dialog, kOkCommand));
  auto answered = result.get_future();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answered.get(), 1);
  EXPECT_EQ(name_at_ok, u"Tanaka");
}

// A dialog with a menu of its own: Refresh grayed, Exit ends the dialog.
constexpr uint32_t kRefreshCommand = 601;
constexpr uint32_t kExitCommand = 602;
intptr_t menu_form(WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == kInitDialogMessage) gray_menu_item(dialog, kRefreshCommand, true);
  if (message == kCommandMessage && (first & 0xFFFF) == kExitCommand) end_dialog(dialog, kExitCommand);
  if (message == kCommandMessage && (first & 0xFFFF) == kCancelCommand) end_dialog(dialog, kCancelCommand);
  return 0;
}
const DialogTemplate kMenuForm{u"Menu form",
                               {{11, ControlKind::kLabel, u"Choose Exit in the menu", 0}},
                               {{0, kRefreshCommand, u"&Refresh"}, {0, kExitCommand, u"E&xit"}}};

TEST_F(OnScreen, ADialogsOwnMenuIsShownAndItsCommandChosen) {
  std::promise<intptr_t> result;
  std::thread dialog_thread([&] { result.set_value(dialog_box(kMenuForm, &menu_form, nullptr, 0)); });
  WindowHandle dialog = nullptr;
  testing_support::JoinAtEnd cancel{dialog_thread, [&] {
                                      if (dialog != nullptr) post_message(dialog, kCommandMessage, kCancelCommand, 0);
                                    }};
  std::string form = shown("Menu form");
  for (WindowHandle candidate : all_windows())
    if (is_dialog(candidate) && window_title(candidate) == u"Menu form") dialog = candidate;
  ASSERT_NE(dialog, nullptr);
  // The bar's one popup, "Menu", at its left, opened by a click; the grayed
  // Refresh cannot take the keyboard, so the popup's first command with it
  // is Exit. The key goes to the open popup (focusing the dialog would
  // close it).
  display_->click(form, 12, 12);
  display_->run("xdotool key Return");
  auto answered = result.get_future();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answered.get(), static_cast<intptr_t>(kExitCommand));
}

TEST_F(OnScreen, AMessageBoxIsAnsweredByAClick) {
  testing_support::ScopedEnv no_answer("COBPLAT_MSGBOX_ANSWER", nullptr);
  std::promise<os::BoxAnswer> answer;
  std::thread asking([&] {
    answer.set_value(os::message_box("Print the report again?", "Question", {os::BoxButtons::kOkCancel}));
  });
  testing_support::JoinAtEnd answer_at_end{asking, [&] {
    if (std::string left = display_->window_named("Question"); !left.empty())
      testing_support::send_close_request(display_->name(), left);
  }};
  std::string box = shown("Question");
  if (const char* keep = getenv("SCREENSHOT_FOLDER")) display_->screenshot(box, std::string(keep) + "/message-box.png");
  // The buttons stand side by side, 80 pixels wide, centred at the foot.
  std::string geometry = display_->run("xdotool getwindowgeometry " + box);
  int width = 0;
  int height = 0;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("Geometry: ") + 10).c_str(), "%dx%d", &width, &height), 2);
  display_->click(box, width / 2 + 44, height - 28);
  auto answered = answer.get_future();
  ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answered.get(), os::BoxAnswer::kCancel);
}

}  // namespace
}  // namespace platform::ui
