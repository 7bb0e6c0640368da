// What the pages of the property sheet share: help, the changed state they
// report to the sheet (not while the page fills its own controls), radio
// groups and the blank checks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialogs/property_sheet.h"
#include "setup/dbconnsetup/tool/tool_state.h"

namespace dbconnsetup {

// Help context ids.
inline constexpr uint32_t kHelpContextFileName = 2000;
inline constexpr uint32_t kHelpContextServerInfo = 2200;
inline constexpr uint32_t kHelpContextDefaultConnection = 2300;
inline constexpr uint32_t kHelpContextConnectionScope = 2400;

// There is no HTML Help viewer on this system: help does nothing.
void ShowHelp(uint32_t context);
void close_help_windows();

// While a page fills its own controls, the edit notices they cause are no
// user's change and are not reported.
class FillingControls {
 public:
  FillingControls();
  ~FillingControls();
  FillingControls(const FillingControls&) = delete;
  FillingControls& operator=(const FillingControls&) = delete;
};
bool filling_controls();
void report_changed(platform::ui::WindowHandle page, bool changed);

// The checked button of a group, or 0; checking one clears the others.
uint32_t checked_button(platform::ui::WindowHandle dialog, std::span<const uint32_t> group);
void check_button(platform::ui::WindowHandle dialog, std::span<const uint32_t> group, uint32_t id);

bool has_non_blank(std::u16string_view text);
// A page's password edit: its text is hidden from presenters.
platform::ui::ControlTemplate password_edit(uint32_t id);
void limit_text(platform::ui::WindowHandle dialog, std::span<const uint32_t> ids, uintptr_t characters);
// Replaces a combo box's lines, keeping its text.
void fill_combo(platform::ui::WindowHandle dialog, uint32_t id, const std::vector<std::u16string>& lines);
bool combo_holds(platform::ui::WindowHandle dialog, uint32_t id, const std::u16string& text);
// The line a combo box's choice ended on.
std::u16string chosen_line(platform::ui::WindowHandle dialog, uint32_t id);

// What a page does with the sheet's protocol: set-up with the state, the
// commands of its controls, leaving (which never blocks the switch), apply
// (accepted or invalid) and its help context.
struct PageBehaviour {
  void (*set_up)(platform::ui::WindowHandle page, ToolState& state);
  void (*command)(platform::ui::WindowHandle page, ToolState& state, uint32_t id, uint16_t notification);
  void (*leave)(platform::ui::WindowHandle page, ToolState& state);
  intptr_t (*apply)(platform::ui::WindowHandle page, ToolState& state);
  uint32_t help_context;
};
// A page's procedure over its behaviour; `state` is the page's own slot,
// set from the init-dialog parameter.
intptr_t page_message(const PageBehaviour& behaviour, ToolState*& state, platform::ui::WindowHandle page,
                      uint32_t message, uintptr_t first, intptr_t second);

}  // namespace dbconnsetup

namespace dbconnsetup {
// Shows a stored password opened (cleared when it does not open).
void show_stored_password(platform::ui::WindowHandle dialog, uint32_t id, std::u16string_view stored);
}  // namespace dbconnsetup
