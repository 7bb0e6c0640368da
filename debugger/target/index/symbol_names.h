// The names by which the compiler marks program areas and object files in
// a module's symbol table: "$" + program ID + a suffix that says what the
// symbol's value is, or "$" + an object file name ending in ".OBJ".
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbgtarget {

// Kinds 0-3 are starts (relative to the load base), 4-7 the matching sizes,
// 8 an object file name.
enum : int32_t {
  kSymDataStart = 0, kSymLitStart = 1, kSymCodeStart = 2, kSymBssStart = 3,
  kSymDataSize = 4, kSymLitSize = 5, kSymCodeSize = 6, kSymBssSize = 7,
  kSymObject = 8, kSymKinds = 8, kSymIgnored = -1,
};

struct SymbolName {
  int32_t kind;
  const char* text;   // program ID (kinds 0-7) or object file name (kind 8)
  size_t length;
};

SymbolName classify_symbol(const char* name);

// The section a start or size kind describes (kSect*).
int32_t section_of_kind(int32_t kind);

}  // namespace dbgtarget
