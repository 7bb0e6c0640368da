// The search of a profile file's bytes for a section's key: sections in
// "[name]" lines, "key = value" lines, ";" comments. The bytes are ANSI text
// (whose double-byte characters are kept whole) or UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace runcore {

struct ProfileSearch {
  std::string_view section;   // in the file's form
  std::string_view key;
  bool section_any_case;      // a-z equal to A-Z
  bool key_any_case;
  bool utf8;                  // else ANSI, with these lead bytes
  const std::array<bool, 256>* lead_bytes;
};

enum class ProfileFind { kFound, kNoSection, kNoKey, kNoValue };

// On kFound, `value` is the key's value without its surrounding blanks (it
// points into `text`).
ProfileFind find_profile_value(std::string_view text, const ProfileSearch& search, std::string_view& value);

}  // namespace runcore
