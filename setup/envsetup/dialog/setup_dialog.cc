// The main dialog's procedure: its start, the states with and without a
// file, the tabs and thread modes, and the dispatch of commands.

#include "setup/envsetup/dialog/setup_dialog.h"

#include "platform/os/codepages/code_page.h"
#include "platform/os/messages/message_box_flags.h"
#include "platform/os/settings/registry.h"
#include "platform/os/settings/setting_text.h"
#include "setup/envsetup/file/option_names.h"
#include "setup/envsetup/file/setup_texts.h"

namespace envsetup {
namespace {

constexpr intptr_t kListExtent = 8196;

// The library keeps one dialog at a time.
SetupSession* current_session = nullptr;

void enable(SetupSession& session, uint32_t id, bool on) { ui::enable_window(ui::dialog_item(session.dialog, id), on); }



void gray_environment_menu(SetupSession& session, bool grayed) {
  for (uint32_t command : {kPrinterCommand, kConsoleFontCommand, kScreenFontCommand, kPrinterFontCommand,
                           kShiftJisCommand, kYmkCommand}) {
    ui::gray_menu_item(session.dialog, command, grayed);
  }
}

// "Function" of the maker's key: 1 offers multi-thread mode. False when the
// key or the value is missing.
bool read_function_value(SetupSession& session) {
  platform::os::RegistryKey key;
  auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  if (platform::os::open_key(root, "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kRead, key) !=
      platform::os::RegistryResult::kSuccess) {
    return false;
  }
  uint32_t value = 0;
  uint32_t size = sizeof value;
  if (platform::os::query_value(key, "Function", nullptr, &value, &size) != platform::os::RegistryResult::kSuccess) {
    return false;
  }
  session.multiThreadAvailable = size == sizeof value && value == 1;
  return true;
}

void start_dialog(SetupSession& session) {
  send(session, kTabs, ui::kTabInsertItemMessage, 0, reinterpret_cast<intptr_t>(shown_text(kCommonTabText).c_str()));
  send(session, kTabs, ui::kTabInsertItemMessage, 1, reinterpret_cast<intptr_t>(shown_text(kSectionTabText).c_str()));
  send(session, kTabs, ui::kTabSetSelectionMessage, 0);
  ui::set_window_title(session.dialog, shown_text(kTitleText));
  send(session, kFileNameField, ui::kEditLimitTextMessage, 1024);
  send(session, kSectionBox, ui::kComboLimitTextMessage, 324);
  send(session, kNameBox, ui::kComboLimitTextMessage, 4100);
  send(session, kValueField, ui::kEditLimitTextMessage, 4100);
  send(session, kCommonList, ui::kListSetHorizontalExtentMessage, kListExtent);
  send(session, kSectionList, ui::kListSetHorizontalExtentMessage, kListExtent);
  fill_offered_names(session);
  enable(session, kSectionBox, false);
  if (session.japanese) ui::check_menu_item(session.dialog, kShiftJisCommand, true);
  send(session, kSingleThreadButton, ui::kButtonSetCheckMessage, ui::kChecked);
  enter_no_file_state(session);
  if (!read_function_value(session)) {
    show_setup_message(setup_text(kNotInstalledText), kTitleText, 0);
    ui::end_dialog(session.dialog, 1);
    return;
  }
  enable(session, kSingleThreadButton, false);
  enable(session, kMultiThreadButton, false);
  if (session.fileGiven && !session.fileName.empty() && !load_file(session)) {
    session.fileName.clear();
    ui::set_item_text(session.dialog, kFileNameField, u"");
  }
}

void change_tab(SetupSession& session) {
  session.currentTab = static_cast<int>(send(session, kTabs, ui::kTabGetSelectionMessage));
  ui::set_item_text(session.dialog, kNameBox, u"");
  ui::set_item_text(session.dialog, kValueField, u"");
  apply_tab_rules(session);
  show_section_lines(session);
}

void change_thread_mode(SetupSession& session, int mode) {
  if (session.threadMode == mode) return;
  session.threadMode = mode;
  fill_offered_names(session);
  ui::set_item_text(session.dialog, kValueField, u"");
  apply_tab_rules(session);
  enable(session, kSetButton, false);
  enable(session, kDeleteButton, false);
}

void choose_code(SetupSession& session, int choice) {
  session.codeChoice = choice;
  ui::check_menu_item(session.dialog, kShiftJisCommand, choice == 0);
  ui::check_menu_item(session.dialog, kYmkCommand, choice == 1);
}

// A line picked in a list: Delete is offered and the line's name and value
// are shown in the fields.
void pick_line(SetupSession& session, uint32_t list) {
  intptr_t index = send(session, list, ui::kListGetSelectionMessage);
  if (index < 0) return;
  std::vector<std::u16string> lines = ui::list_items(session.dialog, list);
  std::u16string name, value;
  split_line(lines[static_cast<size_t>(index)], name, value);
  ui::set_item_text(session.dialog, kNameBox, name);
  ui::set_item_text(session.dialog, kValueField, value);
  enable(session, kDeleteButton, true);
}

void section_box_changed(SetupSession& session) {
  show_section_lines(session);
  ZevSection* section = shown_section(session);
  bool named = !shown_section_name(session).empty();
  enable(session, kApplyButton, named && section != nullptr && section->modified != 0);
  if (!named) {
    enable(session, kSetButton, false);
    enable(session, kDeleteButton, false);
  } else {
    update_set_button(session);
  }
}

void end_session(SetupSession& session) {
  close_file(session);
  ui::end_dialog(session.dialog, 1);
}

void command(SetupSession& session, uint32_t id, uint16_t notification) {
  switch (id) {
    case kSetButton: set_entry(session); return;
    case kDeleteButton: delete_entry(session); return;
    case kApplyButton: apply_section(session); return;
    case kBrowseButton: choose_value_file(session); return;
    case kSingleThreadButton: change_thread_mode(session, 0); return;
    case kMultiThreadButton: change_thread_mode(session, 1); return;
    case kCommonList:
    case kSectionList:
      if (notification == ui::kListSelectionChanged) pick_line(session, id);
      return;
    case kSectionBox:
      if (notification == ui::kComboSelectionChanged || notification == ui::kComboEditChanged) {
        section_box_changed(session);
      }
      return;
    case kNameBox:
    case kValueField:
      if (notification == ui::kComboEditChanged || notification == ui::kEditChanged) update_set_button(session);
      return;
    case kOpenCommand: open_file(session); return;
    case kCloseCommand: close_file(session); return;
    case kExitCommand:
    case ui::kCancelCommand: end_session(session); return;
    case kPrinterCommand: choose_printer_name(session); return;
    case kConsoleFontCommand: choose_console_font(session, false); return;
    case kScreenFontCommand: choose_console_font(session, true); return;
    case kPrinterFontCommand: choose_printer_fonts(session); return;
    case kShiftJisCommand: choose_code(session, 0); return;
    case kYmkCommand: choose_code(session, 1); return;
    case kAboutCommand: show_about_box(session); return;
    default: return;  // help has no viewer here
  }
}

intptr_t setup_dialog_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  SetupSession* session = current_session;
  if (session == nullptr) return 0;
  switch (message) {
    case ui::kInitDialogMessage:
      session->dialog = dialog;
      start_dialog(*session);
      return 1;
    case ui::kCommandMessage:
      command(*session, static_cast<uint32_t>(first & 0xFFFF), static_cast<uint16_t>(first >> 16));
      return 0;
    case ui::kNotifyMessage: {
      const auto* header = reinterpret_cast<const ui::NotifyHeader*>(second);
      if (header != nullptr && header->id == kTabs && header->code == ui::kTabSelectionChanged) change_tab(*session);
      return 0;
    }
    case ui::kCloseMessage: end_session(*session); return 0;
    default: return 0;
  }
}

}  // namespace

std::u16string shown_text(int text_id) { return platform::os::utf8_to_utf16(setup_text(text_id)).value_or(u""); }

intptr_t run_setup_dialog(SetupSession& session) {
  current_session = &session;
  intptr_t result = ui::dialog_box(setup_dialog_template(session.japanese), &setup_dialog_procedure, session.owner, 0);
  current_session = nullptr;
  return result;
}

void split_line(std::u16string_view line, std::u16string& name, std::u16string& value) {
  size_t equals = line.find(u'=');
  name = platform::os::trim_blanks(line.substr(0, equals));
  value = equals == std::u16string_view::npos ? u"" : std::u16string(platform::os::trim_blanks(line.substr(equals + 1)));
}

std::u16string shown_section_name(SetupSession& session) {
  if (session.currentTab == 0) return {};
  return std::u16string(platform::os::trim_blanks(ui::item_text(session.dialog, kSectionBox)));
}

ZevSection* shown_section(SetupSession& session) {
  if (session.currentTab == 0) return &session.file.common;
  std::u16string name = shown_section_name(session);
  if (name.empty()) return nullptr;
  for (auto& section : session.file.sections) {
    if (platform::os::same_name(section.name, name)) return &section;
  }
  return nullptr;
}

void fill_offered_names(SetupSession& session) {
  send(session, kNameBox, ui::kComboResetContentMessage);
  for (std::u16string_view name :
       offered_option_names(session.keyLanguage, session.selectionMask, session.threadMode == 1)) {
    std::u16string terminated(name);
    send(session, kNameBox, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(terminated.c_str()));
  }
}

// The list of the shown tab: the common section's lines, or those of the
// section the section box names (none when it names no section).
void show_section_lines(SetupSession& session) {
  bool section_tab = session.currentTab == 1;
  ui::show_window(ui::dialog_item(session.dialog, kCommonList), section_tab ? ui::kHide : ui::kShowNormal);
  ui::show_window(ui::dialog_item(session.dialog, kSectionList), section_tab ? ui::kShowNormal : ui::kHide);
  if (!section_tab) return;
  send(session, kSectionList, ui::kListResetContentMessage);
  if (ZevSection* section = shown_section(session)) {
    for (const auto& entry : section->entries) {
      send(session, kSectionList, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(entry.text.c_str()));
    }
  }
}

// Named sections are not edited in multi-thread mode: on the Section tab the
// editing controls go; elsewhere they are offered.
void apply_tab_rules(SetupSession& session) {
  bool section_tab = session.currentTab == 1;
  bool editable = !(section_tab && session.threadMode == 1);
  enable(session, kSectionBox, section_tab && editable);
  enable(session, kNameBox, editable);
  enable(session, kValueField, editable);
  enable(session, kBrowseButton, editable);
  enable(session, kSectionList, editable);
  gray_environment_menu(session, !editable);
  ZevSection* section = shown_section(session);
  enable(session, kApplyButton, editable && section != nullptr && section->modified != 0);
}

void update_set_button(SetupSession& session) {
  bool ready = !ui::item_text(session.dialog, kNameBox).empty() && !ui::item_text(session.dialog, kValueField).empty() &&
               (session.currentTab == 0 || !shown_section_name(session).empty());
  enable(session, kSetButton, ready && ui::window_enabled(ui::dialog_item(session.dialog, kNameBox)));
}

void enter_no_file_state(SetupSession& session) {
  ui::gray_menu_item(session.dialog, kOpenCommand, false);
  ui::gray_menu_item(session.dialog, kCloseCommand, true);
  gray_environment_menu(session, true);
  for (uint32_t id : {kSectionBox, kNameBox, kValueField, kBrowseButton, kSetButton, kDeleteButton, kApplyButton,
                      kTabs}) {
    enable(session, id, false);
  }
  ui::show_window(ui::dialog_item(session.dialog, kCommonList), ui::kShowNormal);
  ui::show_window(ui::dialog_item(session.dialog, kSectionList), ui::kHide);
}

void enter_file_open_state(SetupSession& session) {
  session.fileOpen = true;
  ui::gray_menu_item(session.dialog, kOpenCommand, true);
  ui::gray_menu_item(session.dialog, kCloseCommand, false);
  enable(session, kTabs, true);
  ui::set_item_text(session.dialog, kFileNameField, session.fileName);
  enable(session, kSingleThreadButton, true);
  enable(session, kMultiThreadButton, session.multiThreadAvailable);
  apply_tab_rules(session);
}

}  // namespace envsetup
