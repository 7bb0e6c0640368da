#include "setup/dbconnsetup/tool/extended_option_dialog.h"

#include <string_view>

#include "setup/dbconnsetup/tool/page_support.h"
#include "setup/dbconnsetup/tool/tool_messages.h"
#include "setup/dbconnsetup/tool/tool_texts.h"

namespace dbconnsetup {
namespace {

namespace ui = platform::ui;

struct Choice {
  std::u16string_view word;
  uint32_t button;
};

constexpr Choice kConcurrencies[] = {{u"READ_ONLY", kConcurrencyReadOnly},
                                     {u"LOCK", kConcurrencyLock},
                                     {u"ROWVER", kConcurrencyRowver},
                                     {u"VALUES", kConcurrencyValues}};
constexpr Choice kCursorTypes[] = {{u"FORWARD_ONLY", kCursorForwardOnly},
                                   {u"STATIC", kCursorStatic},
                                   {u"KEYSET_DRIVEN", kCursorKeysetDriven},
                                   {u"DYNAMIC", kCursorDynamic}};
constexpr Choice kLibraries[] = {{u"USE_DRIVER", kUseDriverCursor}, {u"USE_ODBC", kUseCursorLibrary}};
constexpr uint32_t kConcurrencyButtons[] = {kConcurrencyReadOnly, kConcurrencyLock, kConcurrencyRowver,
                                            kConcurrencyValues};
constexpr uint32_t kCursorButtons[] = {kCursorForwardOnly, kCursorStatic, kCursorKeysetDriven, kCursorDynamic};
constexpr uint32_t kLibraryButtons[] = {kUseDriverCursor, kUseCursorLibrary};
constexpr size_t kTimeoutDigits = 10;

// The stored word when it is one of the choices, else the first choice.
template <size_t N>
std::u16string known_word(const KeyValue& value, const Choice (&choices)[N]) {
  for (const Choice& choice : choices) {
    if (value.present && value.text == choice.word) return std::u16string(choice.word);
  }
  return std::u16string(choices[0].word);
}

template <size_t N>
uint32_t button_of(const std::u16string& word, const Choice (&choices)[N]) {
  for (const Choice& choice : choices) {
    if (word == choice.word) return choice.button;
  }
  return choices[0].button;
}

template <size_t N>
std::u16string word_of(uint32_t button, const Choice (&choices)[N], const std::u16string& otherwise) {
  for (const Choice& choice : choices) {
    if (button == choice.button) return std::u16string(choice.word);
  }
  return otherwise;
}

void check_options(ui::WindowHandle dialog, const ServerPageState& options) {
  check_button(dialog, kConcurrencyButtons, button_of(options.concurrency, kConcurrencies));
  check_button(dialog, kCursorButtons, button_of(options.cursorType, kCursorTypes));
  check_button(dialog, kLibraryButtons, button_of(options.cursorLibrary, kLibraries));
}

ToolState* dialog_state = nullptr;

void set_up(ui::WindowHandle dialog, ToolState& state) {
  ui::send_item_message(dialog, kQueryTimeoutEdit, ui::kEditLimitTextMessage, kTimeoutDigits, 0);
  ui::set_item_text(dialog, kQueryTimeoutEdit, u"0");
  ui::send_item_message(dialog, kQueryTimeoutSpin, ui::kUpDownSetRangeMessage, 0, 32767);
  ServerPageState& options = state.server;
  if (options.optionsConfirmed) {
    ui::set_item_text(dialog, kQueryTimeoutEdit, options.queryTimeout);
  } else {
    // What is read here stays in the page's options even if the dialog is
    // then cancelled.
    KeyValue timeout = read_extended_options(state, options.extendedFor);
    if (timeout.present) {
      ui::set_item_text(dialog, kQueryTimeoutEdit, timeout.text);
      options.queryTimeout = timeout.text.substr(0, kTimeoutDigits);
    }
  }
  check_options(dialog, options);
}

void press_ok(ui::WindowHandle dialog, ServerPageState& options) {
  bool library = checked_button(dialog, kLibraryButtons) == kUseCursorLibrary;
  if (library && (checked_button(dialog, kConcurrencyButtons) != kConcurrencyValues ||
                  checked_button(dialog, kCursorButtons) != kCursorStatic)) {
    ShowMessage(kMessageCursorLibraryNeeds);
    return;
  }
  std::u16string timeout = ui::item_text(dialog, kQueryTimeoutEdit);
  if (timeout.empty()) {
    ui::set_item_text(dialog, kQueryTimeoutEdit, u"0");
  } else if (!valid_query_timeout(timeout)) {
    ShowMessage(kMessageQueryTimeout);
    return;
  }
  options.concurrency = word_of(checked_button(dialog, kConcurrencyButtons), kConcurrencies, options.concurrency);
  options.cursorLibrary = word_of(checked_button(dialog, kLibraryButtons), kLibraries, options.cursorLibrary);
  options.cursorType = word_of(checked_button(dialog, kCursorButtons), kCursorTypes, options.cursorType);
  options.optionsConfirmed = true;
  options.queryTimeout = ui::item_text(dialog, kQueryTimeoutEdit);
  ui::end_dialog(dialog, ui::kOkCommand);
}

void command(ui::WindowHandle dialog, ServerPageState& options, uint32_t id, uint16_t notification) {
  if (notification != ui::kButtonClicked) return;
  switch (id) {
    case kUseCursorLibrary:
      // The cursor library works only with Values and Static.
      if (checked_button(dialog, kConcurrencyButtons) != kConcurrencyValues) {
        check_button(dialog, kConcurrencyButtons, kConcurrencyValues);
        check_button(dialog, kCursorButtons, kCursorStatic);
        ShowMessage(kMessageCursorLibraryEnabled);
      }
      break;
    case kExtendedOk: press_ok(dialog, options); break;
    case kExtendedCancel: ui::end_dialog(dialog, ui::kCancelCommand); break;
    case kExtendedHelp: ShowHelp(kHelpContextServerInfo); break;
    default: break;
  }
}

}  // namespace

KeyValue read_extended_options(ToolState& state, const std::u16string& server) {
  ServerPageState& options = state.server;
  options.concurrency = known_word(read_key(state, server, u"@SQL_CONCURRENCY", kOptionCapacity), kConcurrencies);
  KeyValue library = read_key(state, server, u"@SQL_ODBC_CURSORS", kOptionCapacity);
  options.cursorLibrary = library.present && library.text == u"USE_ODBC" ? u"USE_ODBC" : u"USE_DRIVER";
  KeyValue timeout = read_key(state, server, u"@SQL_QUERY_TIMEOUT", kOptionCapacity);
  options.cursorType = known_word(read_key(state, server, u"@SQL_CURSOR_TYPE", kOptionCapacity), kCursorTypes);
  return timeout;
}

bool valid_query_timeout(std::u16string_view text) {
  uint64_t value = 0;
  for (char16_t c : text.substr(0, kTimeoutDigits)) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + static_cast<uint64_t>(c - u'0');
  }
  return value <= 4294967285u;
}

ui::DialogTemplate extended_option_dialog_template(bool japanese) {
  ui::DialogTemplate dialog;
  dialog.title = japanese ? u"サーバ情報 : 拡張オプション" : u"Server Info : Extended Option";
  ui::ControlTemplate spin{kQueryTimeoutSpin, ui::ControlKind::kUpDown, u"Spin1"};
  spin.buddy = kQueryTimeoutEdit;
  dialog.controls = {
      {0, ui::ControlKind::kLabel, japanese ? u"カーソルの同時実行(&C)" : u"&Cursor Concurrency"},
      {kConcurrencyReadOnly, ui::ControlKind::kRadioButton, u"Read only", 0, false, 1},
      {kConcurrencyLock, ui::ControlKind::kRadioButton, u"Lock", 0, false, 1},
      {kConcurrencyRowver, ui::ControlKind::kRadioButton, u"Rowver", 0, false, 1},
      {kConcurrencyValues, ui::ControlKind::kRadioButton, u"Values", 0, false, 1},
      {0, ui::ControlKind::kLabel, japanese ? u"カーソルの種類(&U)" : u"C&ursor Type"},
      {kCursorForwardOnly, ui::ControlKind::kRadioButton, u"Forward only", 0, false, 2},
      {kCursorStatic, ui::ControlKind::kRadioButton, u"Static", 0, false, 2},
      {kCursorKeysetDriven, ui::ControlKind::kRadioButton, u"Keyset_driven", 0, false, 2},
      {kCursorDynamic, ui::ControlKind::kRadioButton, u"Dynamic", 0, false, 2},
      {0, ui::ControlKind::kLabel, japanese ? u"ODBCカーソルライブラリ(&O)" : u"&ODBC Cursor Library"},
      {kUseDriverCursor, ui::ControlKind::kRadioButton,
       japanese ? u"ドライバのカーソルを使用" : u"Use Driver Cursor", 0, false, 3},
      {kUseCursorLibrary, ui::ControlKind::kRadioButton,
       japanese ? u"カーソルライブラリを使用" : u"Use Cursor Library", 0, false, 3},
      {0, ui::ControlKind::kLabel, japanese ? u"問い合わせタイムアウト(秒)(&Q):" : u"&Query Timeout(s):"},
      {kQueryTimeoutEdit, ui::ControlKind::kEdit, u""},
      spin,
      {kExtendedOk, ui::ControlKind::kButton, u"OK"},
      {kExtendedCancel, ui::ControlKind::kButton, japanese ? u"キャンセル" : u"Cancel"},
      {kExtendedHelp, ui::ControlKind::kButton, japanese ? u"ヘルプ" : u"Help"}};
  return dialog;
}

intptr_t extended_option_dialog_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first,
                                          intptr_t second) {
  if (message == ui::kInitDialogMessage) {
    dialog_state = reinterpret_cast<ToolState*>(second);
    set_up(dialog, *dialog_state);
    return 1;
  }
  if (dialog_state == nullptr) return 0;
  if (message == ui::kCommandMessage) {
    command(dialog, dialog_state->server, static_cast<uint32_t>(first & 0xFFFF), static_cast<uint16_t>(first >> 16));
    return 1;
  }
  if (message == ui::kCloseMessage) {
    ui::end_dialog(dialog, ui::kCancelCommand);
    return 1;
  }
  return 0;
}

}  // namespace dbconnsetup
