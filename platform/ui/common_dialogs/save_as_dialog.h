// The Save As and Open common dialogs without a desktop. The user's answer is a
// setting: COBPLAT_SAVE_AS_ANSWER names the file the user chooses; unset or
// empty, the user cancels. When COBPLAT_DIALOG_FILE names a file, every
// dialog shown appends one line to it:
//   save-as|initial file name|filter
// so that tests and people see what was asked. The Open dialog answers
// COBPLAT_OPEN_ANSWER the same way and is recorded as "open|...". With the
// answer setting not set at all and the screen presenter running, the
// dialog is shown on the desktop and the person chooses the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/windows/window.h"

namespace platform::ui {

struct SaveAsRequest {
  WindowHandle owner = nullptr;
  std::string initial_name;       // proposed file name, in the ANSI code page
  std::string default_extension;  // empty for none
  std::string filter;             // "description|pattern|...||"
  uint32_t flags = 0;             // the caller's dialog flags, kept for presenters
  std::string title;              // the dialog's title; empty: the system's
};

using FileDialogRequest = SaveAsRequest;

// The chosen file's path, or nothing when the user cancels.
std::optional<std::string> save_as_dialog(const SaveAsRequest& request);
std::optional<std::string> open_file_dialog(const FileDialogRequest& request);

}  // namespace platform::ui
