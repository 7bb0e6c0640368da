#include "files/tools/window/keys/key_list_dialog.h"

#include "files/tools/window/keys/entry_list.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/windows/beep.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/common_dialogs/html_help.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int32_t kBadValueMessage = 1003;

struct RunningDialog {
  const KeyListDialog* parts;
  char* key_list;
};

void add_entry(ui::WindowHandle dialog, const KeyListDialog& parts) {
  std::u16string entry = parts.entry_of_fields(dialog);
  if (!entry.empty()) {
    append_line(dialog, parts.list, entry);
  } else if (parts.beeps_when_incomplete) {
    ui::message_beep();
  }
}

// The selected entry goes first; fields that describe no entry leave it
// removed.
void update_entry(ui::WindowHandle dialog, const KeyListDialog& parts) {
  std::u16string entry = parts.entry_of_fields(dialog);
  if (!replace_selected_line(dialog, parts.list, entry) || (entry.empty() && parts.beeps_when_incomplete)) {
    ui::message_beep();
  }
}

void delete_entry(ui::WindowHandle dialog, const KeyListDialog& parts) {
  intptr_t left = delete_selected_line(dialog, parts.list);
  if (left < 0) ui::message_beep();
  if (left == 0) parts.emptied(dialog);
}

bool store_entries(ui::WindowHandle dialog, const RunningDialog& running) {
  std::vector<std::string> entries;
  if (!running.parts->entries(dialog, entries)) return false;
  if (write_key_list(running.key_list, entries)) return true;
  show_message(kBadValueMessage, kMessageOk, {caption_ansi(running.parts->overflow_text)});
  return false;
}

intptr_t key_list_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  static RunningDialog* running = nullptr;  // the dialogs are modal: one at a time
  if (message == ui::kInitDialogMessage) {
    running = reinterpret_cast<RunningDialog*>(second);
    apply_captions(dialog, {{kAddButton, 78},
                            {kUpdateButton, 77},
                            {kMoveButton, 75},
                            {kDeleteButton, 76},
                            {ui::kOkCommand, 50},
                            {ui::kCancelCommand, 51},
                            {kHelpButton, 52}});
    running->parts->open(dialog, running->key_list);
    return 0;
  }
  if (running == nullptr) return 0;
  const KeyListDialog& parts = *running->parts;
  if (message == ui::kHelpMessage || (message == ui::kKeyToItemMessage && first == ui::kKeyF1)) {
    ui::show_help_topic(dialog, program_state().help_file, parts.help_topic);
    return 1;
  }
  if (message != ui::kCommandMessage) return 0;
  uint32_t id = first & 0xFFFF;
  auto notification = static_cast<uint16_t>(first >> 16);
  if (id == parts.list) {
    if (notification == ui::kListSelectionChanged && list_selection(dialog, parts.list) >= 0) parts.show_selected(dialog);
    return 1;
  }
  switch (id) {
    case kAddButton: add_entry(dialog, parts); break;
    case kUpdateButton: update_entry(dialog, parts); break;
    case kMoveButton:
      if (!move_selected_line(dialog, parts.list)) ui::message_beep();
      break;
    case kDeleteButton: delete_entry(dialog, parts); break;
    case ui::kOkCommand:
      if (store_entries(dialog, *running)) ui::end_dialog(dialog, 1);
      break;
    case ui::kCancelCommand: ui::end_dialog(dialog, 0); break;
    case kHelpButton: ui::show_help_topic(dialog, program_state().help_file, parts.help_topic); break;
    default:
      if (parts.other_command != nullptr) parts.other_command(dialog, id, notification);
      break;
  }
  return 1;
}

}  // namespace

void add_list_buttons(ui::DialogTemplate& form, std::u16string add, std::u16string update) {
  form.controls.push_back({kAddButton, ui::ControlKind::kButton, std::move(add)});
  form.controls.push_back({kUpdateButton, ui::ControlKind::kButton, std::move(update)});
  form.controls.push_back({kMoveButton, ui::ControlKind::kButton, u"移動(&M)"});
  form.controls.push_back({kDeleteButton, ui::ControlKind::kButton, u"削除(&D)"});
  form.controls.push_back({ui::kOkCommand, ui::ControlKind::kButton, u"OK"});
  form.controls.push_back({ui::kCancelCommand, ui::ControlKind::kButton, u"ｷｬﾝｾﾙ"});
  form.controls.push_back({kHelpButton, ui::ControlKind::kButton, u"ﾍﾙﾌﾟ"});
}

int32_t run_key_list_dialog(const KeyListDialog& parts, ui::WindowHandle owner, char* key_list) {
  if (key_list == nullptr) return 0;
  RunningDialog running{&parts, key_list};
  return ui::dialog_box(parts.form, key_list_procedure, owner, reinterpret_cast<intptr_t>(&running)) == 1 ? 1 : 0;
}

}  // namespace filetoolwin
