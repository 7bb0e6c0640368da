// The small dialogs that edit key lists and choose keys, opened by the
// command dialogs, the record window and the print command. Each answers 1
// for OK and 0 for Cancel (or when the dialog could not be shown).
#pragma once

#include <cstdint>

#include "files/tools/filetools.h"
#include "platform/ui/windows/window.h"

namespace filetoolwin {

// A key list: NUL-terminated texts ended by an empty text, in an area of
// kKeyListSize bytes.
inline constexpr uint32_t kKeyListSize = 4096;

// The load command's index keys: the primary key, then the alternate keys.
int32_t run_index_key_dialog(platform::ui::WindowHandle owner, char* key_list);

// The sort command's keys ("attribute,position,length,order").
int32_t run_sort_key_dialog(platform::ui::WindowHandle owner, char* key_list);

// A new place for a list entry, between `lowest` and `highest`; `position`
// holds the current place and takes the chosen one.
int32_t run_list_position_dialog(platform::ui::WindowHandle owner, int32_t* position, int32_t lowest,
                                 int32_t highest);

// The key of reference of an indexed file, among the keys of `file`'s key
// component table; `key_number` holds the current key and takes the chosen one.
int32_t run_key_choice_dialog(platform::ui::WindowHandle owner, UtilityFileBlock* file, int32_t* key_number);

}  // namespace filetoolwin
