// The values the runtime's options with a fixed set of words take, so that
// a value in the initialization file that no reader compares equal (a typo,
// "yes" for "YES": values compare exactly) is reported instead of quietly
// leaving the option at its default.
#pragma once

#include <string_view>

namespace runcore {

// False when `key` is an option with a fixed set of values (or a number)
// and `value` is none of them; true for every other key.
bool option_value_taken(std::string_view key, std::string_view value);

}  // namespace runcore
