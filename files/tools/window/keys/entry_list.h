// What the key list dialogs do alike with their list box of entries:
// fitting its horizontal extent, selecting as a user would, moving an
// entry through the list-position dialog and removing the selected one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// The average character width of the system's fixed font, in pixels, and
// the widest horizontal extent a list box takes.
inline constexpr int32_t kFixedFontCharWidth = 8;
inline constexpr int32_t kMaxHorizontalExtent = 32767;

// Sets the list's horizontal extent to (longest line + 1) characters.
void fit_list_extent(platform::ui::WindowHandle dialog, uint32_t list);

void fill_list(platform::ui::WindowHandle dialog, uint32_t list, const std::vector<std::u16string>& lines);

// The selected line, or -1.
intptr_t list_selection(platform::ui::WindowHandle dialog, uint32_t list);

// Selects the line and tells the dialog, as the user's click would.
void select_as_user(platform::ui::WindowHandle dialog, uint32_t list, intptr_t index);

// Appends a line and selects it.
void append_line(platform::ui::WindowHandle dialog, uint32_t list, const std::u16string& line);

// Removes the selected line and, unless `line` is empty, puts it in the same
// place, selected. False, with nothing changed, when no line is selected.
bool replace_selected_line(platform::ui::WindowHandle dialog, uint32_t list, const std::u16string& line);

// Removes the selected line and selects, as the user would, the line now in
// its place (or the last). The lines left, or -1 when none was selected.
intptr_t delete_selected_line(platform::ui::WindowHandle dialog, uint32_t list);

// Asks the list-position dialog for a new place of the selected line and
// moves it there, selected (a cancelled dialog moves nothing). False, with
// nothing asked, when no line is selected.
bool move_selected_line(platform::ui::WindowHandle dialog, uint32_t list);

}  // namespace filetoolwin
