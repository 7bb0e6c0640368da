// Plays the user of the file utility window program for the attribute
// test. Loaded into the real filetoolwin ahead of it (LD_PRELOAD), it
// becomes the window layer's input source: it chooses the attribute
// command, names the file that FILETOOLS_ATTRIBUTE_FILE gives and presses
// OK, writes the lines the attribute dialog lists to standard output
// between "[dialog]" and "[end]", and closes the dialogs and the program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/menus/menu.h"

namespace {

namespace ui = platform::ui;

constexpr uint32_t kAttributeCommand = 104;
constexpr uint32_t kInputFileEdit = 1501;
constexpr uint32_t kReportList = 1812;
constexpr int kMostSteps = 20;

enum class Stage { kChooseCommand, kNameFile, kReadReport, kCloseDialog, kCloseProgram, kDone };
Stage stage = Stage::kChooseCommand;
int steps = 0;

ui::WindowHandle newest(std::u16string_view window_class) {
  std::vector<ui::WindowHandle> windows = ui::windows_of_class(window_class);
  return windows.empty() ? nullptr : windows.back();
}

void print_report(ui::WindowHandle dialog) {
  std::string shown = "[dialog]";
  for (const std::u16string& line : ui::list_items(dialog, kReportList)) {
    shown += platform::os::utf16_to_ansi_with_default(line, '_') + "\n";
  }
  std::fputs((shown + "[end]").c_str(), stdout);
  std::fflush(stdout);
}

void act(int32_t) {
  ui::WindowHandle dialog = newest(u"CobplatDialog");
  ui::WindowHandle main = newest(u"VEVEDEY_WindowClass");
  if (++steps > kMostSteps) {
    stage = Stage::kDone;
    ui::post_quit_message(1);
    return;
  }
  switch (stage) {
    case Stage::kChooseCommand:
      stage = Stage::kNameFile;
      ui::choose_window_menu_command(main, kAttributeCommand);
      break;
    case Stage::kNameFile: {
      const char* file = std::getenv("FILETOOLS_ATTRIBUTE_FILE");
      stage = Stage::kReadReport;
      ui::type_into_item(dialog, kInputFileEdit, platform::os::utf8_to_utf16(file != nullptr ? file : "").value_or(u""));
      ui::click_item(dialog, ui::kOkCommand);
      break;
    }
    case Stage::kReadReport:
      if (ui::dialog_item(dialog, kReportList) == nullptr) break;
      print_report(dialog);
      stage = Stage::kCloseDialog;
      ui::click_item(dialog, ui::kOkCommand);
      break;
    case Stage::kCloseDialog:
      stage = Stage::kCloseProgram;
      ui::click_item(dialog, ui::kCancelCommand);
      break;
    case Stage::kCloseProgram:
      stage = Stage::kDone;
      ui::send_message(main, ui::kCloseMessage, 0, 0);
      break;
    case Stage::kDone: break;
  }
  // Wakes the loop that waits, so that it sees a dialog the step ended.
  if (ui::is_window(dialog)) ui::post_message(dialog, 0, 0, 0);
}

__attribute__((constructor)) void install_driver() { ui::set_input_source(&act); }

}  // namespace
