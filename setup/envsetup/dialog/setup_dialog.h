// The "Run-time Environment Setup Tool" dialog: one modal dialog per call,
// on the caller's thread, editing one runtime initialization file at a
// time. Its state lives in one session record while the dialog runs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/dialogs/dialog.h"
#include "setup/envsetup/file/initialization_file.h"

namespace envsetup {

namespace ui = platform::ui;

// Controls of the main dialog.
inline constexpr uint32_t kSectionBox = 1000;
inline constexpr uint32_t kNameBox = 1001;
inline constexpr uint32_t kValueField = 1002;
inline constexpr uint32_t kSetButton = 1050;
inline constexpr uint32_t kDeleteButton = 1051;
inline constexpr uint32_t kApplyButton = 1052;
inline constexpr uint32_t kTabs = 1053;
inline constexpr uint32_t kCommonList = 1054;
inline constexpr uint32_t kSectionList = 1055;
inline constexpr uint32_t kSingleThreadButton = 1057;
inline constexpr uint32_t kMultiThreadButton = 1058;
inline constexpr uint32_t kBrowseButton = 1065;
inline constexpr uint32_t kFileNameField = 1066;
// The labels that name the controls (no program reads them).
inline constexpr uint32_t kFileNameLabel = 1090;
inline constexpr uint32_t kThreadModeLabel = 1091;
inline constexpr uint32_t kSectionLabel = 1092;
inline constexpr uint32_t kNameLabel = 1093;
inline constexpr uint32_t kValueLabel = 1094;

// Menu commands.
inline constexpr uint32_t kConsoleFontCommand = 1031;
inline constexpr uint32_t kScreenFontCommand = 1032;
inline constexpr uint32_t kPrinterFontCommand = 1033;
inline constexpr uint32_t kPrinterCommand = 1043;
inline constexpr uint32_t kSearchTopicCommand = 1046;
inline constexpr uint32_t kVariablesListCommand = 1047;
inline constexpr uint32_t kAboutCommand = 1048;
inline constexpr uint32_t kOpenCommand = 40004;
inline constexpr uint32_t kCloseCommand = 40005;
inline constexpr uint32_t kExitCommand = 40006;
inline constexpr uint32_t kShiftJisCommand = 40008;
inline constexpr uint32_t kYmkCommand = 40009;

// The printer font dialog.
inline constexpr uint32_t kMinchoList = 1060;
inline constexpr uint32_t kGothicList = 1061;
inline constexpr uint32_t kDialogHelpButton = 1064;
inline constexpr uint32_t kPrinterFontDoneMessage = 1224;

inline constexpr size_t kFileNameLimit = 512;

struct SetupSession {
  ui::WindowHandle dialog = nullptr;
  ui::WindowHandle owner = nullptr;
  bool japanese = false;          // the user's language is Japanese: the code menu exists
  uint32_t keyLanguage = 2;       // 1 Japanese, 2 English: the offered option names
  uint32_t selectionMask = 0x10;
  bool multiThreadAvailable = false;
  int threadMode = 0;             // 1: multi thread (a display filter only)
  int currentTab = 0;             // 0 "Common", 1 "Section"
  bool fileOpen = false;
  bool fileGiven = false;
  std::u16string fileName;
  int codeChoice = 0;             // 0 Shift-JIS, 1 YMK
  std::string helpFile;
  RuntimeInitializationFile file;
};

// A message to a control of the session's dialog.
inline intptr_t send(SetupSession& session, uint32_t id, uint32_t message, uintptr_t first = 0, intptr_t second = 0) {
  return ui::send_item_message(session.dialog, id, message, first, second);
}

// A text of the string table as the dialog shows it.
std::u16string shown_text(int text_id);

// Runs the dialog for `session` (file name, owner and languages filled in);
// the dialog's result.
intptr_t run_setup_dialog(SetupSession& session);

// The template of the main dialog (with the code menu on Japanese systems).
ui::DialogTemplate setup_dialog_template(bool japanese);

// The section the buttons work on: the common section on the Common tab, the
// section the section box names on the Section tab (null when none has that
// name).
ZevSection* shown_section(SetupSession& session);
std::u16string shown_section_name(SetupSession& session);

// States of the dialog.
void enter_no_file_state(SetupSession& session);
void enter_file_open_state(SetupSession& session);
void apply_tab_rules(SetupSession& session);
void fill_offered_names(SetupSession& session);
void show_section_lines(SetupSession& session);
void update_set_button(SetupSession& session);

// The buttons.
void set_entry(SetupSession& session);
void delete_entry(SetupSession& session);
void apply_section(SetupSession& session);

// Open and Close of the File menu.
void open_file(SetupSession& session);
bool load_file(SetupSession& session);
void close_file(SetupSession& session);

// The choosers of the Environment menu and the "..." button.
void choose_value_file(SetupSession& session);
void choose_printer_name(SetupSession& session);
void choose_console_font(SetupSession& session, bool screen);
void choose_printer_fonts(SetupSession& session);
void show_about_box(SetupSession& session);

// The name and value of a list line, split at its first "=".
void split_line(std::u16string_view line, std::u16string& name, std::u16string& value);

}  // namespace envsetup
