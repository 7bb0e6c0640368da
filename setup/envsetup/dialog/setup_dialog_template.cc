// The main dialog's controls and menu, in the user's language: each text in
// English and in Japanese, as the library's two resource sets hold them.

#include "setup/envsetup/dialog/setup_dialog.h"

namespace envsetup {
namespace {

// Builds the main dialog's template from constant tables whose rows carry both languages.
// setup_dialog_template walks the tables in order and copies the text of the wanted language into
// the template. The rows refer to string literals, which last as long as the program, so the
// tables own no text. A new control or menu item needs only a new row here, besides its number in
// the header.
struct Text {
  std::u16string_view english;
  std::u16string_view japanese;
  std::u16string_view in(bool japanese_user) const { return japanese_user ? japanese : english; }
};

// A row without text gives a control with an empty label in both languages. Rows that leave out
// the last two fields are unsorted and in group 0; the two thread mode buttons share group 1.
struct ControlRow {
  uint32_t id;
  ui::ControlKind kind;
  Text text;
  bool sorted = false;
  uint32_t group = 0;
};

// In the order a form shows them: each label before the control it names.
const ControlRow kControls[] = {
    {kFileNameLabel, ui::ControlKind::kLabel, {u"Fi&le Name", u"ファイル名(&L)"}},
    {kFileNameField, ui::ControlKind::kEdit, {}},
    {kThreadModeLabel, ui::ControlKind::kLabel, {u"Thread Mode", u"スレッドモード"}},
    {kSingleThreadButton, ui::ControlKind::kRadioButton, {u"S&ingle Thread", u"シングルスレッド(&I)"}, false, 1},
    {kMultiThreadButton, ui::ControlKind::kRadioButton, {u"&Multi Thread", u"マルチスレッド(&M)"}, false, 1},
    {kTabs, ui::ControlKind::kTab, {}},
    {kCommonList, ui::ControlKind::kListBox, {}, true},
    {kSectionList, ui::ControlKind::kListBox, {}, true},
    {kSectionLabel, ui::ControlKind::kLabel, {u"Se&ction:", u"セクション(&C):"}},
    {kSectionBox, ui::ControlKind::kComboBox, {}, true},
    {kNameLabel, ui::ControlKind::kLabel, {u"Variable &Name:", u"環境変数名(&N):"}},
    {kNameBox, ui::ControlKind::kComboBox, {}, true},
    {kValueLabel, ui::ControlKind::kLabel, {u"Variable &Value:", u"環境変数値(&V):"}},
    {kValueField, ui::ControlKind::kEdit, {}},
    {kBrowseButton, ui::ControlKind::kButton, {u"...", u"..."}},
    {kSetButton, ui::ControlKind::kButton, {u"&Set", u"設定(&S)"}},
    {kDeleteButton, ui::ControlKind::kButton, {u"&Delete", u"削除(&D)"}},
    {kApplyButton, ui::ControlKind::kButton, {u"&Apply", u"適用(&A)"}},
};

// The position in this table is the number that the menu rows use: 0 is File, 1 Environment, 2
// Help. Changing the order here means changing the popup number in both menu tables.
const Text kPopups[] = {{u"&File", u"ファイル(&F)"}, {u"&Environment", u"環境(&E)"}, {u"&Help", u"ヘルプ(&H)"}};

struct MenuRow {
  int popup;
  uint32_t command;
  Text text;
};

// Rows of one popup stand together, in the order in which they are added to the template.
const MenuRow kMenu[] = {
    {0, kOpenCommand, {u"&Open", u"開く(&O)"}},
    {0, kCloseCommand, {u"&Close", u"閉じる(&C)"}},
    {0, kExitCommand, {u"E&xit", u"終了(&X)"}},
    {1, kPrinterCommand, {u"&Printer...", u"プリンタ(&P)..."}},
    {1, kConsoleFontCommand, {u"&Console Font...", u"コンソールフォント(&C)..."}},
    {1, kScreenFontCommand, {u"&Screen Font...", u"スクリーンフォント(&S)..."}},
    {1, kPrinterFontCommand, {u"&Printer Font...", u"プリンタフォント(&R)..."}},
    {2, kSearchTopicCommand, {u"&Search Topic", u"トピックの検索(&S)"}},
    {2, kVariablesListCommand, {u"E&nvironment Variables List...", u"環境変数一覧(&N)..."}},
    {2, kAboutCommand, {u"&About Quorvane", u"バージョン情報(&A)"}},
};

// The character code items exist in the Japanese menu only.
const MenuRow kJapaneseMenu[] = {
    {1, kShiftJisCommand, {u"Shift-JIS(&S)", u"Shift-JIS(&S)"}},
    {1, kYmkCommand, {u"YMK(&J)", u"YMK(&J)"}},
};

}  // namespace

ui::DialogTemplate setup_dialog_template(bool japanese) {
  ui::DialogTemplate dialog;
  dialog.title = Text{u"Run-time Environment Setup Tool", u"実行環境設定ツール"}.in(japanese);
  // Controls keep the order of the table, which is what puts each label directly before its
  // control.
  for (const ControlRow& row : kControls) {
    ui::ControlTemplate control;
    control.id = row.id;
    control.kind = row.kind;
    control.text = row.text.in(japanese);
    control.sorted = row.sorted;
    control.group = row.group;
    dialog.controls.push_back(control);
  }
  for (const Text& popup : kPopups) dialog.menu_popups.emplace_back(popup.in(japanese));
  // The view is turned into a string of its own here, so the template does not depend on the
  // tables for its menu texts.
  for (const MenuRow& row : kMenu) dialog.menu.push_back({row.popup, row.command, std::u16string(row.text.in(japanese))});
  // These rows are added after the whole common menu, yet their popup number 1 assigns them to
  // Environment, behind that popup's other items. Without them the template has no command for
  // choosing the character code.
  if (japanese) {
    for (const MenuRow& row : kJapaneseMenu) dialog.menu.push_back({row.popup, row.command, std::u16string(row.text.in(true))});
  }
  return dialog;
}

}  // namespace envsetup
