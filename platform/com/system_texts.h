// The system's texts for the result codes of COM calls, from a table of our
// own, in English or Japanese (UTF-8).
#pragma once

#include <optional>
#include <string_view>

#include "platform/com/com_objects.h"

namespace platform::com {

enum class TextLanguage { kEnglish, kJapanese };

// Nothing for a result the table does not hold.
std::optional<std::string_view> system_text(Result result, TextLanguage language);

}  // namespace platform::com
