// The line shapes of the printer logs: each a label and a tab, then the
// value and a newline.
#pragma once

#include <cstdint>
#include <string>

#include "forms/platform/journal/journal_internal.h"

namespace printjournal {

struct BitName {
  uint32_t bit;
  const char* name;
};

// label, tab, the text in double quotes cut to `limit` characters; a null
// text gives the label, a tab and the newline alone.
inline std::string quoted_line(const char* label, const char* text, int limit) {
  if (text == nullptr) return std::string(label) + "\t\n";
  return formatted("%s\t\"%.*s\"\n", label, limit, text);
}

// The label, then the name of each set bit followed by a tab, in the
// order given; `none` (when not null) names the value 0.
template <size_t N>
std::string flag_line(const char* label, uint32_t value, const BitName (&names)[N], const char* none = nullptr) {
  std::string line = std::string(label) + '\t';
  if (value == 0 && none != nullptr) line += std::string(none) + '\t';
  for (const BitName& name : names)
    if ((value & name.bit) != 0) line += std::string(name.name) + '\t';
  return line + '\n';
}

// The label, then the name of the one listed value that equals `value`
// followed by a tab (nothing when none does).
template <size_t N>
std::string value_line(const char* label, uint32_t value, const BitName (&names)[N]) {
  std::string line = std::string(label) + '\t';
  for (const BitName& name : names)
    if (value == name.bit) return line + name.name + "\t\n";
  return line + '\n';
}

}  // namespace printjournal
