// Caption texts of the utility's caption library and numbered messages,
// as the record window and the dump print use them.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/filetools.h"

namespace filetoolwin {

// Caption text `id`; empty when the library lacks it.
std::string caption_text(int32_t id);

// Message `id` with one caption text as its insert, in the context's
// routing; the button pressed.
int32_t show_message_with_caption(UtilityContext* context, int32_t message, int32_t caption);

}  // namespace filetoolwin
