// The editor's one dialog: the servers of a client definition file, a
// server's host and its LD translations. Every button writes its change
// into the file at once; there is nothing to save at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/ui/dialogs/dialog.h"

namespace ipceditor {

// Control ids.
inline constexpr uint32_t kServerGroup = 300;
inline constexpr uint32_t kServerLabel = 205;
inline constexpr uint32_t kServerName = 201;
inline constexpr uint32_t kHostLabel = 206;
inline constexpr uint32_t kHostName = 202;
inline constexpr uint32_t kServerAdd = 215;
inline constexpr uint32_t kServerDelete = 213;
inline constexpr uint32_t kLdGroup = 301;
inline constexpr uint32_t kLdLabel = 207;
inline constexpr uint32_t kLdName = 203;
inline constexpr uint32_t kServerLdLabel = 208;
inline constexpr uint32_t kServerLdName = 204;
inline constexpr uint32_t kLdListLabel = 210;
inline constexpr uint32_t kLdList = 216;
inline constexpr uint32_t kLdAdd = 211;
inline constexpr uint32_t kLdDelete = 212;
inline constexpr uint32_t kCancel = 2;
inline constexpr uint32_t kHelp = 214;

inline constexpr uint32_t kHelpContentsTopic = 2004;

// What the dialog works with: the message library, the help file, and the
// definition file once the user has chosen it.
struct EditorSession {
  platform::os::LibraryHandle texts = nullptr;
  std::string help_file;
  // The open-file dialog's file-type filter: the parts of text 13.
  std::u16string filter;
  std::string definition_file;
};

platform::ui::DialogTemplate editor_dialog_template();

// The dialog procedure; the init-dialog message's parameter is the
// EditorSession, which must outlive the dialog.
intptr_t CliDefDlgProc(platform::ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second);

}  // namespace ipceditor
