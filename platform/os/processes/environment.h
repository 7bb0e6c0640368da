// The process environment as the run-time reads and writes it: names and
// values in UTF-8. Reads and writes are serialized here, so that a thread
// reading a variable never sees another thread's write half done.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// The run-time's settings are named with a leading "@" (@ZEV_TRACE_FILE),
// which a shell cannot export. Every lookup here finds such a setting under
// its shell spelling as well, the name without its "@", and the "@" form
// wins when both are set.
//
// The shell spelling of `name`: `name` without its leading "@" when the rest
// is a name a shell can export (a letter or "_", then letters, digits and
// "_"); empty for every other name.
std::string_view shell_spelling(std::string_view name);

// The value of `name`, or nothing when it is not set (for a setting, when
// neither spelling is set).
std::optional<std::string> get_environment(std::string_view name);

// Looks up every name of `names` in one pass over the environment and
// calls `visit(context, index, value)` for each one that is set, index
// being its place in `names`. The value is valid only during the call: the
// environment stays locked, so `visit` must not read or write it. For
// callers that read a few variables often (a line of a trace log) without
// copying their values. A setting not set under its own name is looked up
// under its shell spelling. Names past the first kVisitedNamesLimit are not
// looked up.
inline constexpr size_t kVisitedNamesLimit = 64;
using EnvironmentVisitor = void (*)(void* context, size_t index, std::string_view value);
void visit_environment(const std::string_view* names, size_t count, EnvironmentVisitor visit, void* context);

// Sets `name` to `value` (an empty value sets an empty variable). False when
// the system refuses the name: empty, or containing "=" or a NUL byte. A
// value stops at its first NUL byte, as a terminated value would.
bool set_environment(std::string_view name, std::string_view value);

struct EnvironmentVariable {
  std::string name;
  std::string value;
};

// Sets every variable in one step, as set_environment would one after the
// other (a variable already set keeps its place, a later one of the same
// name wins, a value stops at its first NUL byte), in time linear in the
// count of variables and the environment's size: set_environment looks
// through the whole environment at each call. When a name is refused,
// nothing is set and the result is that variable's index; otherwise the
// result is the count of variables.
size_t set_environment_all(const std::vector<EnvironmentVariable>& variables);

}  // namespace platform::os
