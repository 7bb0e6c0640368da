// The setup window: before the first program runs, the user reviews and
// edits the option lists of the run (the program's section, its program
// entries, the global lines of the initialization file), saves a list into
// the file, and starts the program (OK) or ends the run (Cancel).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/dialogs/dialog.h"
#include "runtime/core/runcore.h"

namespace runcore {

// Control and command numbers of the setup window.
inline constexpr uint32_t kSetupListBoxes[3] = {1001, 1002, 1006};
inline constexpr uint32_t kSetupLabels[3] = {1003, 1004, 1007};
inline constexpr uint32_t kSetupListCommands[3] = {1011, 1012, 1014};
inline constexpr uint32_t kSetupEditLine = 1005;
inline constexpr uint32_t kSetupSet = 1013;
inline constexpr uint32_t kSetupDelete = 1022;
inline constexpr uint32_t kSetupSave = 1023;
inline constexpr uint32_t kSetupOptionNames = 1042;
inline constexpr uint32_t kSetupAbout = 1048;

// An option line of the edit line: a key running to the first blank or
// "=", then "=" and the value (the rest, blanks kept). Nothing for a line
// that is empty, begins with "=" or has no "=" after its key.
struct OptionLine {
  std::string key;
  std::string value;
  std::string text() const { return key + "=" + value; }
};
std::optional<OptionLine> parse_option_line(std::string_view line);

// What the window keeps while it lives (PROGRAM_INFORMATION_RECORD.setup_window).
struct SetupWindow {
  PCB* pcb = nullptr;
  MAIN_WINDOW_RECORD* record = nullptr;
  PROGRAM_INFORMATION_RECORD* information = nullptr;
  platform::ui::WindowHandle window = nullptr;
  int list = 0;                                 // the current list: 0, 1 or 2
  platform::ui::WindowHandle focus_before = nullptr;  // focused when last deactivated
  uint32_t dialog_command = 0;                  // the option dialog in progress
  intptr_t dialog_result = 0;
  platform::ui::WindowHandle option_dialog = nullptr;
};
SetupWindow* setup_window_of(PCB* pcb);

// A text of the runtime's text library (runcoretext), empty when missing.
std::string runtime_text(PCB* pcb, uint16_t id);

// Sets the edit line's option into list `list` (the Set command).
void set_option_line(SetupWindow* window, int list);

// The option-name chooser (command 1042).
void choose_option_name(SetupWindow* window);
// The font commands (1031, 1032, 1033) and the printer setup (1043).
void choose_font_option(SetupWindow* window, uint32_t command);
void choose_printer_option(SetupWindow* window);

// Runs an option dialog as a modal one, owned by the setup window: the main
// and setup windows are disabled until the dialog posts itself the user
// message; `act` then sees the dialog before it goes. The dialog's
// procedure keeps its result in the window's dialog_result.
void run_option_dialog(SetupWindow* window, uint32_t id, platform::ui::DialogProcedure procedure,
                       const std::function<void(platform::ui::WindowHandle dialog)>& act);
// The selected line of a dialog's list box, empty when none is selected.
std::u16string selected_line(platform::ui::WindowHandle dialog, uint32_t list);
// Ends an option dialog's run with `result` (its OK, Cancel or take command).
void finish_option_dialog(PCB* pcb, platform::ui::WindowHandle dialog, intptr_t result);

// Opens the runtime's help file at a context. There is no help viewer on
// this platform: the file is named, nothing is shown.
void open_runtime_help(PCB* pcb, uint32_t context);

// Puts `text` into the edit line and sets it into list 0, as the option
// dialogs hand their line over.
void set_into_program_section(SetupWindow* window, std::u16string_view text);

// Dialog templates of the dialog library (PCB.language_library[0]).
inline constexpr uint32_t kSetupDialog = 107;
inline constexpr uint32_t kOptionNameDialog = 103;
inline constexpr uint32_t kAboutDialog = 9504;
std::optional<platform::ui::DialogTemplate> setup_dialog(PCB* pcb, uint32_t id);
// The About box's procedure: OK closes it.
intptr_t about_procedure(platform::ui::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second);

}  // namespace runcore

RUNCORE_API intptr_t QTR1WENP(void* window, uint32_t message, uintptr_t first, intptr_t second);
RUNCORE_API intptr_t QTR1ABT(void* window, uint32_t message, uintptr_t first, intptr_t second);
RUNCORE_API intptr_t QTR1KFWP(void* window, uint32_t message, uintptr_t first, intptr_t second);
RUNCORE_API intptr_t QTR1DFWP(void* window, uint32_t message, uintptr_t first, intptr_t second);
RUNCORE_API intptr_t QTR1PTHK(void* window, uint32_t message, uintptr_t first, intptr_t second);
// The font enumeration callback of the two-list font dialogs: adds a face
// to the dialog's lists; 0 stops the enumeration (a list refused it).
RUNCORE_API int32_t QTR1EFWP(const char16_t* face, const void* metrics, uint32_t font_type, intptr_t dialog);
