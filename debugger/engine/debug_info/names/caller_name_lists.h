// Name lists copied into the front end's memory for result records: a
// count, a flag word and one NUL-terminated text per entry (null where the
// source entry is empty). The original's 32-bit pointers are native here,
// so the entries begin at the pointer alignment.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The engine's form: counted texts in any pool.
struct text_list {
  uint16_t count;
  uint16_t flags;
  counted_text* entries[1];  // `count` of them
};

// Copies the list and its flag word into pool 5; a null source is an
// internal error.
void svc_copy_name_list(const text_list* source, caller_name_list** copy);
// Copies the entries into pool 5 with flag word 0; a null source leaves
// *copy null.
void svc_copy_str_list(const text_list* source, caller_name_list** copy);

}  // namespace debugengine
