// The process environment as the run-time reads and writes it: names and
// values in UTF-8. Reads and writes are serialized here, so that a thread
// reading a variable never sees another thread's write half done.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The value of `name`, or nothing when it is not set.
std::optional<std::string> get_environment(std::string_view name);

// Sets `name` to `value` (an empty value sets an empty variable). False when
// the system refuses the name: empty, or containing "=" or a NUL byte. A
// value stops at its first NUL byte, as a terminated value would.
bool set_environment(std::string_view name, std::string_view value);

}  // namespace platform::os
