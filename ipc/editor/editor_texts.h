// The editor's texts come from the outside message library ipcmsgen, loaded
// by name; a text that is missing ends the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/libraries/dynamic_library.h"

namespace ipceditor {

inline constexpr std::string_view kMessageLibrary = "ipcmsgen";
inline constexpr uint32_t kFilterText = 13;
inline constexpr uint32_t kTitleText = 12;
inline constexpr uint32_t kOpenTitleText = 100;

// The library, or null after the "DLL Loading Error" box was shown.
platform::os::LibraryHandle load_message_library(std::string_view name = kMessageLibrary);

// A text cut to its area: 59 bytes for the filter text, 29 for the others
// (never in the middle of a UTF-8 character). Nothing when it is missing.
std::optional<std::u16string> editor_text(platform::os::LibraryHandle library, uint32_t id);

}  // namespace ipceditor
