/*
 * Shows the modal version box. The form is built on each call, and its procedure puts in the
 * numbered texts when the dialog opens and ends it on OK or Cancel. The last line of information
 * depends on the value FU0LOCAD() returns at that moment.
 */
#include "files/tools/window/main/about_dialog.h"

#include "files/tools/filetools.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/main/program_icon.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kDefaultLockOffset = 0x7FFFEFFE;
constexpr uint32_t kInformationLabel = 6000;
constexpr uint32_t kInformationText = 6001;

intptr_t about_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (message == ui::kInitDialogMessage) {
    ui::set_window_title(dialog, caption(44, u"About"));
    ui::set_item_text(dialog, kInformationLabel, caption(339));
    ui::set_item_text(dialog, kInformationText,
                      caption(340) + u"\r\n" + caption(FU0LOCAD() == kDefaultLockOffset ? 341 : 342));
    ui::focus_item(dialog, ui::kOkCommand);
    return 1;
  }
  // The low 16 bits hold the control's number and the high bits the notification. Cancel is
  // accepted without a button of its own, since Escape sends it.
  if (message == ui::kCommandMessage && ((first & 0xFFFF) == ui::kOkCommand || (first & 0xFFFF) == ui::kCancelCommand)) {
    ui::end_dialog(dialog, static_cast<intptr_t>(first & 0xFFFF));
    return 1;
  }
  return 0;
}

}  // namespace

void run_about_dialog(ui::WindowHandle owner) {
  ui::DialogTemplate about{u"Version",
                           {{100, ui::ControlKind::kLabel, u"RivezeIcon"},
                            {101, ui::ControlKind::kLabel, u"Quorvane"},
                            {102, ui::ControlKind::kLabel, u"V10.0.0"},
                            {103, ui::ControlKind::kLabel, u"COBOL File Utility"},
                            {ui::kOkCommand, ui::ControlKind::kButton, u"OK"},
                            {kInformationLabel, ui::ControlKind::kLabel, u"Additional Information :"},
                            {kInformationText, ui::ControlKind::kLabel, u""}},
                           {}};
  // The icon goes to the first control, so the icon label has to stay at the front of the list.
  about.controls.front().icon = &program_icon();
  ui::dialog_box(about, &about_procedure, owner, 0);
}

}  // namespace filetoolwin
