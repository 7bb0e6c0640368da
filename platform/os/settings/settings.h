// The platform layer's own settings. They all begin with "COBPLAT_" and are
// read from the process environment, so tests and users set them the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The value of the process environment variable `name`, if it is set; a
// run-time setting ("@ZEV_...") is also found under its shell spelling, as
// get_environment finds it.
std::optional<std::string> environment_value(const char* name);

// The value of the platform setting COBPLAT_<suffix>, if set.
std::optional<std::string> setting(std::string_view suffix);

// The value of COBPLAT_FAULT, or null when it is not set. Fault points sit
// on paths as hot as a block write or a mutex take, so the look is getenv's
// done by hand: getenv compares every entry that begins with the name's
// first two characters in full, where entries are told apart here by their
// first bytes, about a third less.
const char* fault_list();

// True when COBPLAT_FAULT lists `point` (comma separated). Test suites use it
// to make an operating-system service fail at a named point, including points
// that run while a library attaches, before any test code could interpose.
bool fault_injected(std::string_view point);

// For fault points that fail with a chosen system error: an entry
// "point=N" of COBPLAT_FAULT gives errno N, a bare "point" gives EIO;
// nothing when the point is not listed.
std::optional<int> fault_error(std::string_view point);

}  // namespace platform::os
