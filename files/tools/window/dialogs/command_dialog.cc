#include "files/tools/window/dialogs/command_dialog.h"

#include <cstring>
#include <map>
#include <string>

#include "files/tools/window/dialogs/argument_vectors.h"
#include "files/tools/window/dialogs/dialog_layouts.h"
#include "files/tools/window/dialogs/dialog_radios.h"
#include "files/tools/window/dialogs/request_fields.h"
#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/main/main_menu.h"
#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/program/print_setup.h"
#include "files/tools/window/program/program_state.h"
#include "platform/ui/menus/accelerators.h"
#include "platform/ui/common_dialogs/html_help.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr int32_t kFileNameText = 165;
constexpr int32_t kCopyFileNameText = 167;
constexpr int32_t kLengthText = 151;
constexpr int32_t kPrintLengthText = 232;
constexpr int32_t kSortKeysText = 265;
constexpr int32_t kItemsText = 329;
constexpr int32_t kChooseTitleText = 319;
constexpr int32_t kRecoveryText = 287;
constexpr int32_t kIndexedFileText = 289;
constexpr int32_t kSequentialFileText = 290;
constexpr int32_t kLoadText = 152;
constexpr int32_t kNotRegisteredMessage = 1113;
constexpr int32_t kConfirmMessage = 1008;
constexpr uint32_t kOkCancelStyle = 1;
constexpr int32_t kAnswerOk = 1;
constexpr size_t kMaxLengthText = 5;
// Flags of the open-file dialog.
constexpr uint32_t kHideReadOnly = 0x0004;
constexpr uint32_t kPathMustExist = 0x0800;
constexpr uint32_t kFileMustExist = 0x1000;

struct Session {
  const DialogLayout* layout;
  CommandRequest* request;
};

std::map<ui::WindowHandle, Session>& sessions() {
  static std::map<ui::WindowHandle, Session> open;
  return open;
}

bool has_control(const DialogLayout& layout, uint32_t id) {
  for (const CaptionedControl& control : layout.controls) {
    if (control.control.id == id) return true;
  }
  return false;
}

void set_path_edit(ui::WindowHandle dialog, uint32_t id, const char* path) {
  ui::send_item_message(dialog, id, ui::kEditLimitTextMessage, kPathSize, 0);
  ui::set_item_text(dialog, id, wide_text(path));
}

void open_dialog(ui::WindowHandle dialog, const Session& session) {
  const DialogLayout& layout = *session.layout;
  CommandRequest& request = *session.request;
  set_current_owner_window(dialog);
  std::u16string title = caption(layout.caption_text, layout.caption);
  if (layout.code_set) {
    title += u" " + caption(code_set_title_suffix(request.code_set_text, request.byte_order_text));
  }
  ui::set_window_title(dialog, title);
  for (const CaptionedControl& control : layout.controls) {
    if (control.text != 0) {
      std::string text = caption_ansi(control.text);
      if (!text.empty()) ui::set_item_text(dialog, control.control.id, wide_text(text));
    }
    if (control.disabled) ui::enable_window(ui::dialog_item(dialog, control.control.id), false);
    if (control.hidden) ui::show_window(ui::dialog_item(dialog, control.control.id), ui::kHide);
  }
  set_path_edit(dialog, kInputEdit, request.input_path);
  if (has_control(layout, kOutputEdit)) set_path_edit(dialog, kOutputEdit, request.output_path);
  if (has_control(layout, kSequentialFileEdit)) set_path_edit(dialog, kSequentialFileEdit, request.output_path);
  set_up_radios(dialog, layout, request);
}

// The maximum record length of an enabled length edit into `length`.
bool read_length(ui::WindowHandle dialog, uint32_t edit, int32_t caption_text, char* length) {
  ui::WindowHandle control = ui::dialog_item(dialog, edit);
  if (control == nullptr || !ui::window_enabled(control)) {
    length[0] = '\0';
    return true;
  }
  std::string text = ansi_text(ui::item_text(dialog, edit));
  if (text.empty()) {
    show_message(1002, kMessageOk, {caption_ansi(caption_text)});
    return false;
  }
  // The edit takes five characters; a longer text did not come from typing.
  if (text.size() > kMaxLengthText) {
    show_message(1003, kMessageOk, {caption_ansi(caption_text), text});
    return false;
  }
  std::memcpy(length, text.c_str(), text.size() + 1);
  return true;
}

ConversionChoice conversion_choice(ui::WindowHandle dialog, std::string& items) {
  auto checked = [&](uint32_t id) { return ui::send_item_message(dialog, id, ui::kButtonGetCheckMessage, 0, 0) == 1; };
  ConversionChoice choice;
  choice.text_to_sequential = checked(kTextToSequentialRadio);
  if (checked(kMixedRadio)) choice.layout = ConversionLayout::kMixed;
  else if (checked(kAllUcs2Radio)) choice.layout = ConversionLayout::kAllUcs2;
  else if (checked(kAllUtf8Radio)) choice.layout = ConversionLayout::kAllUtf8;
  else if (checked(kAllHexadecimalRadio)) choice.layout = ConversionLayout::kAllHexadecimal;
  else choice.layout = ConversionLayout::kAllCharacters;
  items = ansi_text(ui::item_text(dialog, kItemsEdit));
  choice.items = items.c_str();
  return choice;
}

void run_command(CommandRequest& request, CommandKind kind) {
  UtilityCommand command = find_command(command_name(kind));
  if (command == nullptr) {
    show_message(kNotRegisteredMessage, kMessageOk, {command_name(kind)});
    return;
  }
  set_command_running(true);
  command(request.argument_count, request.arguments);
  set_command_running(false);
}

// OK: the fields are checked and stored, the vector built and the command
// run; every refusal has shown its message and leaves the dialog open.
void press_ok(ui::WindowHandle dialog, const Session& session) {
  const DialogLayout& layout = *session.layout;
  CommandRequest& request = *session.request;
  CommandKind kind = layout.kind;
  bool whole_files = kind == CommandKind::kCopy || kind == CommandKind::kDelete || kind == CommandKind::kMove;
  int32_t name_text = whole_files ? kCopyFileNameText : kFileNameText;
  if (!read_path_field(dialog, kInputEdit, name_text, request.input_path, whole_files)) return;
  if (has_control(layout, kOutputEdit) &&
      !read_path_field(dialog, kOutputEdit, name_text, request.output_path, whole_files)) {
    return;
  }
  if (has_control(layout, kSequentialFileEdit) &&
      !read_path_field(dialog, kSequentialFileEdit, name_text, request.output_path)) {
    return;
  }
  int32_t length_text = kind == CommandKind::kPrint ? kPrintLengthText : kLengthText;
  if (layout.organization_radios && !read_length(dialog, kLengthEdit, length_text, request.input_length)) return;
  if (kind == CommandKind::kLoad && !read_length(dialog, kOutputLengthEdit, length_text, request.output_length)) return;

  bool backup = ui::send_item_message(dialog, kBackupCheck, ui::kButtonGetCheckMessage, 0, 0) == 1;
  switch (kind) {
    case CommandKind::kEdit:
    case CommandKind::kExtend:
      if (backup && !make_backup(request.input_path, layout.caption_text)) return;
      break;
    case CommandKind::kLoad:
      request.extend = ui::send_item_message(dialog, kExtendCheck, ui::kButtonGetCheckMessage, 0, 0) == 1 ? 1 : 0;
      if (backup && !make_backup(request.output_path, kLoadText)) return;
      break;
    case CommandKind::kSort:
      if (read_key_list(request.sort_keys).empty()) {
        show_message(1002, kMessageOk, {caption_ansi(kSortKeysText)});
        return;
      }
      break;
    case CommandKind::kConvert:
      if (ui::send_item_message(dialog, kMixedRadio, ui::kButtonGetCheckMessage, 0, 0) == 1 &&
          ui::item_text(dialog, kItemsEdit).empty()) {
        show_message(1002, kMessageOk, {caption_ansi(kItemsText)});
        return;
      }
      break;
    case CommandKind::kRecover:
      if (show_message(kConfirmMessage, kOkCancelStyle,
                       {caption_ansi(kRecoveryText), caption_ansi(kIndexedFileText), request.input_path,
                        caption_ansi(kSequentialFileText), request.output_path}) != kAnswerOk) {
        return;
      }
      break;
    default: break;
  }
  std::string items;
  ConversionChoice conversion = conversion_choice(dialog, items);
  VectorResult built = build_argument_vector(kind, request, conversion);
  if (!built.built) {
    show_message(built.problem.message, kMessageOk, {caption_ansi(built.problem.caption_text), built.problem.detail});
    return;
  }
  run_command(request, kind);
}

void choose_file(ui::WindowHandle dialog, uint32_t edit, bool must_exist) {
  ui::FileDialogRequest chooser;
  chooser.owner = dialog;
  chooser.filter = "*.*|*.*||";
  // Read-only files hidden; the path must exist, and the file too for
  // an input (or the file extended by a load).
  chooser.flags = kHideReadOnly | kPathMustExist | (must_exist ? kFileMustExist : 0u);
  chooser.title = caption_ansi(kChooseTitleText);
  std::optional<std::string> chosen = ui::open_file_dialog(chooser);
  if (!chosen || chosen->size() >= kPathSize) return;
  ui::set_item_text(dialog, edit, wide_text(*chosen));
}

void show_help(ui::WindowHandle dialog, const DialogLayout& layout) {
  ui::show_help_topic(dialog, program_state().help_file, layout.help_topic);
}

intptr_t command_dialog_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    Session session = *reinterpret_cast<Session*>(second);
    sessions()[dialog] = session;
    open_dialog(dialog, session);
    return 1;
  }
  auto found = sessions().find(dialog);
  if (found == sessions().end()) return 0;
  Session session = found->second;
  if (message == ui::kDestroyMessage) {
    sessions().erase(dialog);
    return 0;
  }
  if (message == ui::kHelpMessage || (message == ui::kKeyToItemMessage && first == ui::kKeyF1)) {
    show_help(dialog, *session.layout);
    return 1;
  }
  if (message != ui::kCommandMessage) return 0;
  uint32_t id = first & 0xFFFF;
  CommandRequest& request = *session.request;
  switch (id) {
    case ui::kOkCommand: press_ok(dialog, session); return 1;
    case ui::kCancelCommand: ui::end_dialog(dialog, 0); return 1;
    case kHelpButton: show_help(dialog, *session.layout); return 1;
    case kInputChoose: choose_file(dialog, kInputEdit, true); return 1;
    case kOutputChoose:
      choose_file(dialog, kOutputEdit,
                  ui::send_item_message(dialog, kExtendCheck, ui::kButtonGetCheckMessage, 0, 0) == 1);
      return 1;
    case kSequentialFileChoose: choose_file(dialog, kSequentialFileEdit, false); return 1;
    case kPrinterButton: run_printer_setup(); return 1;
    case kKeysButton:
      if (session.layout->kind == CommandKind::kLoad) run_index_key_dialog(dialog, request.index_keys);
      else run_sort_key_dialog(dialog, request.sort_keys);
      return 1;
    default: return radio_clicked(dialog, *session.layout, request, id) ? 1 : 0;
  }
}

}  // namespace

intptr_t run_command_dialog(int32_t dialog_id, CommandRequest* request, ui::WindowHandle owner) {
  const DialogLayout* layout = dialog_layout(dialog_id);
  if (layout == nullptr || request == nullptr) return -1;
  Session session{layout, request};
  // The dialog owns what its command opens while it is shown; once it is
  // gone its handle must not stay the owner, since a later window may be
  // made at the same address.
  ui::WindowHandle outer_owner = current_owner_window();
  intptr_t result = ui::dialog_box(dialog_template(*layout), &command_dialog_procedure, owner,
                                   reinterpret_cast<intptr_t>(&session));
  set_current_owner_window(outer_owner);
  return result;
}

}  // namespace filetoolwin
