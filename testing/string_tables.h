// The tables of a resource library as a test reads them: its strings by
// number, its dialogs with their controls and menus, and the places
// ("%0" to "%9") a text takes.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resource_table.h"

namespace testing_support {

inline std::map<uint32_t, std::string> string_table(platform::os::LibraryHandle library) {
  std::map<uint32_t, std::string> texts;
  auto* row = static_cast<const COBPLAT_TEXT_RESOURCE*>(platform::os::find_symbol(library, "cobplat_string_table"));
  for (; row != nullptr && row->text != nullptr; ++row) texts.emplace(row->id, row->text);
  return texts;
}

// A dialog's shape: its controls (id and kind) and its menu commands (popup
// and command), in order.
struct DialogShape {
  std::vector<std::pair<uint32_t, std::string>> controls;
  std::vector<std::pair<int32_t, uint32_t>> menu;
  bool operator==(const DialogShape&) const = default;
};

inline std::map<uint32_t, DialogShape> dialog_shapes(platform::os::LibraryHandle library) {
  std::map<uint32_t, DialogShape> dialogs;
  auto* row =
      static_cast<const COBPLAT_DIALOG_RESOURCE*>(platform::os::find_symbol(library, "cobplat_dialog_table"));
  for (; row != nullptr && row->id != 0; ++row) {
    DialogShape& shape = dialogs[row->id];
    for (auto* control = row->controls; control && control->kind; ++control) {
      shape.controls.emplace_back(control->id, control->kind);
    }
    for (auto* item = row->menu; item && item->popup >= 0; ++item) shape.menu.emplace_back(item->popup, item->command);
  }
  return dialogs;
}

// The single-digit places a text refers to; "%" before anything else is
// not a place.
inline std::set<int> digit_places(const std::string& text) {
  std::set<int> found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && text[i + 1] >= '0' && text[i + 1] <= '9') found.insert(text[++i] - '0');
  }
  return found;
}

}  // namespace testing_support
