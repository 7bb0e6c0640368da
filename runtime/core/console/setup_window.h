// The setup window: before the first program runs, the user reviews and
// edits the option lists of the run (the program's section, its program
// entries, the global lines of the initialization file), saves a list into
// the file, and starts the program (OK) or ends the run (Cancel).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"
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
