#include "platform/ui/dialogs/dialog_resources.h"

#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resource_table.h"

namespace platform::ui {
namespace {

std::u16string wide(const char* text) {
  if (text == nullptr) return {};
  return platform::os::utf8_to_utf16(text).value_or(u"");
}

std::optional<ControlKind> kind_of(const char* kind) {
  if (kind == nullptr) return std::nullopt;
  if (std::strcmp(kind, "BUTTON") == 0) return ControlKind::kButton;
  if (std::strcmp(kind, "EDIT") == 0) return ControlKind::kEdit;
  if (std::strcmp(kind, "LISTBOX") == 0) return ControlKind::kListBox;
  if (std::strcmp(kind, "LABEL") == 0) return ControlKind::kLabel;
  if (std::strcmp(kind, "RADIOBUTTON") == 0) return ControlKind::kRadioButton;
  if (std::strcmp(kind, "COMBOBOX") == 0) return ControlKind::kComboBox;
  if (std::strcmp(kind, "TAB") == 0) return ControlKind::kTab;
  if (std::strcmp(kind, "PROGRESS") == 0) return ControlKind::kProgressBar;
  return std::nullopt;
}

}  // namespace

std::optional<DialogTemplate> load_dialog(void* library, uint32_t id) {
  if (library == nullptr) return std::nullopt;
  const auto* table =
      static_cast<const COBPLAT_DIALOG_RESOURCE*>(platform::os::find_symbol(library, "cobplat_dialog_table"));
  for (; table != nullptr && table->id != 0; ++table) {
    if (table->id != id) continue;
    DialogTemplate dialog;
    dialog.title = wide(table->title);
    for (const COBPLAT_DIALOG_CONTROL* control = table->controls; control != nullptr && control->kind; ++control) {
      auto kind = kind_of(control->kind);
      if (!kind) continue;  // a kind this layer does not know is left out
      dialog.controls.push_back(ControlTemplate{control->id, *kind, wide(control->text), control->capacity});
    }
    for (const COBPLAT_DIALOG_MENU_ITEM* item = table->menu; item != nullptr && item->popup >= 0; ++item) {
      dialog.menu.push_back(MenuItemTemplate{item->popup, item->command, wide(item->text)});
    }
    return dialog;
  }
  return std::nullopt;
}

}  // namespace platform::ui
