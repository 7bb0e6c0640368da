// Reading a command dialog's fields into its CommandRequest: file names as
// full paths of at most 1,039 characters, the maximum record length, and
// the backup copy made before edit, extend and load.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/windows/window.h"

namespace filetoolwin {

// The name typed into edit `item` (trimmed, quotes stripped) as a full
// path in `path` (kPathSize bytes). An empty name shows message 1002 with
// `caption_text`; a name whose full path cannot be made or does not fit
// shows 1003 with `caption_text` and the name. With `pattern_retry`, a name
// whose full path cannot be made is tried again followed by "\*.*" first.
// False after a message, with `path` as it was.
bool read_path_field(platform::ui::WindowHandle dialog, uint32_t item, int32_t caption_text, char* path,
                     bool pattern_retry = false);

// The full path of a name, or nothing when it cannot be made within a
// path area; "\" counts as a folder separator.
bool full_path_within(const std::string& name, std::string& full);

// The backup of `path` (the same folder and base name, extension "bak"),
// made with FU0FCPY overwriting an older backup. False after its message
// (1154, 1155, 1159 or the copy's), with nothing to run; `dialog_text` is
// the dialog's caption text for the copy's message.
bool make_backup(const char* path, int32_t dialog_text);
// The backup name of a path.
std::string backup_name(const std::string& path);

}  // namespace filetoolwin
