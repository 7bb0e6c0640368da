// The sort key dialog of the sort command: each entry is an attribute, a
// position, a length and an order joined by commas, edited through the
// fields above the list.
#include <string>
#include <vector>

#include "files/tools/window/keys/entry_list.h"
#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/keys/key_list_dialog.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "files/tools/window/keys/sort_attributes.h"
#include "platform/ui/windows/beep.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

enum : uint32_t {
  kKeysGroup = 90,
  kValuesGroup = 327,
  kAttributeLabel = 91,
  kAttributeList = 2141,
  kPositionLabel = 2103,
  kPositionEdit = 2101,
  kLengthLabel = 2113,
  kLengthEdit = 2111,
  kOrderGroup = 94,
  kAscendingRadio = 2121,
  kDescendingRadio = 2131,
  kListLabel = 89,
  kKeyList = 1802,
};
constexpr uint32_t kOrderRadios = 1;
// Passed as the text limit of both the position and the length field, so the largest number a user
// can type is 99999.
constexpr uint32_t kNumberDigits = 5;
constexpr int32_t kAscendingText = 95;
constexpr int32_t kDescendingText = 96;
constexpr int32_t kLengthText = 93;
constexpr int32_t kBitLengthText = 266;
constexpr int32_t kEmptyFieldMessage = 1002;
constexpr int32_t kSortKeysText = 265;
constexpr uint32_t kHelpTopic = 54;

// The Japanese texts are only what the form starts with; open_dialog replaces most of them through
// the numbered captions. The combo box and the list start without rows, which are added there too.
ui::DialogTemplate sort_key_form() {
  ui::DialogTemplate form;
  form.title = u"整列キー指定";
  form.controls = {
      {kKeysGroup, ui::ControlKind::kLabel, u"整列ｷｰ"},
      {kValuesGroup, ui::ControlKind::kLabel, u"ｷｰ情報"},
      {kAttributeLabel, ui::ControlKind::kLabel, u"属性(&A) :"},
      {kAttributeList, ui::ControlKind::kComboBox, u""},
      {kPositionLabel, ui::ControlKind::kLabel, u"位置(&P) :"},
      {kPositionEdit, ui::ControlKind::kEdit, u""},
      {kLengthLabel, ui::ControlKind::kLabel, u"長さ(&E) :"},
      {kLengthEdit, ui::ControlKind::kEdit, u""},
      {kOrderGroup, ui::ControlKind::kLabel, u"整列順序(&O) :"},
      {kAscendingRadio, ui::ControlKind::kRadioButton, u"昇順", 0, false, kOrderRadios},
      {kDescendingRadio, ui::ControlKind::kRadioButton, u"降順", 0, false, kOrderRadios},
      {kListLabel, ui::ControlKind::kLabel, u"一覧(&L) :"},
      {kKeyList, ui::ControlKind::kListBox, u""},
  };
  add_list_buttons(form, u"追加(S)", u"更新(&U)");
  return form;
}

// Sets both radio buttons on each call, because a check message sent to one button does not clear
// the other.
void check_order(ui::WindowHandle dialog, bool descending) {
  ui::send_item_message(dialog, kAscendingRadio, ui::kButtonSetCheckMessage, descending ? ui::kUnchecked : ui::kChecked,
                        0);
  ui::send_item_message(dialog, kDescendingRadio, ui::kButtonSetCheckMessage,
                        descending ? ui::kChecked : ui::kUnchecked, 0);
}

// The length label names bits for the bit item, bytes for every other row.
void label_length(ui::WindowHandle dialog, intptr_t row) {
  int32_t text = row == kBitRow ? kBitLengthText : kLengthText;
  ui::set_item_text(dialog, kLengthLabel, caption(text, u"長さ(&E) :"));
}

// Fills the fresh dialog in a fixed state: empty fields, ascending order, all attributes offered
// and the stored entries listed as they are, without splitting them into fields.
void open_dialog(ui::WindowHandle dialog, const char* key_list) {
  apply_captions(dialog, {{0, 88},
                          {kKeysGroup, 90},
                          {kValuesGroup, 327},
                          {kAttributeLabel, 91},
                          {kPositionLabel, 92},
                          {kLengthLabel, kLengthText},
                          {kOrderGroup, 94},
                          {kAscendingRadio, kAscendingText},
                          {kDescendingRadio, kDescendingText},
                          {kListLabel, 89}});

  ui::send_item_message(dialog, kPositionEdit, ui::kEditLimitTextMessage, kNumberDigits, 0);
  ui::send_item_message(dialog, kLengthEdit, ui::kEditLimitTextMessage, kNumberDigits, 0);
  ui::set_item_text(dialog, kPositionEdit, u"");
  ui::set_item_text(dialog, kLengthEdit, u"");
  check_order(dialog, false);
  // Rows go in table order, so that the combo selection can be used directly as an index into
  // sort_attributes() and compared with kComp1Row, kComp2Row and kBitRow. A sorted combo box would
  // break this.
  for (const SortAttribute& attribute : sort_attributes()) {
    std::u16string text = wide_text(attribute.text);
    ui::send_item_message(dialog, kAttributeList, ui::kComboAddStringMessage, 0, reinterpret_cast<intptr_t>(text.c_str()));
  }
  std::vector<std::u16string> lines;
  for (const std::string& entry : read_key_list(key_list)) lines.push_back(wide_text(entry));
  fill_list(dialog, kKeyList, lines);
  ui::set_focus(ui::dialog_item(dialog, kAttributeList));
}

// COMP-1 and COMP-2 have one possible length each, so it is filled in. Other rows leave the length
// as it stands, so going from COMP-2 to the bit item keeps the 8 and changes only the label.
void choose_attribute(ui::WindowHandle dialog) {
  intptr_t row = ui::send_item_message(dialog, kAttributeList, ui::kComboGetSelectionMessage, 0, 0);
  if (row == kComp1Row) ui::set_item_text(dialog, kLengthEdit, u"4");
  if (row == kComp2Row) ui::set_item_text(dialog, kLengthEdit, u"8");
  label_length(dialog, row);
}

// The four values of an entry: the attribute (which holds no comma), the
// position, the length and the order text, which takes the rest.
struct SortEntry {
  std::u16string attribute;
  std::u16string position;
  std::u16string length;
  std::u16string order;
};

// Cuts at the first three commas. "COMP-1,8,4,Descending" gives COMP-1, 8, 4 and Descending. With
// fewer commas the part that finds none takes the rest and the later ones stay empty: "(0,4)"
// gives "(0" and "4)", with no length or order.
SortEntry split_entry(std::u16string_view line) {
  SortEntry entry;
  std::u16string* parts[] = {&entry.attribute, &entry.position, &entry.length};
  for (std::u16string* part : parts) {
    size_t comma = line.find(u',');
    *part = std::u16string(line.substr(0, comma));
    line = comma == std::u16string_view::npos ? std::u16string_view() : line.substr(comma + 1);
  }
  entry.order = std::u16string(line);
  return entry;
}

// Needs a selected entry, since the selection is the index into the list's items. The label is set
// here as well because selecting a combo row by message sends no change notification, so
// choose_attribute does not run.
void show_entry(ui::WindowHandle dialog) {
  intptr_t selected = list_selection(dialog, kKeyList);
  SortEntry entry = split_entry(ui::list_items(dialog, kKeyList)[static_cast<size_t>(selected)]);
  // An attribute text that is not in the table gives -1, which clears the combo selection;
  // entry_of_fields then returns nothing until the user picks an attribute.
  intptr_t row = sort_attribute_row(ansi_text(entry.attribute));
  ui::send_item_message(dialog, kAttributeList, ui::kComboSetSelectionMessage, static_cast<uintptr_t>(row), 0);
  label_length(dialog, row);
  ui::set_item_text(dialog, kPositionEdit, entry.position);
  ui::set_item_text(dialog, kLengthEdit, entry.length);
  // Compares with the same caption that entry_of_fields writes. An order text that differs from it
  // in any way, an empty one included, shows as ascending.
  check_order(dialog, entry.order == caption(kDescendingText, u"降順"));
}

// The entry the fields describe; empty when the attribute, position or
// length is missing.
std::u16string entry_of_fields(ui::WindowHandle dialog) {
  intptr_t row = ui::send_item_message(dialog, kAttributeList, ui::kComboGetSelectionMessage, 0, 0);
  std::u16string position = ui::item_text(dialog, kPositionEdit);
  std::u16string length = ui::item_text(dialog, kLengthEdit);
  // Only a missing value is caught here; position and length go into the entry as typed.
  if (row < 0 || position.empty() || length.empty()) return {};
  bool descending = ui::send_item_message(dialog, kDescendingRadio, ui::kButtonGetCheckMessage, 0, 0) == ui::kChecked;
  std::u16string order = descending ? caption(kDescendingText, u"降順") : caption(kAscendingText, u"昇順");
  // The inverse of split_entry: row 10, position 8, length 4 and the descending button give
  // "COMP-1,8,4,Descending". The attribute comes from the table, so it can be found again by
  // sort_attribute_row.
  return wide_text(sort_attributes()[static_cast<size_t>(row)].text) + u"," + position + u"," + length + u"," + order;
}

// The fields are left as they were, so after the last entry is deleted its values can be added
// again.
void emptied(ui::WindowHandle) { ui::message_beep(); }

// Collects the list for writing back, in list order and in ANSI form. The empty test looks at keys
// itself, so the caller must pass it in empty. After the message, false keeps the dialog open.
bool entries(ui::WindowHandle dialog, std::vector<std::string>& keys) {
  for (const std::u16string& line : ui::list_items(dialog, kKeyList)) keys.push_back(ansi_text(line));
  if (!keys.empty()) return true;
  show_message(kEmptyFieldMessage, kMessageOk, {caption_ansi(kSortKeysText)});
  return false;
}

void other_command(ui::WindowHandle dialog, uint32_t id, uint16_t notification) {
  if (id == kAttributeList && notification == ui::kComboSelectionChanged) choose_attribute(dialog);
}

}  // namespace

// The description is built on the first call and shared by later ones. This works because its
// functions keep no state of their own: everything being edited lives in the controls of the
// dialog handle they are given.
int32_t run_sort_key_dialog(ui::WindowHandle owner, char* key_list) {
  static const KeyListDialog parts{sort_key_form(), kKeyList, open_dialog, show_entry,    entry_of_fields,
                                   true,            emptied,  entries,     kSortKeysText, kHelpTopic,
                                   other_command};
  return run_key_list_dialog(parts, owner, key_list);
}

}  // namespace filetoolwin
