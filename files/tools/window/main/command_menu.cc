/*
 * Turns a menu command into the run of a dialog. The matching table row gives the template and
 * says whether the code-set choice goes along. A request block is allocated, handed to the dialog
 * and freed once the dialog returns. The main window is made the owner before the block is freed,
 * since the dialog that owned later windows has ended.
 */
#include "files/tools/window/main/command_menu.h"

#include "files/tools/filetools.h"
#include "files/tools/window/dialogs/command_dialog.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/program/owner_window.h"

namespace filetoolwin {
namespace {

struct MenuDialog {
  uint32_t command;
  int32_t dialog;  // 0: the convert dialog of the code set
  bool code_set;
};

constexpr MenuDialog kMenuDialogs[] = {
    {kConvertCommand, 0, true},      {kLoadCommand, 102, true},        {kUnloadCommand, 103, false},
    {kBrowseCommand, 105, true},     {kPrintCommand, 107, true},       {kEditCommand, 106, true},
    {kExtendCommand, 114, true},     {kSortCommand, 108, true},        {kAttributesCommand, 104, false},
    {kRecoverCommand, 101, false},   {kReorganizeCommand, 109, false}, {kCopyCommand, 111, false},
    {kDeleteCommand, 112, false},    {kMoveCommand, 113, false},
};

}  // namespace

int32_t convert_dialog_for(int32_t code_set_text) {
  if (code_set_text == 316 || code_set_text == 317) return 115;
  if (code_set_text == 358) return 116;
  return 110;
}

bool run_menu_command(platform::ui::WindowHandle main_window, uint32_t command) {
  for (const MenuDialog& entry : kMenuDialogs) {
    if (entry.command != command) continue;
    void* block = nullptr;
    // A failed allocation still returns true: the command was recognised, so the caller must not
    // go on to try it as another kind.
    if (FU0MEMO(nullptr, 2, sizeof(CommandRequest), &block) != 0 || block == nullptr) return true;
    auto* request = static_cast<CommandRequest*>(block);
    request->input_path[0] = '\0';
    request->output_path[0] = '\0';
    if (entry.code_set) {
      request->code_set_text = chosen_code_set_text();
      request->byte_order_text = chosen_byte_order_text();
    }
    // The one row with dialog 0 also sets code_set, so code_set_text is filled before it is read
    // here. Text 317, for example, gives dialog 115.
    int32_t dialog = entry.dialog != 0 ? entry.dialog : convert_dialog_for(request->code_set_text);
    run_command_dialog(dialog, request, main_window);
    set_current_owner_window(main_window);
    FU0MEMO(nullptr, 3, 0, &block);
    return true;
  }
  return false;
}

}  // namespace filetoolwin
