#include "forms/platform/eventsrc/eventsrc_dialog.h"

namespace eventsrc {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kEscapeKey = 0x1B;

}  // namespace

intptr_t CEventsrcDlg::DoModal() {
  ui::DialogTemplate dialog_template;
  dialog_template.title = kSwitcherCaption;
  dialog_template.controls = {
      {kStartLogging, ui::ControlKind::kButton, u"Start Logging"},
      {kStopLogging, ui::ControlKind::kButton, u"Stop Logging"},
  };
  return ui::dialog_box(dialog_template, &CEventsrcDlg::procedure, nullptr, 0);
}

bool CEventsrcDlg::OnInitDialog(ui::WindowHandle) { return true; }

intptr_t CEventsrcDlg::procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case ui::kInitDialogMessage: return OnInitDialog(dialog) ? 1 : 0;
    case ui::kCommandMessage: {
      const uint32_t id = first & 0xFFFF;
      if (id == kStartLogging || id == kStopLogging) ui::end_dialog(dialog, id);
      return 1;
    }
    // The close box and Esc end the dialog as "Stop Logging" does.
    case ui::kCloseMessage: ui::end_dialog(dialog, kStopLogging); return 1;
    // Enter presses the focused button, else the default one ("Start
    // Logging"); Esc is "Stop Logging".
    case ui::kKeyToItemMessage:
      if (first == kEscapeKey) ui::end_dialog(dialog, kStopLogging);
      if (first == ui::kKeyReturn) {
        const uint32_t focused = ui::control_id(reinterpret_cast<ui::WindowHandle>(second));
        ui::end_dialog(dialog, focused == kStopLogging ? kStopLogging : kStartLogging);
      }
      return 0;
    default: return 0;
  }
}

}  // namespace eventsrc
