#include "setup/dbconnsetup/tool/file_name_dialog.h"

#include <cerrno>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_path.h"
#include "platform/os/files/private_file.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "setup/dbconnsetup/tool/page_support.h"
#include "setup/dbconnsetup/tool/tool_messages.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;
using platform::os::BoxAnswer;

// The dialog is modal and the program has one thread: one state at a time.
ToolState* dialog_state = nullptr;

// Blanks at either end, then one pair of enclosing double quotation marks.
std::u16string bare_path(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
  return std::u16string(text);
}

std::string parent_folder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class Existence { kExists, kMissing, kCheckFailed };

// A file missing from a folder that exists may be created; a missing folder
// or any other failure is a failed check.
Existence check_file(const std::string& path) {
  using platform::os::FileKind;
  if (auto status = platform::os::file_status(path)) {
    return status->kind == FileKind::kDirectory ? Existence::kCheckFailed : Existence::kExists;
  }
  if (platform::os::last_error() != ENOENT) return Existence::kCheckFailed;
  auto folder = platform::os::file_status(parent_folder(path));
  return folder && folder->kind == FileKind::kDirectory ? Existence::kMissing : Existence::kCheckFailed;
}

// Asks for the code page unless decided, then creates the file (with the
// UTF-8 mark when it is UTF-8). False: the dialog stays.
bool create_file(ToolState& state, const std::string& path) {
  if (state.fileCodePage == kCodePageUndecided) {
    BoxAnswer answer = ShowMessage(kMessageCreateQuestion, {platform::os::BoxButtons::kYesNoCancel,
                                                            platform::os::BoxIcon::kWarning, false});
    if (answer == BoxAnswer::kCancel) return false;
    state.fileCodePage = answer == BoxAnswer::kYes ? static_cast<int32_t>(profile::kAnsiCodePage)
                                                   : static_cast<int32_t>(profile::kUtf8CodePage);
  }
  platform::os::FileHandle created = platform::os::private_file_create(path);
  if (created == platform::os::kInvalidFile) {
    ShowMessage(kMessageCreateFailed);
    return false;
  }
  bool written = state.fileCodePage != static_cast<int32_t>(profile::kUtf8CodePage) ||
                 platform::os::private_file_write_at(created, 0, "\xEF\xBB\xBF", 3);
  ShowMessage(kMessageCreatedNewFile);
  if (!platform::os::private_file_close(created) || !written) {
    ShowMessage(kMessageCloseCreatedFailed);
    return false;
  }
  return true;
}

// Steps 3 and 4 of OK; false when the dialog stays.
bool choose_file(ToolState& state, const std::u16string& path) {
  auto native = platform::os::utf16_to_utf8(path);
  if (!native) {
    ShowMessage(kMessageExistCheckFailed);
    return false;
  }
  std::string file = platform::os::native_path(*native);
  switch (check_file(file)) {
    case Existence::kExists: break;
    case Existence::kMissing:
      if (!create_file(state, file)) return false;
      break;
    case Existence::kCheckFailed: ShowMessage(kMessageExistCheckFailed); return false;
  }
  state.document.reset();
  uint32_t code_page = 0;
  profile::Result result = profile::ProfileOpen(path, state.document, code_page);
  if (result != profile::kOk) {
    if (result == profile::kWideFileRefused) {
      ShowMessage(kMessageCodeNotSupported);
    } else {
      ShowSystemError(result);
    }
    state.fileCodePage = kCodePageUndecided;
    return false;
  }
  state.fileCodePage = static_cast<int32_t>(code_page);
  return true;
}

void press_ok(ui::WindowHandle dialog, ToolState& state) {
  std::u16string text = ui::item_text(dialog, kFileNameEdit).substr(0, kMaxFilePath);
  if (text.empty()) {
    ShowMessage(kMessageSpecifyFileName);
    return;
  }
  state.filePath = bare_path(text);
  if (!choose_file(state, state.filePath)) {
    state.filePath.clear();
    return;
  }
  close_help_windows();
  ui::end_dialog(dialog, ui::kOkCommand);
}

void browse(ui::WindowHandle dialog) {
  std::string filter(tool_text(kFileFilter));
  for (char& c : filter) c = c == '!' ? '|' : c;
  ui::SaveAsRequest request;
  request.owner = dialog;
  request.filter = filter;
  if (auto chosen = ui::save_as_dialog(request)) {
    if (auto wide = platform::os::utf8_to_utf16(*chosen)) ui::set_item_text(dialog, kFileNameEdit, *wide);
  }
}

}  // namespace

ui::DialogTemplate file_name_dialog_template() {
  ui::DialogTemplate dialog;
  bool japanese = japanese_user();
  dialog.title = japanese ? u"COBOL ODBC セットアップ : ファイル名" : u"COBOL ODBC Setup : file name";
  dialog.controls = {{0, ui::ControlKind::kLabel, japanese ? u"ファイル名(&F)" : u"&File Name", 0},
                     {kFileNameEdit, ui::ControlKind::kEdit, u"", 0},
                     {kBrowseButton, ui::ControlKind::kButton, japanese ? u"参照(&B)..." : u"&Browse...", 0},
                     {ui::kOkCommand, ui::ControlKind::kButton, u"OK", 0},
                     {ui::kCancelCommand, ui::ControlKind::kButton, japanese ? u"キャンセル" : u"Cancel", 0},
                     {kHelpButton, ui::ControlKind::kButton, japanese ? u"ヘルプ" : u"Help", 0}};
  return dialog;
}

intptr_t file_name_dialog_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    dialog_state = reinterpret_cast<ToolState*>(second);
    ui::send_item_message(dialog, kFileNameEdit, ui::kEditLimitTextMessage, kMaxFilePath, 0);
    return 1;
  }
  if (message != ui::kCommandMessage || dialog_state == nullptr) return 0;
  switch (first & 0xFFFF) {
    case ui::kOkCommand: press_ok(dialog, *dialog_state); return 1;
    case ui::kCancelCommand:
      close_help_windows();
      ui::end_dialog(dialog, ui::kCancelCommand);
      return 1;
    case kBrowseButton: browse(dialog); return 1;
    case kHelpButton: ShowHelp(kHelpContextFileName); return 1;
    default: return 0;
  }
}

void run_file_name_dialog(ToolState& state) {
  ui::dialog_box(file_name_dialog_template(), &file_name_dialog_procedure, nullptr, reinterpret_cast<intptr_t>(&state));
}

}  // namespace dbconnsetup
