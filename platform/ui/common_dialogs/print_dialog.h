// The system's print dialog and printer set-up dialog on one record that a
// program keeps between calls, so that a printer chosen in the set-up is the
// one the next print starts with. Without a desktop the user's choice is a
// setting, as a message box's answer is:
//   COBPLAT_PRINTER_ANSWER  the device (printer) name chosen; "CANCEL": the
//                           user cancels; unset or empty: OK on the record's
//                           unanswered choice when it names one, else cancel
// Not set at all, with the screen presenter running, the dialog is shown on
// the desktop: the printers of the printer list, and the copies in the print
// dialog.
// COBPLAT_PRINT_BUTTON_ANSWER "APPLY" presses Apply in place of Print in a
// dialog that has the button (the choice is kept, nothing is printed).
// The pages chosen are the setting COBPLAT_PRINT_PAGES_ANSWER: page ranges
// "from-to" separated by ',' ("2-3,7-7"); unset or empty: all pages (a
// dialog shown on the desktop prints all pages). A damaged range is left out.
// When COBPLAT_DIALOG_FILE names a file, each dialog shown appends one line
//   print|print-or-setup|device the record held before|copies[|owner]
// with, when the record names a live owner window, its title and
// ",enabled" or ",disabled", ",visible" or ",hidden".
// The dialog fills the device names and mode; a program that asked for a
// device context (kPrintReturnDeviceContext) makes it from them with the
// print system (the window layer draws nothing itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/windows/window.h"

namespace platform::ui {

// Flags of the record.
inline constexpr uint32_t kPrintNoSelection = 0x00000004;
inline constexpr uint32_t kPrintNoPageNumbers = 0x00000008;
inline constexpr uint32_t kPrintSetupOnly = 0x00000040;  // the printer set-up dialog
inline constexpr uint32_t kPrintReturnDeviceContext = 0x00000100;

// The chosen printer: its name, driver and port (UTF-8).
struct PrintDeviceNames {
  std::string device;
  std::string driver;
  std::string port;
};

// What the user set for the printer.
struct PrintDeviceMode {
  int32_t copies = 1;
  int32_t orientation = 1;  // 1 portrait, 2 landscape
};

struct PrintPageRange {
  uint32_t from = 0;
  uint32_t to = 0;
};

struct PrintDialogRecord {
  WindowHandle owner = nullptr;
  std::optional<PrintDeviceMode> device_mode;    // none until a printer was chosen
  std::optional<PrintDeviceNames> device_names;
  uint32_t flags = 0;
  int32_t copies = 1;
  std::vector<PrintPageRange> pages;   // after OK: the ranges chosen; empty: all pages
  bool applied = false;                // after OK: Apply was pressed, not Print
  std::string unanswered_choice;       // the printer OK takes when no answer is set (none: cancel)
};

// Shows the print dialog (or, with kPrintSetupOnly in the record's flags,
// the set-up dialog) with the record's printer preselected. OK: the record
// holds the chosen printer and mode, true. Cancel: the record is unchanged,
// false.
bool print_dialog(PrintDialogRecord& record);

}  // namespace platform::ui
