// The file-name dialog (50): asks for the ODBC information file, offers to
// create a missing one in the ANSI code page or in UTF-8, and opens it.
// When it ends with a file, the state holds its path, code page and
// document; when the user cancels, the path stays empty.
#pragma once

#include "platform/ui/dialogs/dialog.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

inline constexpr uint32_t kFileNameEdit = 1004;
inline constexpr uint32_t kBrowseButton = 1059;
inline constexpr uint32_t kHelpButton = 9;

platform::ui::DialogTemplate file_name_dialog_template();
// The dialog's procedure; its parameter is the ToolState.
intptr_t file_name_dialog_procedure(platform::ui::WindowHandle dialog, uint32_t message, uintptr_t first,
                                    intptr_t second);
// Runs the dialog modally, without owner.
void run_file_name_dialog(ToolState& state);

}  // namespace dbconnsetup
