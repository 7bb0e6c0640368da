// Statement kinds the source-position searches treat alike.
#pragma once

#include <cstdint>

namespace debugengine {

// Statements that open a stretch of included text, closed by kind 1003.
constexpr bool loc_includes_text(uint16_t kind) {
  return kind == 120 || kind == 250 || kind == 450 || kind == 476 || kind == 478 || kind == 1010;
}
inline constexpr uint16_t kIncludedTextEnd = 1003;

}  // namespace debugengine
