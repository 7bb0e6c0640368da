#include "setup/dbconnsetup/tool/server_info_page.h"

#include "setup/dbconnsetup/tool/data_sources.h"
#include "setup/dbconnsetup/tool/extended_option_dialog.h"
#include "setup/dbconnsetup/tool/page_support.h"
#include "setup/dbconnsetup/tool/profile_access.h"
#include "setup/dbconnsetup/tool/stored_password.h"
#include "setup/dbconnsetup/tool/tool_messages.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

constexpr std::u16string_view kServerList = u"SERVER LIST";
constexpr std::u16string_view kDefaults = u"SQL_DEFAULT_INF";
constexpr uint32_t kLoginCapacity = 256;
constexpr uint32_t kCopiedPasswordCapacity = 128;
constexpr size_t kLongestText = 64;
constexpr uint32_t kKindButtons[] = {kMachineDataSource, kFileDataSource};
constexpr uint32_t kAccessButtons[] = {kReadOnlyAccess, kReadWriteAccess};
constexpr uint32_t kCommitButtons[] = {kManualCommit, kAutoCommit};

// A server section lacking a login takes the defaults' (the stored password
// text as it is); true when anything was copied. A server without a section
// of its own gets none: a section holding only a login would lack
// "@SQL_DATASRC", and the server would no longer count as configured.
bool copy_defaults(ToolState& state, const std::u16string& server) {
  bool copied = false;
  if (!has_section(state, server)) return false;
  if (!read_key(state, server, u"@SQL_USERID", kLoginCapacity).present) {
    if (KeyValue user = read_key(state, kDefaults, u"@SQL_USERID", kLoginCapacity); user.present) {
      write_key(state, server, u"@SQL_USERID", user.text);
      copied = true;
    }
  }
  if (!read_key(state, server, u"@SQL_PASSWORD", kLoginCapacity).present) {
    if (KeyValue password = read_key(state, kDefaults, u"@SQL_PASSWORD", kCopiedPasswordCapacity); password.present) {
      write_key(state, server, u"@SQL_PASSWORD", password.text);
      copied = true;
    }
  }
  return copied;
}

void remember_choices(ui::WindowHandle page, ServerPageState& options) {
  options.lastAccess = checked_button(page, kAccessButtons);
  options.lastCommit = checked_button(page, kCommitButtons);
  options.lastKind = checked_button(page, kKindButtons);
}

// Both lists, the limits and the default choices.
void build_page(ui::WindowHandle page, ToolState& state) {
  FillingControls filling;
  bool complete = true;
  std::vector<std::u16string> servers = configured_servers(state, complete);
  bool copied = false;
  for (const std::u16string& server : servers) {
    ui::send_item_message(page, kServerBox, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(server.c_str()));
    copied = copy_defaults(state, server) || copied;
  }
  if (!complete) return;  // an over-long entry ends the set-up
  if (copied) save_document(state);
  for (const std::u16string& source : odbc_data_sources()) {
    ui::send_item_message(page, kDataSourceBox, ui::kComboAddStringMessage, 0,
                          reinterpret_cast<intptr_t>(source.c_str()));
  }
  constexpr uint32_t kLimited[] = {kServerBox, kDataSourceBox, kUserIdEdit, kPasswordEdit, kCommentEdit};
  limit_text(page, kLimited, 32);
  check_button(page, kAccessButtons, kReadOnlyAccess);
  check_button(page, kCommitButtons, kManualCommit);
  check_button(page, kKindButtons, kMachineDataSource);
  state.server.concurrency = u"READ_ONLY";
  state.server.cursorLibrary = u"USE_DRIVER";
  state.server.cursorType = u"FORWARD_ONLY";
  remember_choices(page, state.server);
}

void load_server(ui::WindowHandle page, ToolState& state, const std::u16string& server) {
  FillingControls filling;
  ui::set_item_text(page, kServerBox, server);
  KeyValue source = read_key(state, server, u"@SQL_DATASRC", kOptionCapacity);
  KeyValue kind = read_key(state, server, u"@SQL_DATASRC_KIND", kOptionCapacity);
  check_button(page, kKindButtons, kind.present && kind.text == u"FILE_DS" ? kFileDataSource : kMachineDataSource);
  if (source.present) ui::set_item_text(page, kDataSourceBox, source.text);
  KeyValue user = read_key(state, server, u"@SQL_USERID", kLoginCapacity);
  if (!user.present) user = read_key(state, kDefaults, u"@SQL_USERID", kLoginCapacity);
  ui::set_item_text(page, kUserIdEdit, user.present ? user.text : u"");
  KeyValue password = read_key(state, server, u"@SQL_PASSWORD", kLoginCapacity);
  if (!password.present) password = read_key(state, kDefaults, u"@SQL_PASSWORD", kLoginCapacity);
  show_stored_password(page, kPasswordEdit, password.present ? password.text : u"");
  if (KeyValue comment = read_key(state, kServerList, server, kOptionCapacity); comment.present) {
    ui::set_item_text(page, kCommentEdit, comment.text);
  }
  KeyValue access = read_key(state, server, u"@SQL_ACCESS_MODE", kOptionCapacity);
  check_button(page, kAccessButtons, access.present && access.text == u"READ_WRITE" ? kReadWriteAccess : kReadOnlyAccess);
  KeyValue commit = read_key(state, server, u"@SQL_COMMIT_MODE", kOptionCapacity);
  check_button(page, kCommitButtons, commit.present && commit.text == u"AUTO" ? kAutoCommit : kManualCommit);
  KeyValue timeout = read_extended_options(state, server);
  state.server.queryTimeout = timeout.present ? timeout.text.substr(0, 10) : u"0";
  state.server.currentServer = server;
  remember_choices(page, state.server);
}

// The check on leaving and applying; it shows its message.
bool check_page(ui::WindowHandle page) {
  std::u16string server = ui::item_text(page, kServerBox);
  bool source = !ui::item_text(page, kDataSourceBox).empty();
  if (!has_non_blank(server) && !source && ui::item_text(page, kUserIdEdit).empty() &&
      ui::item_text(page, kPasswordEdit).empty() && ui::item_text(page, kCommentEdit).empty()) {
    return true;
  }
  uint32_t message = 0;
  if (!server.empty() && !source) {
    message = kMessageSpecifyDataSource;
  } else if (!has_non_blank(server) && source) {
    message = kMessageSpecifyServer;
  } else if (server.empty() && !source) {
    message = kMessageSpecifyServerAndDataSource;
  }
  if (message == 0) return true;
  ShowMessage(message);
  return false;
}

std::u16string control_text(ui::WindowHandle page, uint32_t id) { return ui::item_text(page, id).substr(0, kLongestText); }

bool write_server(ui::WindowHandle page, ToolState& state, const std::u16string& server) {
  const ServerPageState& options = state.server;
  std::u16string comment = control_text(page, kCommentEdit);
  write_key(state, kServerList, server, comment.empty() ? server : comment);
  write_key(state, server, u"@SQL_DATASRC", control_text(page, kDataSourceBox));
  bool file_source = checked_button(page, kKindButtons) == kFileDataSource;
  if (file_source || read_key(state, server, u"@SQL_DATASRC_KIND", kOptionCapacity).present) {
    write_key(state, server, u"@SQL_DATASRC_KIND", file_source ? u"FILE_DS" : u"MACHINE_DS");
  }
  write_key(state, server, u"@SQL_USERID", control_text(page, kUserIdEdit));
  if (auto sealed = ScramblePassword(control_text(page, kPasswordEdit))) {
    write_key(state, server, u"@SQL_PASSWORD", *sealed);
  } else {
    ShowMessage(kMessageWriteFailed);
  }
  write_key(state, server, u"@SQL_ACCESS_MODE",
            checked_button(page, kAccessButtons) == kReadWriteAccess ? u"READ_WRITE" : u"READ_ONLY");
  write_key(state, server, u"@SQL_COMMIT_MODE", checked_button(page, kCommitButtons) == kAutoCommit ? u"AUTO" : u"MANUAL");
  write_key(state, server, u"@SQL_CONCURRENCY", options.concurrency);
  write_key(state, server, u"@SQL_CURSOR_TYPE", options.cursorType);
  write_key(state, server, u"@SQL_ODBC_CURSORS", options.cursorLibrary);
  write_key(state, server, u"@SQL_QUERY_TIMEOUT", options.queryTimeout);
  return save_document(state);
}

intptr_t apply(ui::WindowHandle page, ToolState& state) {
  if (state.serverPageValid != 1) return ui::kPageInvalid;
  if (!check_page(page)) {
    state.serverPageValid = 0;
    return ui::kPageInvalid;
  }
  std::u16string server = control_text(page, kServerBox);
  // A name of blanks alone passes the check only with nothing else filled
  // in; it names no server, so nothing is written (its trimmed key would be
  // empty).
  bool named = has_non_blank(server);
  if (named && !write_server(page, state, server)) return ui::kPageInvalid;
  {
    FillingControls filling;
    ui::send_item_message(page, kServerBox, ui::kComboResetContentMessage, 0, 0);
    ui::send_item_message(page, kDataSourceBox, ui::kComboResetContentMessage, 0, 0);
  }
  build_page(page, state);
  if (named) load_server(page, state, state.server.currentServer);
  state.server.optionsConfirmed = false;
  ui::page_changed(page, false);
  return ui::kPageAccepted;
}

void open_extended_options(ui::WindowHandle page, ToolState& state) {
  state.server.extendedFor = ui::item_text(page, kServerBox).substr(0, 63);
  ui::dialog_box(extended_option_dialog_template(japanese_user()),
                 &extended_option_dialog_procedure, page, reinterpret_cast<intptr_t>(&state));
  if (state.server.optionsConfirmed) report_changed(page, true);
}

// The server box left with a name: a listed server is loaded, another name
// is a new server that keeps the options shown.
void server_box_left(ui::WindowHandle page, ToolState& state) {
  std::u16string text = ui::item_text(page, kServerBox);
  if (text.empty() || text == state.server.currentServer) return;
  intptr_t index = ui::send_item_message(page, kServerBox, ui::kComboFindStringExactMessage, static_cast<uintptr_t>(-1),
                                         reinterpret_cast<intptr_t>(text.c_str()));
  if (index != ui::kListError) {
    std::u16string item = ui::list_items(page, kServerBox)[static_cast<size_t>(index)];
    load_server(page, state, item);
    state.server.optionsConfirmed = false;
    ui::page_changed(page, false);
  } else {
    report_changed(page, true);
    state.server.currentServer = text.substr(0, 63);
    state.server.optionsConfirmed = false;
  }
}

void command(ui::WindowHandle page, ToolState& state, uint32_t id, uint16_t notification) {
  if (filling_controls()) return;
  if (id == kExtendedOptionButton) {
    if (notification == ui::kButtonClicked) open_extended_options(page, state);
    return;
  }
  if (id == kServerBox && notification == ui::kComboLostFocus) {
    server_box_left(page, state);
  } else if (id == kServerBox && notification == ui::kComboSelectionEndOk) {
    std::u16string chosen = chosen_line(page, kServerBox);
    if (chosen != ui::item_text(page, kServerBox)) {
      load_server(page, state, chosen);
      state.server.optionsConfirmed = false;
      ui::page_changed(page, false);
    }
  } else if ((id == kDataSourceBox &&
              (notification == ui::kComboSelectionChanged || notification == ui::kComboEditChanged)) ||
             ((id == kCommentEdit || id == kUserIdEdit || id == kPasswordEdit) && notification == ui::kEditChanged)) {
    report_changed(page, true);
  }
  ServerPageState seen;
  remember_choices(page, seen);
  if (seen.lastAccess != state.server.lastAccess || seen.lastCommit != state.server.lastCommit ||
      seen.lastKind != state.server.lastKind) {
    remember_choices(page, state.server);
    report_changed(page, true);
  }
}

void leave(ui::WindowHandle page, ToolState& state) {
  state.serverPageValid = check_page(page) ? 1 : 0;
  state.defaultPageValid = 1;
  state.defaultListFresh = 0;
}

void set_up(ui::WindowHandle page, ToolState& state) {
  build_page(page, state);
  state.server.currentServer.clear();
}

constexpr PageBehaviour kBehaviour{&set_up, &command, &leave, &apply, kHelpContextServerInfo};
ToolState* page_state = nullptr;

}  // namespace

ui::DialogTemplate server_info_page_template(bool japanese) {
  ui::DialogTemplate page;
  page.title = japanese ? u"サーバ情報" : u"Server Info";
  page.controls = {
      {0, ui::ControlKind::kLabel, japanese ? u"サーバ名(&S):" : u"&Server Name:"},
      {kServerBox, ui::ControlKind::kComboBox, u"", 0, true},
      {0, ui::ControlKind::kLabel, japanese ? u"データソース(&D)" : u"&Data Source"},
      {kMachineDataSource, ui::ControlKind::kRadioButton,
       japanese ? u"マシンデータソース" : u"Machine Data Source", 0, false, 1},
      {kFileDataSource, ui::ControlKind::kRadioButton, japanese ? u"ファイルデータソース" : u"File Data Source", 0,
       false, 1},
      {0, ui::ControlKind::kLabel, japanese ? u"データソース名(&N):" : u"Data Source &Name:"},
      {kDataSourceBox, ui::ControlKind::kComboBox, u"", 0, true},
      {0, ui::ControlKind::kLabel, japanese ? u"ユーザID(&U):" : u"&User ID:"},
      {kUserIdEdit, ui::ControlKind::kEdit, u""},
      {0, ui::ControlKind::kLabel, japanese ? u"パスワード(&P):" : u"&Password:"},
      password_edit(kPasswordEdit),
      {0, ui::ControlKind::kLabel, japanese ? u"コメント(&C):" : u"&Comment:"},
      {kCommentEdit, ui::ControlKind::kEdit, u""},
      {0, ui::ControlKind::kLabel, japanese ? u"アクセスモード(&E)" : u"Acc&ess Mode"},
      {kReadOnlyAccess, ui::ControlKind::kRadioButton, japanese ? u"読み込み専用" : u"Read only", 0, false, 2},
      {kReadWriteAccess, ui::ControlKind::kRadioButton, japanese ? u"読み書き" : u"Read Write", 0, false, 2},
      {0, ui::ControlKind::kLabel, japanese ? u"コミットモード(&O)" : u"C&ommit Mode"},
      {kManualCommit, ui::ControlKind::kRadioButton, japanese ? u"手動" : u"Manual", 0, false, 3},
      {kAutoCommit, ui::ControlKind::kRadioButton, japanese ? u"自動" : u"Auto", 0, false, 3},
      {kExtendedOptionButton, ui::ControlKind::kButton, japanese ? u"拡張オプション(&X)" : u"E&xtended Option"}};
  return page;
}

intptr_t server_info_page_procedure(ui::WindowHandle page, uint32_t message, uintptr_t first, intptr_t second) {
  return page_message(kBehaviour, page_state, page, message, first, second);
}

}  // namespace dbconnsetup
