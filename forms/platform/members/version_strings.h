// Version strings built into a deliverable: an ELF section ".cobplat_version"
// of name and value texts, each ending in a null ("FileVersion\0" "1.0.0.0\0"
// ...), read from the file without loading it (no code of the file runs).
// The version block the version members hand out is made from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printplatform {

using VersionStrings = std::vector<std::pair<std::string, std::string>>;

// The section's bytes in the bytes of an ELF file (64-bit, little-endian);
// nothing when the file is no such ELF file, is damaged or has no section.
std::optional<std::string_view> version_section(std::string_view elf);
// The section's names and values; a last name without its value is left out.
VersionStrings version_strings(std::string_view section);

// A version block: "CVER", its size, the fixed version record (VS_FIXEDFILEINFO
// from "FileVersion" and "ProductVersion"), the language and code page, then
// the strings as ANSI texts.
std::string version_block(const VersionStrings& strings, uint16_t language, uint16_t code_page);
// A value of a block, as VerQueryValueA finds it: "\" the fixed record,
// "\VarFileInfo\Translation" the language and code page, and
// "\StringFileInfo\<language><code page>\<name>" (hexadecimal, either case)
// a string with its null. Nothing for another path or a damaged block.
std::optional<std::pair<const void*, uint32_t>> version_value(const void* block, std::string_view path);

}  // namespace printplatform
