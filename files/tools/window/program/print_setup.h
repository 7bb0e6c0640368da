// The one print-dialog record of the program, shared by the printer set-up
// button of the print command's dialog and the print command itself, so
// that a printer chosen in the set-up is the one the next print uses. It is
// made at start-up: owner the main window, no printer chosen yet, a device
// context asked for, no page numbers, no selection, one copy.
#pragma once

#include "platform/gdi/device_context.h"
#include "platform/ui/common_dialogs/print_dialog.h"

namespace filetoolwin {

void init_print_dialog_record(platform::ui::WindowHandle owner);
platform::ui::PrintDialogRecord& print_dialog_record();

// The printer set-up dialog on the shared record: true when the user chose
// a printer (kept for the next print), false for Cancel.
bool run_printer_setup();

// The print dialog on the shared record, then a device context of the
// chosen printer made from its device names and mode (the print system's
// page, resolution and margins of that printer); the caller destroys it.
// Null with *cancelled true when the user cancels; null with *cancelled
// false when the printer is unknown or cannot be drawn on.
platform::gdi::DeviceContext* run_print_dialog(bool* cancelled);

// The device context of a printer known to the print system by name; null
// when it is unknown or names no page or resolution.
platform::gdi::DeviceContext* printer_device_context(const platform::ui::PrintDeviceNames& names,
                                                     const platform::ui::PrintDeviceMode& mode);

}  // namespace filetoolwin
