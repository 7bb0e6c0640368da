// A program that shows one window of a kind on the desktop, waits for the
// person to close it and ends at once, in the way named:
//   closing_program window|dialog|box exit|return|exit_process
// "window" is a top-level window, "dialog" a modal dialog, "box" a message
// box. It ends with code 7 however it ends. Another thread keeps a window
// of its own changing size the whole time (as a console window's caret
// keeps blinking), so the presenter's thread is busy with the desktop when
// the process ends.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "platform/os/messages/message_box.h"
#include "platform/os/processes/process.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/windows/window.h"

namespace {

using namespace platform::ui;

constexpr int kEndCode = 7;

intptr_t closing_window(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kCloseMessage) {
    destroy_window(window);
    post_quit_message(0);
    return 0;
  }
  return default_window_procedure(window, message, first, second);
}

const char instance = 0;

void keep_a_window_changing() {
  std::thread([] {
    WindowHandle window = create_window(u"closing", u"Changing window", kStyleCaption, &instance);
    show_window(window, kShowNormal);
    for (int turn = 0;; ++turn) {
      set_window_rect(window, {400, 0, 600 + turn % 2 * 20, 200});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }).detach();
}

void show_window_until_closed() {
  WindowHandle window = create_window(u"closing", u"Closing window", kStyleCaption | kStyleSystemMenu, &instance);
  set_window_rect(window, {0, 0, 306, 229});
  show_window(window, kShowNormal);
  Message message;
  while (get_message(message)) dispatch_message(message);
}

intptr_t closing_dialog(WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == kCloseMessage || (message == kCommandMessage && (first & 0xFFFF) == kCancelCommand))
    end_dialog(dialog, kCancelCommand);
  return 0;
}

void show_dialog_until_closed() {
  const DialogTemplate form{u"Closing dialog",
                            {{11, ControlKind::kLabel, u"Close this dialog", 0},
                             {kCancelCommand, ControlKind::kButton, u"Cancel", 0}},
                            {}};
  dialog_box(form, &closing_dialog, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::string_view kind = argv[1];
  std::string_view end = argv[2];
  register_class(WindowClass{u"closing", &closing_window, 0, 0, &instance, {}});
  keep_a_window_changing();
  if (kind == "window") show_window_until_closed();
  else if (kind == "dialog") show_dialog_until_closed();
  else if (kind == "box") platform::os::message_box("Close this box", "Closing box", {platform::os::BoxButtons::kOkCancel});
  else return 2;
  if (end == "exit") std::exit(kEndCode);
  if (end == "exit_process") platform::os::exit_process(kEndCode);
  return kEndCode;
}
