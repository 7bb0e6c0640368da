#include "forms/preview/window/about_box.h"

#include "platform/ui/dialogs/dialog.h"

namespace printpreview {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kProductNameId = 1101;
constexpr uint32_t kVersionId = 1102;

intptr_t about_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == ui::kInitDialogMessage) {
    ui::set_window_title(dialog, kAboutTitle);
    return 1;
  }
  if (message == ui::kCommandMessage) {
    uint32_t id = first & 0xFFFF;
    if (id == ui::kOkCommand || id == ui::kCancelCommand) ui::end_dialog(dialog, id);
    return 1;
  }
  return 0;
}

}  // namespace

void show_about_box(ui::WindowHandle owner) {
  ui::DialogTemplate about;
  about.controls = {
      {kProductNameId, ui::ControlKind::kLabel, kProductName},
      {kVersionId, ui::ControlKind::kLabel, kProductVersion},
      {ui::kOkCommand, ui::ControlKind::kButton, u"OK"},
  };
  ui::dialog_box(about, about_procedure, owner, 0);
}

}  // namespace printpreview
