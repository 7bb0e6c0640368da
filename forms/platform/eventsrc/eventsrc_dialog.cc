#include "forms/platform/eventsrc/eventsrc_dialog.h"

#include "forms/platform/eventsrc/eventsrc_icon.h"
#include "platform/os/logs/log_file.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/menus/accelerators.h"

namespace eventsrc {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kEscapeKey = 0x1B;
// The framework's Help command.
constexpr uint32_t kHelpCommand = 57670;
// The template's font: "Courier New", 9 points.
constexpr char16_t kTemplateFace[] = u"Courier New";
constexpr int32_t kTemplatePoints = 9;

// The framework's help file: the program's own file name with the help
// file's extension.
void show_program_help(ui::WindowHandle dialog) {
  ui::show_help_contents(dialog, platform::os::executable_path() + ".chm");
}

}  // namespace

intptr_t CEventsrcDlg::DoModal() {
  ui::DialogTemplate dialog_template;
  dialog_template.title = kSwitcherCaption;
  dialog_template.controls = {
      {kStartLogging, ui::ControlKind::kButton, u"Start Logging"},
      {kStopLogging, ui::ControlKind::kButton, u"Stop Logging"},
  };
  dialog_template.font = {kTemplateFace, ui::pixels_of_points(kTemplatePoints), true};
  return ui::dialog_box(dialog_template, &CEventsrcDlg::procedure, nullptr, 0);
}

// The icon as the dialog's large and small icon.
bool CEventsrcDlg::OnInitDialog(ui::WindowHandle dialog) {
  const ui::Icon* icon = &switcher_icon();
  ui::send_message(dialog, ui::kSetIconMessage, ui::kBigIcon, reinterpret_cast<intptr_t>(icon));
  ui::send_message(dialog, ui::kSetIconMessage, ui::kSmallIcon, reinterpret_cast<intptr_t>(icon));
  return true;
}

intptr_t CEventsrcDlg::procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case ui::kInitDialogMessage: return OnInitDialog(dialog) ? 1 : 0;
    case ui::kQueryDragIconMessage: return reinterpret_cast<intptr_t>(&switcher_icon());
    case ui::kHelpMessage: show_program_help(dialog); return 1;
    // F1 on the dialog itself (no button has the focus).
    case ui::kKeyDownMessage:
      if (first == ui::kKeyF1) show_program_help(dialog);
      return 0;
    case ui::kCommandMessage: {
      const uint32_t id = first & 0xFFFF;
      if (id == kStartLogging || id == kStopLogging) ui::end_dialog(dialog, id);
      if (id == kHelpCommand) show_program_help(dialog);
      return 1;
    }
    // The close box and Esc end the dialog as "Stop Logging" does.
    case ui::kCloseMessage: ui::end_dialog(dialog, kStopLogging); return 1;
    // Enter presses the focused button, else the default one ("Start
    // Logging"); Esc is "Stop Logging"; F1 asks for the help.
    case ui::kKeyToItemMessage:
      if (first == kEscapeKey) ui::end_dialog(dialog, kStopLogging);
      if (first == ui::kKeyF1) show_program_help(dialog);
      if (first == ui::kKeyReturn) {
        const uint32_t focused = ui::control_id(reinterpret_cast<ui::WindowHandle>(second));
        ui::end_dialog(dialog, focused == kStopLogging ? kStopLogging : kStartLogging);
      }
      return 0;
    default: return 0;
  }
}

}  // namespace eventsrc
