// What the index key and sort key dialogs share: a list of entries edited
// through fields, with Add, Update, Move and Delete, OK writing the key list
// back and Cancel leaving it as it was. Each dialog supplies its form and
// the parts in which it differs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {

inline constexpr uint32_t kAddButton = 1421;
inline constexpr uint32_t kUpdateButton = 1423;
inline constexpr uint32_t kMoveButton = 1831;
inline constexpr uint32_t kDeleteButton = 1422;
inline constexpr uint32_t kHelpButton = 3201;

struct KeyListDialog {
  platform::ui::DialogTemplate form;
  uint32_t list;
  // Fills the dialog from the key list when it opens.
  void (*open)(platform::ui::WindowHandle dialog, const char* key_list);
  // Shows the entry the user selected in the fields.
  void (*show_selected)(platform::ui::WindowHandle dialog);
  // The entry the fields describe; empty when they describe none.
  std::u16string (*entry_of_fields)(platform::ui::WindowHandle dialog);
  // Whether fields that describe no entry beep on Add and Update.
  bool beeps_when_incomplete;
  // After Delete removed the last entry.
  void (*emptied)(platform::ui::WindowHandle dialog);
  // OK: the entries to write, or false after the message that keeps the
  // dialog open.
  bool (*entries)(platform::ui::WindowHandle dialog, std::vector<std::string>& entries);
  // Caption text of message 1003 when the entries do not fit the area.
  int32_t overflow_text;
  // The topic of the help file that Help (and F1) shows.
  uint32_t help_topic;
  // Any other command of the dialog (null: none).
  void (*other_command)(platform::ui::WindowHandle dialog, uint32_t id, uint16_t notification);
};

// Appends the buttons both dialogs have (Add, Update, Move, Delete, OK,
// Cancel, Help); the templates differ only in the mnemonics of the first two.
void add_list_buttons(platform::ui::DialogTemplate& form, std::u16string add, std::u16string update);

// 1 for OK (the key list rewritten), else 0. The buttons' captions are
// replaced by their caption texts before `open` runs.
int32_t run_key_list_dialog(const KeyListDialog& dialog, platform::ui::WindowHandle owner, char* key_list);

}  // namespace filetoolwin
