// The values of the options of a server's section: names matched by their
// beginning, and numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace embsql {

// A value matched against a key's names: the first name that begins with
// the value (case-sensitive) gives its number; no match gives 0.
struct NamedValue {
  std::u16string_view name;
  uint32_t value;
};
struct MatchedValue {
  bool matched = false;
  uint32_t value = 0;
};
MatchedValue match_named_value(std::u16string_view value, const NamedValue* names, size_t count);
// Optional blanks, an optional sign and at most 10 digits; anything else 0.
uint32_t number_value(std::u16string_view value);

}  // namespace embsql
