// The edit of a file's resolved name at OPEN: leading spaces, double quotes
// around the file part, the words behind separating commas (the destination
// word, CSET( ) and FONT( )).
#pragma once

#include <cstddef>
#include <cstdint>

namespace presdispatch {

struct NameEdit {
  uint8_t error = 0;            // 0, or error code 15, 16 or 29
  size_t word = 0;              // where the destination word starts; 0 when there is none
  int code_set = -1;            // the CSET( ) digit, -1 without one
  const char* font = nullptr;   // the FONT( ) name (print files), NUL-terminated in place
};

// Edits `name` (NUL-terminated at `length`, which shrinks as the text
// does) in place; separating commas become NULs.
NameEdit edit_resolved_name(char* name, uint32_t& length, bool print_file);

// The run flags' code-set bits for a CSET( ) digit (0 leaves them).
uint8_t code_set_bits(int digit);

}  // namespace presdispatch
