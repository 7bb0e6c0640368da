// Caption texts of the utility's caption library and numbered messages,
// as the record window and the dump print use them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/tools/filetools.h"

namespace filetoolwin {

// Caption text `id`; empty when the library lacks it.
std::string caption_text(int32_t id);

// A text of the system code page as the window layer shows it.
std::u16string window_text(const std::string& text);
// Caption text `id` for the window layer, or `fallback` when the library
// lacks it.
std::u16string window_caption(int32_t id, std::u16string_view fallback = {});

// Message `id` with one caption text as its insert, in the context's
// routing; the button pressed.
int32_t show_message_with_caption(UtilityContext* context, int32_t message, int32_t caption);

}  // namespace filetoolwin
