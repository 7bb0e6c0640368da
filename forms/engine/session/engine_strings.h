// The engine library's string table: window class names and the entry
// names of the libraries it binds.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kOverlayLineString = 202;
inline constexpr uint32_t kOverlayRectangleString = 203;

// The text of a string resource; null for a number the table lacks.
const char* engine_string(uint32_t id);

}  // namespace formengine
