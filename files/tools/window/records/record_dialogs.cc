// The relative record number dialog and the record length dialog of the
// record window: one edit field, OK and Cancel. OK turns the field into an
// unsigned number; a number the window cannot take is told with message
// 1003 and the dialog stays open.
#include <string>

#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/records/record_window_effects.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kNumberField = 3101;
constexpr int32_t kValueMessage = 1003;
constexpr int32_t kUnsignedText = 4;

struct NumberDialog {
  RecordWindow* window;
  uint32_t longest_text;
  uint32_t lowest;
  uint32_t highest;
  int32_t refusal_caption;
  uint32_t value;
};

// The modal dialog open at the moment (one at a time on the window's thread).
thread_local NumberDialog* running = nullptr;

bool take_number(ui::WindowHandle dialog, NumberDialog& asked) {
  std::string text = ansi_text(ui::item_text(dialog, kNumberField));
  uint32_t value = 0;
  if (FU0XCONV(asked.window->context, kUnsignedText, text.c_str(), static_cast<int32_t>(text.size()), &value) != 0 ||
      value < asked.lowest || value > asked.highest) {
    show_message(kValueMessage, kMessageOk, {caption_ansi(asked.refusal_caption)});
    return false;
  }
  asked.value = value;
  return true;
}

intptr_t number_dialog_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t) {
  if (running == nullptr) return 0;
  if (message == ui::kInitDialogMessage) {
    ui::send_item_message(dialog, kNumberField, ui::kEditLimitTextMessage, running->longest_text, 0);
    return 1;
  }
  if (message != ui::kCommandMessage) return 0;
  switch (first & 0xFFFF) {
    case ui::kOkCommand:
      if (take_number(dialog, *running)) ui::end_dialog(dialog, 1);
      return 1;
    case ui::kCancelCommand: ui::end_dialog(dialog, 0); return 1;
    default: return 0;
  }
}

bool ask_number(NumberDialog& asked, int32_t title, std::u16string_view title_default, int32_t label,
                std::u16string_view label_default) {
  ui::DialogTemplate form;
  form.title = caption(title, title_default);
  form.controls = {{.id = 0, .kind = ui::ControlKind::kLabel, .text = caption(label, label_default)},
                   {.id = kNumberField, .kind = ui::ControlKind::kEdit, .text = u""},
                   {.id = ui::kOkCommand, .kind = ui::ControlKind::kButton, .text = u"OK"},
                   {.id = ui::kCancelCommand, .kind = ui::ControlKind::kButton, .text = u"Cancel"}};
  NumberDialog* outer = running;
  running = &asked;
  intptr_t result = ui::dialog_box(form, &number_dialog_procedure, asked.window->window, 0);
  running = outer;
  return result == 1;
}

}  // namespace

bool ask_relative_number(RecordWindow& window, uint32_t* number) {
  if (window.window == nullptr) return false;
  NumberDialog asked{&window, 10, 1, UINT32_MAX, 158, 0};
  if (!ask_number(asked, 122, u"相対レコード番号選択", 123, u"相対番号(&R) :")) return false;
  *number = asked.value;
  return true;
}

bool ask_record_length(RecordWindow& window, uint32_t* length) {
  if (window.window == nullptr) return false;
  NumberDialog asked{&window, 5, window.file->minRecordLength, window.max_length, 159, 0};
  if (!ask_number(asked, 126, u"レコード長変更", 127, u"ﾚｺｰﾄﾞ長(&L) :")) return false;
  *length = asked.value;
  return true;
}

}  // namespace filetoolwin
