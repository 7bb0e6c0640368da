/*
 * Keeps a modeless window responsive beside a print that runs on the same thread. One file-wide
 * flag joins the parts: opening the window clears it, any command sets it, and the message pump
 * and the query read it. A click takes effect only when messages are dispatched, so the printing
 * loop has to call the pump regularly.
 */
#include "files/tools/window/printing/progress_dialog.h"

#include <string>

#include "files/tools/window/keys/numbered_texts.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kProgressText = 2084;
constexpr uint32_t kNoteText = 138;

bool cancel_flag = false;



intptr_t progress_procedure(ui::WindowHandle, uint32_t message, uintptr_t, intptr_t) {
  if (message == ui::kInitDialogMessage) return 1;
  if (message == ui::kCommandMessage) {
    // The command's identifier is not examined, and the window stays up until
    // close_progress_dialog destroys it.
    cancel_flag = true;
    return 1;
  }
  return 0;
}

}  // namespace

ui::WindowHandle open_progress_dialog(ui::WindowHandle owner) {
  cancel_flag = false;
  ui::DialogTemplate dialog;
  dialog.title = caption(136, u"印刷中...");
  dialog.controls = {
      {kProgressText, ui::ControlKind::kLabel, caption(137, u"ﾚｺｰﾄﾞを印刷中です。")},
      {kNoteText, ui::ControlKind::kLabel, caption(138, u"")},
      {ui::kCancelCommand, ui::ControlKind::kButton, caption(51, u"ｷｬﾝｾﾙ")},
  };
  ui::WindowHandle window = ui::create_dialog(dialog, progress_procedure, owner, 0);
  if (window != nullptr) ui::show_window(window, ui::kShowNormal);
  return window;
}

void close_progress_dialog(ui::WindowHandle dialog) {
  if (dialog != nullptr) ui::destroy_window(dialog);
}

void show_progress(ui::WindowHandle dialog, std::string_view text) {
  if (dialog != nullptr) ui::set_item_text(dialog, kProgressText, wide_text(text));
}

bool print_cancelled() { return cancel_flag; }

bool let_progress_messages_through(ui::WindowHandle dialog) {
  ui::poll_input_source();
  // The flag is tested again after each dispatched message, so once Cancel arrives the messages
  // behind it stay queued.
  while (!cancel_flag) {
    std::optional<ui::Message> message = ui::peek_message();
    if (!message) break;
    // Without a dialog the messages are still dispatched, which keeps the other windows alive.
    if (dialog == nullptr || !ui::is_dialog_message(dialog, *message)) ui::dispatch_message(*message);
  }
  return !cancel_flag;
}

}  // namespace filetoolwin
