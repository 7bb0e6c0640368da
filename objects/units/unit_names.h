// Names in the records of units: copied behind their information blocks,
// hashed as the work-area service reads a precomputed hash, and the fault of
// a class definition that no record can hold.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace object_units {

// The name's characters, not terminated (the blocks carry the length).
inline void copy_name(char* room, const std::string& name) { std::memcpy(room, name.data(), name.size()); }

// The ELF hash of the name's bytes, which the work-area service takes for
// the bucket of format level 70 units.
inline uint32_t name_hash(const std::string& name) {
  uint32_t h = 0;
  for (unsigned char c : name) {
    h = (h << 4) + c;
    uint32_t top = h & 0xF0000000u;
    if (top != 0) h ^= top >> 24;
    h &= ~top;
  }
  return h;
}

// A class definition is part of the program: one that its records cannot
// hold is a fault of the build, reported once and fatal.
[[noreturn]] inline void definition_fault(const std::string& what) {
  std::fprintf(stderr, "class definition fault: %s\n", what.c_str());
  std::abort();
}

}  // namespace object_units
