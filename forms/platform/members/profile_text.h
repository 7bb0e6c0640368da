// Profile files (the callers' INI files): "[section]" lines, then
// "key=value" lines, names compared in either case, blanks around names and
// values dropped, a value in matching quotes taken without them, lines
// starting with ';', lines without '=' and sections without a name
// ignored. Sections of one name
// count as one; of keys of one name, the first counts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printplatform {

std::vector<std::string> profile_sections(std::string_view text);
// Nothing when the section is not there.
std::optional<std::vector<std::string>> profile_keys(std::string_view text, std::string_view section);
std::optional<std::string> profile_value(std::string_view text, std::string_view section, std::string_view key);

}  // namespace printplatform
