/*
 * Starts the program: loads the message library, prepares the help path and the file filter, runs
 * the dialog to its end and frees the library.
 */
#include "ipc/editor/editor_program.h"

#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/dialogs/dialog.h"

namespace ipceditor {

bool CliDefLoadLibrary(EditorSession& session, std::string_view library) {
  session.help_file = platform::os::module_folder(reinterpret_cast<const void*>(&CliDefLoadLibrary)) + "ipchelpen.chm";
  session.texts = load_message_library(library);
  return session.texts != nullptr;
}

int CliDefWinMain(std::string_view library) {
  EditorSession session;
  if (!CliDefLoadLibrary(session, library)) return 0;
  auto filter = editor_text(session.texts, kFilterText);
  if (!filter) {
    platform::os::free_library(session.texts);
    return 0;
  }
  // Blanks separate the filter's parts, so "Definition(*.ini) *.ini" becomes two parts with a NUL
  // between them.
  for (char16_t& c : *filter)
    if (c == u' ') c = u'\0';
  session.filter = *filter;
  platform::ui::dialog_box(editor_dialog_template(), &CliDefDlgProc, nullptr, reinterpret_cast<intptr_t>(&session));
  // Freed after the dialog, which reads its texts from the library.
  platform::os::free_library(session.texts);
  return 1;
}

}  // namespace ipceditor
