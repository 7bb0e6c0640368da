#include "setup/dbconnsetup/tool/default_connection_page.h"

#include "setup/dbconnsetup/tool/page_support.h"
#include "setup/dbconnsetup/tool/profile_access.h"
#include "setup/dbconnsetup/tool/stored_password.h"
#include "setup/dbconnsetup/tool/tool_messages.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

constexpr std::u16string_view kSection = u"SQL_DEFAULT_INF";
constexpr uint32_t kValueCapacity = 256;
constexpr size_t kLongestServer = 64;

void fill_server_list(ui::WindowHandle page, ToolState& state) {
  bool complete = true;
  fill_combo(page, kDefaultServerBox, configured_servers(state, complete));
}

// The server's own user ID and password, else the defaults'.
void show_login_of(ui::WindowHandle page, ToolState& state, const std::u16string& server) {
  KeyValue user = read_key(state, server, u"@SQL_USERID", kValueCapacity);
  if (!user.present) user = read_key(state, kSection, u"@SQL_USERID", kValueCapacity);
  ui::set_item_text(page, kDefaultUserIdEdit, user.present ? user.text : u"");
  KeyValue password = read_key(state, server, u"@SQL_PASSWORD", kValueCapacity);
  if (!password.present) password = read_key(state, kSection, u"@SQL_PASSWORD", kValueCapacity);
  show_stored_password(page, kDefaultPasswordEdit, password.present ? password.text : u"");
}

void set_up(ui::WindowHandle page, ToolState& state) {
  FillingControls filling;
  KeyValue server = read_key(state, kSection, u"@SQL_SERVER", kValueCapacity);
  bool complete = true;
  std::vector<std::u16string> servers = configured_servers(state, complete);
  bool configured = false;
  for (const std::u16string& name : servers) configured = configured || name == server.text;
  if (server.present && configured) ui::set_item_text(page, kDefaultServerBox, server.text);
  fill_combo(page, kDefaultServerBox, servers);
  KeyValue user = read_key(state, kSection, u"@SQL_USERID", kValueCapacity);
  ui::set_item_text(page, kDefaultUserIdEdit, user.present ? user.text : u"");
  KeyValue password = read_key(state, kSection, u"@SQL_PASSWORD", kValueCapacity);
  show_stored_password(page, kDefaultPasswordEdit, password.present ? password.text : u"");
  constexpr uint32_t kLimited[] = {kDefaultServerBox, kDefaultUserIdEdit, kDefaultPasswordEdit};
  limit_text(page, kLimited, 32);
  state.appliedDefaultServer = ui::item_text(page, kDefaultServerBox);
}

// Valid with a server name, or with nothing at all to write.
bool check_page(ui::WindowHandle page) {
  if (has_non_blank(ui::item_text(page, kDefaultServerBox))) return true;
  if (ui::item_text(page, kDefaultUserIdEdit).empty() && ui::item_text(page, kDefaultPasswordEdit).empty()) return true;
  ShowMessage(kMessageSpecifyServer);
  return false;
}

intptr_t apply(ui::WindowHandle page, ToolState& state) {
  if (state.defaultPageValid != 1) return ui::kPageInvalid;
  if (!check_page(page)) {
    state.defaultPageValid = 0;
    return ui::kPageInvalid;
  }
  std::u16string server = ui::item_text(page, kDefaultServerBox);
  if (!server.empty()) {
    write_key(state, kSection, u"@SQL_SERVER", server.substr(0, kLongestServer));
    write_key(state, kSection, u"@SQL_USERID", ui::item_text(page, kDefaultUserIdEdit));
    if (auto sealed = ScramblePassword(ui::item_text(page, kDefaultPasswordEdit))) {
      write_key(state, kSection, u"@SQL_PASSWORD", *sealed);
    } else {
      ShowMessage(kMessageWriteFailed);
    }
    if (!save_document(state)) return ui::kPageInvalid;
  }
  state.appliedDefaultServer = server;
  state.defaultListFresh = 0;
  report_changed(page, false);
  return ui::kPageAccepted;
}

void command(ui::WindowHandle page, ToolState& state, uint32_t id, uint16_t notification) {
  if (state.defaultListFresh == 0) {
    state.defaultListFresh = 1;
    FillingControls filling;
    fill_server_list(page, state);
  }
  if (filling_controls()) return;
  if (id == kDefaultServerBox && notification == ui::kComboSelectionEndOk) {
    std::u16string chosen = chosen_line(page, kDefaultServerBox);
    if (chosen == ui::item_text(page, kDefaultServerBox)) return;
    {
      FillingControls filling;
      show_login_of(page, state, chosen);
    }
    report_changed(page, true);
  } else if (id == kDefaultServerBox && notification == ui::kComboLostFocus) {
    std::u16string text = ui::item_text(page, kDefaultServerBox);
    if (text.empty() || combo_holds(page, kDefaultServerBox, text)) return;
    ShowMessage(kMessageServerNotExist);
    FillingControls filling;
    ui::set_item_text(page, kDefaultServerBox, state.appliedDefaultServer);
    ui::page_changed(page, false);
  } else if ((id == kDefaultServerBox && notification == ui::kComboEditChanged) ||
             ((id == kDefaultUserIdEdit || id == kDefaultPasswordEdit) && notification == ui::kEditChanged)) {
    report_changed(page, true);
  }
}

void leave(ui::WindowHandle page, ToolState& state) {
  state.defaultPageValid = check_page(page) ? 1 : 0;
  state.serverPageValid = 1;
}

constexpr PageBehaviour kBehaviour{&set_up, &command, &leave, &apply, kHelpContextDefaultConnection};
// The page lives as long as the sheet; the program has one.
ToolState* page_state = nullptr;

}  // namespace

ui::DialogTemplate default_connection_page_template(bool japanese) {
  ui::DialogTemplate page;
  page.title = japanese ? u"既定の接続情報" : u"Default Connection Info";
  ui::ControlTemplate server{kDefaultServerBox, ui::ControlKind::kComboBox, u"", 0, true};
  page.controls = {{0, ui::ControlKind::kLabel, japanese ? u"サーバ名(&S):" : u"&Server Name:"},
                   server,
                   {0, ui::ControlKind::kLabel, japanese ? u"ユーザID(&U):" : u"&User ID:"},
                   {kDefaultUserIdEdit, ui::ControlKind::kEdit, u""},
                   {0, ui::ControlKind::kLabel, japanese ? u"パスワード(&P):" : u"&Password:"},
                   password_edit(kDefaultPasswordEdit)};
  return page;
}

intptr_t default_connection_page_procedure(ui::WindowHandle page, uint32_t message, uintptr_t first,
                                           intptr_t second) {
  return page_message(kBehaviour, page_state, page, message, first, second);
}

}  // namespace dbconnsetup
