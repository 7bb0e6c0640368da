// The index key dialog of the load command: the primary key in an edit box,
// the alternate keys in a list edited through a second edit box.
#include <string>
#include <vector>

#include "files/tools/window/keys/entry_list.h"
#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/key_list_area.h"
#include "files/tools/window/keys/key_list_dialog.h"
#include "files/tools/window/keys/numbered_texts.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

enum : uint32_t {
  kPrimaryGroup = 73,
  kPrimaryEdit = 1801,
  kAlternateGroup = 74,
  kAlternateEdit = 1811,
  kListLabel = 330,
  kAlternateList = 1812,
};
constexpr int32_t kEmptyFieldMessage = 1002;
constexpr int32_t kPrimaryKeyText = 297;
constexpr int32_t kAlternateKeysText = 74;
constexpr uint32_t kHelpTopic = 20;

ui::DialogTemplate index_key_form() {
  ui::DialogTemplate form;
  form.title = u"索引キー指定";
  form.controls = {
      {kPrimaryGroup, ui::ControlKind::kLabel, u"主ｷｰ情報(&P) :"},
      {kPrimaryEdit, ui::ControlKind::kEdit, u""},
      {kAlternateGroup, ui::ControlKind::kLabel, u"副ｷｰ情報(&A) :"},
      {kAlternateEdit, ui::ControlKind::kEdit, u""},
      {kListLabel, ui::ControlKind::kLabel, u"一覧(&L) :"},
      {kAlternateList, ui::ControlKind::kListBox, u""},
  };
  add_list_buttons(form, u"追加(&S)", u"更新(U)");
  return form;
}

// The first text is the primary key, the others the alternate keys.
void open_dialog(ui::WindowHandle dialog, const char* key_list) {
  apply_captions(dialog, {{0, 72},
                          {kPrimaryGroup, 73},
                          {kAlternateGroup, 74},
                          {kListLabel, 330}});

  ui::send_item_message(dialog, kPrimaryEdit, ui::kEditLimitTextMessage, kKeyListSize, 0);
  ui::send_item_message(dialog, kAlternateEdit, ui::kEditLimitTextMessage, kKeyListSize, 0);
  std::vector<std::string> entries = read_key_list(key_list);
  std::vector<std::u16string> alternates;
  for (size_t i = 1; i < entries.size(); ++i) alternates.push_back(wide_text(entries[i]));
  ui::set_item_text(dialog, kPrimaryEdit, entries.empty() ? u"" : wide_text(entries.front()));
  fill_list(dialog, kAlternateList, alternates);
  ui::set_item_text(dialog, kAlternateEdit, u"");
  fit_list_extent(dialog, kAlternateList);
  ui::set_focus(ui::dialog_item(dialog, kPrimaryEdit));
}

void show_selected(ui::WindowHandle dialog) {
  intptr_t selected = list_selection(dialog, kAlternateList);
  ui::set_item_text(dialog, kAlternateEdit, ui::list_items(dialog, kAlternateList)[static_cast<size_t>(selected)]);
}

std::u16string entry_of_fields(ui::WindowHandle dialog) { return ui::item_text(dialog, kAlternateEdit); }

void emptied(ui::WindowHandle dialog) { ui::set_item_text(dialog, kAlternateEdit, u""); }

// The primary key, which must be given, and the alternate keys in list order.
bool entries(ui::WindowHandle dialog, std::vector<std::string>& keys) {
  std::u16string primary = ui::item_text(dialog, kPrimaryEdit);
  if (primary.empty()) {
    show_message(kEmptyFieldMessage, kMessageOk, {caption_ansi(kPrimaryKeyText)});
    return false;
  }
  keys.push_back(ansi_text(primary));
  for (const std::u16string& line : ui::list_items(dialog, kAlternateList)) keys.push_back(ansi_text(line));
  return true;
}

}  // namespace

int32_t run_index_key_dialog(ui::WindowHandle owner, char* key_list) {
  static const KeyListDialog parts{index_key_form(), kAlternateList, open_dialog, show_selected, entry_of_fields,
                                   false,            emptied,        entries,     kAlternateKeysText, kHelpTopic,
                                   nullptr};
  return run_key_list_dialog(parts, owner, key_list);
}

}  // namespace filetoolwin
