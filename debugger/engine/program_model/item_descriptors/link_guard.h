// A bound on the links the debug information makes between records (alias
// targets, containing tables, indexed tables, DEPENDING ON objects, length
// items, pointers): a walk along them that goes deeper than any real item
// nests comes from a damaged record linking back to itself and ends the
// call with an internal error instead of looping.
#pragma once

#include <cstdint>

namespace debugengine {

inline constexpr int kMostLinks = 64;

class link_guard {
 public:
  // Counts one more link; past kMostLinks internal error `code`.
  explicit link_guard(uint16_t code);
  ~link_guard();
  link_guard(const link_guard&) = delete;
  link_guard& operator=(const link_guard&) = delete;
};

}  // namespace debugengine
