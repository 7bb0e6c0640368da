/*
 * Creates the preview's frame window and runs its message loop. Closing takes three steps: the
 * close message destroys the window, the destroy message posts the quit message, and that ends the
 * loop with the code it carries, here 0.
 */
#include "forms/preview/main_window.h"

#include "forms/preview/trace_replay.h"
#include "platform/ui/dialog.h"

namespace printpreview {
namespace {

namespace ui = platform::ui;

constexpr char16_t kFrameClass[] = u"printpreview frame";
// The Print command: the job printed again from its trace.
constexpr uint32_t kPrintCommand = 32774;

constexpr uint32_t kFrameStyle = ui::kStyleCaption | ui::kStyleSystemMenu | ui::kStyleMinimizeBox |
                                 ui::kStyleVerticalScroll;

intptr_t frame_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case ui::kCommandMessage:
      // The low 16 bits hold the command number; the upper bits must be masked off before
      // comparing.
      if ((first & 0xFFFF) == kPrintCommand) {
        print_again(window);
        return 0;
      }
      break;
    case ui::kCloseMessage:
      ui::destroy_window(window);
      return 0;
    case ui::kDestroyMessage:
      ui::post_quit_message(0);
      return 0;
    default:
      break;
  }
  return ui::default_window_procedure(window, message, first, second);
}

}  // namespace

ui::WindowHandle create_main_window() {
  // Only the address matters, as the owner of the window class. It is static so that it stays the
  // same for each call and outlives the windows.
  static const int instance_tag = 0;
  if (!ui::class_registered(kFrameClass, &instance_tag)) {
    ui::WindowClass frame;
    frame.name = kFrameClass;
    frame.procedure = frame_procedure;
    frame.instance = &instance_tag;
    if (!ui::register_class(frame)) return nullptr;
  }
  return ui::create_window(kFrameClass, u"printpreview", kFrameStyle, &instance_tag);
}

int run_main_window(ui::WindowHandle window) {
  ui::show_window(window, ui::kShowNormal);
  ui::set_focus(window);
  ui::Message message;
  while (ui::get_message(message)) ui::dispatch_message(message);
  return static_cast<int>(message.first);
}

}  // namespace printpreview
