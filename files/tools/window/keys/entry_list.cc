#include "files/tools/window/keys/entry_list.h"

#include <algorithm>

#include "files/tools/window/keys/key_dialogs.h"
#include "platform/ui/dialogs/dialog.h"

namespace filetoolwin {

namespace ui = platform::ui;

void fit_list_extent(ui::WindowHandle dialog, uint32_t list) {
  size_t longest = 0;
  for (const std::u16string& line : ui::list_items(dialog, list)) longest = std::max(longest, line.size());
  int64_t extent = static_cast<int64_t>(longest + 1) * kFixedFontCharWidth;
  ui::send_item_message(dialog, list, ui::kListSetHorizontalExtentMessage,
                        static_cast<uintptr_t>(std::min<int64_t>(extent, kMaxHorizontalExtent)), 0);
}

void fill_list(ui::WindowHandle dialog, uint32_t list, const std::vector<std::u16string>& lines) {
  ui::send_item_message(dialog, list, ui::kListResetContentMessage, 0, 0);
  for (const std::u16string& line : lines) {
    ui::send_item_message(dialog, list, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(line.c_str()));
  }
}

intptr_t list_selection(ui::WindowHandle dialog, uint32_t list) {
  return ui::send_item_message(dialog, list, ui::kListGetSelectionMessage, 0, 0);
}

void select_as_user(ui::WindowHandle dialog, uint32_t list, intptr_t index) {
  ui::send_item_message(dialog, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(index), 0);
  ui::send_message(dialog, ui::kCommandMessage, list | static_cast<uint32_t>(ui::kListSelectionChanged) << 16,
                   reinterpret_cast<intptr_t>(ui::dialog_item(dialog, list)));
}

void append_line(ui::WindowHandle dialog, uint32_t list, const std::u16string& line) {
  intptr_t at =
      ui::send_item_message(dialog, list, ui::kListAddStringMessage, 0, reinterpret_cast<intptr_t>(line.c_str()));
  ui::send_item_message(dialog, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(at), 0);
}

bool replace_selected_line(ui::WindowHandle dialog, uint32_t list, const std::u16string& line) {
  intptr_t selected = list_selection(dialog, list);
  if (selected < 0) return false;
  ui::send_item_message(dialog, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(selected), 0);
  if (line.empty()) return true;
  ui::send_item_message(dialog, list, ui::kListInsertStringMessage, static_cast<uintptr_t>(selected),
                        reinterpret_cast<intptr_t>(line.c_str()));
  ui::send_item_message(dialog, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(selected), 0);
  return true;
}

intptr_t delete_selected_line(ui::WindowHandle dialog, uint32_t list) {
  intptr_t selected = list_selection(dialog, list);
  if (selected < 0) return -1;
  intptr_t left = ui::send_item_message(dialog, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(selected), 0);
  if (left > 0) select_as_user(dialog, list, selected < left ? selected : left - 1);
  return left;
}

bool move_selected_line(ui::WindowHandle dialog, uint32_t list) {
  intptr_t selected = list_selection(dialog, list);
  auto count = static_cast<int32_t>(ui::send_item_message(dialog, list, ui::kListGetCountMessage, 0, 0));
  if (selected < 0 || count <= 0) return false;
  auto position = static_cast<int32_t>(selected);
  if (run_list_position_dialog(dialog, &position, 0, count - 1) != 1) return true;
  std::u16string line = ui::list_items(dialog, list)[static_cast<size_t>(selected)];
  ui::send_item_message(dialog, list, ui::kListDeleteStringMessage, static_cast<uintptr_t>(selected), 0);
  ui::send_item_message(dialog, list, ui::kListInsertStringMessage, static_cast<uintptr_t>(position),
                        reinterpret_cast<intptr_t>(line.c_str()));
  ui::send_item_message(dialog, list, ui::kListSetSelectionMessage, static_cast<uintptr_t>(position), 0);
  return true;
}

}  // namespace filetoolwin
