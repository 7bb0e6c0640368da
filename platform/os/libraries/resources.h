// Resource libraries: libraries that hold only texts (strings by number and
// message texts by number), loaded by name like any library; their tables
// are laid out in resource_table.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resource_table.h"

namespace platform::os {

// Nothing when the library has no such text.
std::optional<std::string> load_string(LibraryHandle library, uint32_t id);
std::optional<std::string> load_message_text(LibraryHandle library, uint32_t id);
// Whether the module (a library, or the program's main module handle) holds
// an icon of that name (its exported cobplat_icon_table).
bool has_icon(LibraryHandle module, const std::string& name);
// The first word of the named data resource; nothing when there is none.
std::optional<uint32_t> load_data_word(LibraryHandle library, std::string_view name);

// The library's product version text (COBPLAT_PRODUCT_VERSION); nothing
// when it has none.
std::optional<std::string> load_product_version(LibraryHandle library);

}  // namespace platform::os
