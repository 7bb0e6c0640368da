// Opening and closing the runtime initialization file in the dialog.

#include "platform/os/codepages/code_page.h"
#include "platform/ui/common_dialogs/save_as_dialog.h"
#include "setup/envsetup/dialog/setup_dialog.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {



// Moves the dialog between its two states, no file and file open. open_file asks for a name,
// stores it in the session and calls load_file, which reads the file under that name and fills the
// controls. close_file empties the controls and the session's data again. Loading and closing both
// return to single thread, and the offered names are filled again only if multi thread was on.
void reset_thread_mode(SetupSession& session) {
  bool was_multi = session.threadMode == 1;
  session.threadMode = 0;
  send(session, kSingleThreadButton, ui::kButtonSetCheckMessage, ui::kChecked);
  send(session, kMultiThreadButton, ui::kButtonSetCheckMessage, ui::kUnchecked);
  if (was_multi) fill_offered_names(session);
}

}  // namespace

bool load_file(SetupSession& session) {
  // Uses session.fileName, which the caller must have set. A failed load returns before any
  // control is changed.
  if (yZevLoad(session.fileName, session.file) != 0) return false;
  // The lines are added to what the list already holds, so the lists and the section box must be
  // empty on entry, as close_file leaves them.
  for (const auto& entry : session.file.common.entries) {
    send(session, kCommonList, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(entry.text.c_str()));
  }
  for (const auto& section : session.file.sections) {
    send(session, kSectionBox, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(section.name.c_str()));
  }
  // Only a UTF-8 file changes the title; close_file puts the usual one back.
  if (session.file.codePage == kUtf8File) ui::set_window_title(session.dialog, shown_text(kUtf8TitleText));
  reset_thread_mode(session);
  enter_file_open_state(session);
  return true;
}

void open_file(SetupSession& session) {
  ui::FileDialogRequest request;
  request.owner = session.dialog;
  request.default_extension = "ZEV";
  request.filter = std::string(setup_text(kInitializationFilterText)) + "||";
  auto chosen = ui::open_file_dialog(request);
  if (!chosen) return;
  auto name = platform::os::utf8_to_utf16(*chosen);
  if (!name || name->size() > kFileNameLimit) return;  // the dialog's buffer holds 512 characters
  session.fileName = *name;
  if (!load_file(session)) {
    // The name was stored for load_file to read, so a failed load has to take it back.
    session.fileName.clear();
    ui::set_item_text(session.dialog, kFileNameField, u"");
  }
}

// Changes not applied are dropped without a question.
void close_file(SetupSession& session) {
  send(session, kCommonList, ui::kListResetContentMessage);
  send(session, kSectionList, ui::kListResetContentMessage);
  send(session, kSectionBox, ui::kComboResetContentMessage);
  for (uint32_t id : {kSectionBox, kNameBox, kValueField}) ui::set_item_text(session.dialog, id, u"");
  // The character code items exist only in the Japanese menu, so only there are the choice and its
  // check marks set back to Shift-JIS.
  if (session.japanese) {
    session.codeChoice = 0;
    ui::check_menu_item(session.dialog, kShiftJisCommand, true);
    ui::check_menu_item(session.dialog, kYmkCommand, false);
  }
  reset_thread_mode(session);
  ui::enable_window(ui::dialog_item(session.dialog, kSingleThreadButton), false);
  ui::enable_window(ui::dialog_item(session.dialog, kMultiThreadButton), false);
  session.file = RuntimeInitializationFile{};
  session.fileOpen = false;
  session.fileGiven = false;
  // The field and the tab control are set together, since the other functions go by currentTab
  // when they pick a list and a section.
  session.currentTab = 0;
  send(session, kTabs, ui::kTabSetSelectionMessage, 0);
  enter_no_file_state(session);
  ui::set_window_title(session.dialog, shown_text(kTitleText));
  session.fileName.clear();
  ui::set_item_text(session.dialog, kFileNameField, u"");
}

}  // namespace envsetup
