// The platform layer's own settings. They all begin with "COBPLAT_" and are
// read from the process environment, so tests and users set them the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The value of the process environment variable `name`, if it is set.
std::optional<std::string> environment_value(const char* name);

// The value of the platform setting COBPLAT_<suffix>, if set.
std::optional<std::string> setting(std::string_view suffix);

// True when COBPLAT_FAULT lists `point` (comma separated). Test suites use it
// to make an operating-system service fail at a named point, including points
// that run while a library attaches, before any test code could interpose.
bool fault_injected(std::string_view point);

// For fault points that fail with a chosen system error: an entry
// "point=N" of COBPLAT_FAULT gives errno N, a bare "point" gives EIO;
// nothing when the point is not listed.
std::optional<int> fault_error(std::string_view point);

}  // namespace platform::os
