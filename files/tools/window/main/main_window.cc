/*
 * Brings up the main window, answers its messages and runs the loop until it is gone. Start-up
 * fills the shared program state step by step, and later steps rely on earlier ones. The window
 * procedure passes menu commands to the command dialogs, the code-set menu, help or About. Closing
 * destroys the window, the destroy message clears the handles kept elsewhere and posts the quit
 * message, and that ends the loop. The class is unregistered last.
 */
#include "files/tools/window/main/main_window.h"

#include <string>

#include "files/tools/filetools.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/main/about_dialog.h"
#include "files/tools/window/main/command_menu.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/main/program_icon.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/print_setup.h"
#include "files/tools/window/program/program_state.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/logs/log_file.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/terminal/text_surface.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int32_t kTitleText = 141;
constexpr int32_t kHelpFileText = 318;
constexpr int32_t kUpperLineText = 163;
constexpr int32_t kLowerLineText = 164;
constexpr int32_t kSessionRefusedMessage = 1121;
// Eight bytes hold one 64-bit pointer, the instance that start_main_window stores at offset 0.
constexpr int kWindowWords = 8;
const char16_t kInitialTitle[] = u"COBOLﾌｧｲﾙﾕｰﾃｨﾘﾃｨ";

// The accelerator table of the main window: F1 shows the help contents.
const ui::AcceleratorTable& main_accelerators() {
  static const ui::AcceleratorTable table{{ui::kKeyF1, 0, kHelpContentsCommand}};
  return table;
}

// The two lines of the main window, centred on either side of the middle.
void paint(ui::WindowHandle window) {
  ui::Rect client = ui::client_rect(window);
  ui::FontMetrics font = ui::stock_fixed_font();
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  ui::clear_area(window, 0, 0, width, height);
  auto line = [&](int32_t text, int y) {
    std::u16string shown = caption(text);
    // For a client width of 640, 20 characters and an average width of 8, the line starts at (640
    // - 160) / 2 = 240.
    int x = (width - static_cast<int>(shown.size()) * font.average_width) / 2;
    for (char16_t c : shown) {
      // Drawn one character at a time so that the spacing is exactly the average width used for
      // the centring.
      ui::draw_text(window, x < 0 ? 0 : x, y, std::u16string_view(&c, 1), font.average_width);
      x += font.average_width;
    }
  };
  // With a height of 400 and a font height of 16 the lines start at 184 and 200, so they meet at
  // the middle.
  line(kUpperLineText, height / 2 - font.height);
  line(kLowerLineText, height / 2);
}

// The help windows and the conversion libraries are dealt with while the window still exists;
// destroying it leads to the quit message.
void close_main_window(ui::WindowHandle window) {
  ui::close_all_help_windows();
  FU0PARM(nullptr, 0, 4);
  release_conversion_libraries();
  ui::destroy_window(window);
}

intptr_t main_window_procedure(ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case ui::kCommandMessage: {
      // The low word holds the command id, as in Windows. The rest is masked off so that a menu
      // choice and an accelerator compare alike.
      uint32_t command = first & 0xFFFF;
      // Returns only when the command's dialog has ended, so this call can last long while other
      // messages reach the procedure again.
      if (run_menu_command(window, command)) return 0;
      if (is_code_set_item(command)) {
        choose_code_set(window, command);
        return 0;
      }
      if (command == kExitCommand) {
        // Takes the same path as closing the window by its frame, so the clean-up in
        // close_main_window is not repeated here.
        ui::send_message(window, ui::kCloseMessage, 0, 0);
      } else if (command == kHelpContentsCommand) {
        ui::show_help_contents(window, program_state().help_file);
      } else if (command == kAboutCommand) {
        run_about_dialog(window);
      }
      return 0;
    }
    case ui::kQueryEndSessionMessage:
      // The session may not end under a running command.
      if (command_running()) {
        show_message(kSessionRefusedMessage, kMessageOk, {});
        return 0;
      }
      // Agrees to the end of the session without closing anything yet.
      return 1;
    case ui::kPaintMessage: paint(window); return 0;
    case ui::kCloseMessage: close_main_window(window); return 0;
    case ui::kDestroyMessage:
      // The stored handles are dropped only if they name this window. A handle left behind could
      // later belong to another window.
      if (program_state().main_window == window) program_state().main_window = nullptr;
      if (current_owner_window() == window) set_current_owner_window(nullptr);
      ui::post_quit_message(0);
      return 0;
    default: return ui::default_window_procedure(window, message, first, second);
  }
}

void centre(ui::WindowHandle window, int client_width, int client_height) {
  int screen_width = ui::system_metric(ui::Metric::kScreenWidth);
  int screen_height = ui::system_metric(ui::Metric::kScreenHeight);
  // The frame counts twice, the caption and menu once. On a 1920 by 1080 screen with frame 4,
  // caption 20 and menu 20, a 960 by 540 client gives 968 by 588, placed at 476, 246.
  int width = client_width + 2 * ui::system_metric(ui::Metric::kFrameWidth);
  int height = client_height + ui::system_metric(ui::Metric::kCaptionHeight) + ui::system_metric(ui::Metric::kMenuHeight) +
               2 * ui::system_metric(ui::Metric::kFrameHeight);
  int left = (screen_width - width) / 2;
  int top = (screen_height - height) / 2;
  ui::set_window_rect(window, ui::Rect{left, top, left + width, top + height});
}

}  // namespace

ui::WindowHandle start_main_window(const void* instance, int32_t* result) {
  ProgramState& state = program_state();
  state.instance = instance;
  state.country = GetCountryCode();
  // 1. The help file beside the program.
  std::string folder = platform::os::executable_path();
  // Keeps the final slash. Without any slash, npos + 1 wraps to 0 and the folder is empty, which
  // leaves the help file name relative.
  folder = folder.substr(0, folder.find_last_of('/') + 1);
  state.help_file = folder + caption_ansi(kHelpFileText);
  // 2. The class (eight bytes of window data: the instance).
  ui::WindowClass window_class;
  window_class.name = kMainWindowClass;
  window_class.procedure = &main_window_procedure;
  window_class.window_extra = kWindowWords;
  window_class.instance = instance;
  window_class.icon = ui::Icon{instance, "RivezeIcon", false, &program_icon_image()};
  ui::register_class(window_class);
  // 3. The window, its client area half the screen.
  ui::WindowHandle window = ui::create_window(kMainWindowClass, kInitialTitle,
                                              ui::kStyleCaption | ui::kStyleSystemMenu | ui::kStyleMinimizeBox, instance);
  // The class is already registered here, so this exit has to unregister it; no window has been
  // recorded in the state yet.
  if (window == nullptr) {
    *result = 0;
    finish_main_window();
    return nullptr;
  }
  ui::set_window_word(window, 0, reinterpret_cast<intptr_t>(instance));
  state.main_window = window;
  set_current_owner_window(window);
  ui::MenuHandle menu = load_main_menu();
  ui::set_window_menu(window, menu);
  // 4. The print-dialog record and the conversion libraries.
  init_print_dialog_record(window);
  // Precedes build_code_set_menu, which looks at conversion.bound to decide whether the EBCDIC
  // popup is grayed.
  bind_conversion_libraries();
  // 5. The program's title; without it the program ends.
  std::string title = caption_ansi(kTitleText);
  if (title.empty()) {
    *result = -1;
    // Undoes the steps above: window first, then the libraries, and the class last, since a class
    // cannot be unregistered while it has a window.
    ui::destroy_window(window);
    state.main_window = nullptr;
    release_conversion_libraries();
    finish_main_window();
    return nullptr;
  }
  ui::set_window_title(window, wide_text(title));
  // Help is still at position 1 here; the code-set menu goes in afterwards.
  replace_main_menu_captions(menu);
  // 6. The title with the code set; 7. the code-set menu.
  ui::set_window_title(window, wide_text(title) + u" " + caption(320));
  build_code_set_menu(menu);
  // 8. Centred and shown.
  centre(window, ui::system_metric(ui::Metric::kScreenWidth) / 2, ui::system_metric(ui::Metric::kScreenHeight) / 2);
  ui::show_window(window, ui::kShowNormal);
  ui::invalidate(window);
  *result = 0;
  return window;
}

int32_t run_main_loop() {
  ui::Message message{};
  while (ui::get_message(message)) {
    ui::WindowHandle main = program_state().main_window;
    // Read anew for each message, because the window may vanish during the loop. A translated key
    // has already become a command and must not be dispatched as well.
    if (main != nullptr && ui::translate_accelerator(main, main_accelerators(), message)) continue;
    ui::dispatch_message(message);
  }
  finish_main_window();
  // The loop stops at the quit message, whose first parameter is the code given to
  // post_quit_message, here 0.
  return static_cast<int32_t>(message.first);
}

void finish_main_window() { ui::unregister_class(kMainWindowClass, program_state().instance); }

int32_t run_file_utility(const void* instance) {
  int32_t result = 0;
  if (start_main_window(instance, &result) == nullptr) return result;
  return run_main_loop();
}

}  // namespace filetoolwin
