// The editor program: its message library, its help file and its dialog.
#pragma once

#include <string>
#include <string_view>

#include "ipc/editor/editor_dialog.h"
#include "ipc/editor/editor_texts.h"

namespace ipceditor {

// Loads the message library and sets the help path (the program's folder
// and "ipchelpen.chm"). False, after the loading error box, when the
// library cannot be loaded.
bool CliDefLoadLibrary(EditorSession& session, std::string_view library = kMessageLibrary);

// The whole program: 1 after the dialog ended, 0 when the library or the
// file-type filter text is missing.
int CliDefWinMain(std::string_view library = kMessageLibrary);

}  // namespace ipceditor
