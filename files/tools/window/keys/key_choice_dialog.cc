// The key choice dialog: one line per key of an indexed file, built from
// the key component table of its file block, for the user to pick the key
// of reference.
#include <algorithm>
#include <string>
#include <vector>

#include "files/tools/window/keys/entry_list.h"
#include "files/tools/window/keys/key_dialogs.h"
#include "files/tools/window/keys/numbered_texts.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kKeyLabel = 125;
constexpr uint32_t kKeyList = 1812;

struct KeyChoice {
  const UtilityFileBlock* file;
  int32_t key_number;
};

// " (offset,length/offset,length,N)" per key, "D" in front when any of its
// components allows duplicates.
std::vector<std::string> key_lines(const UtilityFileBlock& file) {
  std::vector<std::string> lines;
  std::string line;
  bool duplicates = false;
  uint32_t parts = std::min<uint32_t>(file.keyPartCount, kMaxKeyParts);
  for (uint32_t i = 0; i < parts; ++i) {
    const UtilityKeyPart& part = file.keyParts[i];
    line += line.empty() ? "(" : "/";
    line += std::to_string(part.offsetLow | part.offsetHigh << 8) + "," + std::to_string(part.length);
    if (part.flags & kPartNational) line += ",N";
    duplicates = duplicates || (part.flags & kPartDuplicates) != 0;
    if ((part.flags & kPartContinues) == 0 || i + 1 == parts) {
      lines.push_back((duplicates ? "D" : " ") + line + ")");
      line.clear();
      duplicates = false;
    }
  }
  return lines;
}

intptr_t key_choice_procedure(ui::WindowHandle dialog, uint32_t message, uintptr_t first, intptr_t second) {
  static KeyChoice* choice = nullptr;  // the dialog is modal: one at a time
  if (message == ui::kInitDialogMessage) {
    choice = reinterpret_cast<KeyChoice*>(second);
    apply_captions(dialog, {{0, 124}, {kKeyLabel, 125}, {ui::kOkCommand, 50}, {ui::kCancelCommand, 51}});
    std::vector<std::u16string> lines;
    for (const std::string& line : key_lines(*choice->file)) lines.push_back(wide_text(line));
    fill_list(dialog, kKeyList, lines);
    ui::send_item_message(dialog, kKeyList, ui::kListSetSelectionMessage, static_cast<uintptr_t>(choice->key_number),
                          0);
    ui::set_focus(ui::dialog_item(dialog, kKeyList));
    return 0;
  }
  if (message != ui::kCommandMessage) return 0;
  uint32_t id = first & 0xFFFF;
  if (id == ui::kOkCommand) {
    intptr_t selected = list_selection(dialog, kKeyList);
    if (selected >= 0) choice->key_number = static_cast<int32_t>(selected);
    ui::end_dialog(dialog, 1);
  } else if (id == ui::kCancelCommand) {
    ui::end_dialog(dialog, 0);
  }
  return 1;
}

}  // namespace

int32_t run_key_choice_dialog(ui::WindowHandle owner, UtilityFileBlock* file, int32_t* key_number) {
  if (file == nullptr || key_number == nullptr) return 0;
  ui::DialogTemplate form;
  form.title = u"索引キー選択";
  form.controls = {
      {kKeyLabel, ui::ControlKind::kLabel, u"ｷｰ情報(K) :"},
      {kKeyList, ui::ControlKind::kListBox, u""},
      {ui::kOkCommand, ui::ControlKind::kButton, u"OK"},
      {ui::kCancelCommand, ui::ControlKind::kButton, u"ｷｬﾝｾﾙ"},
  };
  KeyChoice choice{file, *key_number};
  if (ui::dialog_box(form, key_choice_procedure, owner, reinterpret_cast<intptr_t>(&choice)) != 1) return 0;
  *key_number = choice.key_number;
  return 1;
}

}  // namespace filetoolwin
