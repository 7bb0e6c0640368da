// The search of a profile file's bytes for a section's key: sections in
// "[name]" lines, "key = value" lines, ";" comments. The bytes are ANSI text
// (whose double-byte characters are kept whole) or UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

struct ProfileSearch {
  std::string_view section;   // in the file's form
  std::string_view key;
  bool section_any_case;      // a-z equal to A-Z
  bool key_any_case;
  bool utf8;                  // else ANSI, with these lead bytes
  const std::array<bool, 256>* lead_bytes;
};

// The lead bytes of ANSI files: the PCB's table once the runtime has built
// it, else the code page's own.
std::array<bool, 256> profile_lead_bytes(const PCB* pcb);

enum class ProfileFind { kFound, kNoSection, kNoKey, kNoValue };

// On kFound, `value` is the key's value without its surrounding blanks (it
// points into `text`).
ProfileFind find_profile_value(std::string_view text, const ProfileSearch& search, std::string_view& value);

// Every key line of one part of the file, in order: the lines before the
// first header (`global_lines`), or those of the first section named
// `search.section`. A "[" inside a key line is data; a line without "=",
// or with nothing before it, is skipped and handed to `skipped` when one is
// given (its text without the line end). Keys, values and skipped lines
// point into `text`.
using ProfileLineVisitor = std::function<void(std::string_view key, std::string_view value)>;
using SkippedLineVisitor = std::function<void(std::string_view line)>;
void for_each_profile_line(std::string_view text, const ProfileSearch& search, bool global_lines,
                           const ProfileLineVisitor& visit, const SkippedLineVisitor& skipped = nullptr);

}  // namespace runcore
