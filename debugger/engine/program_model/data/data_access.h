// What the data description records use of data access: reading item
// storage in the debuggee, the value of a DEPENDING ON item, and the
// context of the reference being evaluated (a session field data access
// sets around an evaluation and frees).
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

struct frm_frame;

// The context of the reference being evaluated: the program node and the
// frame of its first entry, in which object instance data is addressed.
struct data_access_context {
  prg_node* program;
  const frm_frame* frame;
};

// Sets the session's data-access context to the program and frame of the
// reference being evaluated while none is set, and frees it again when it
// ends: an evaluation inside another keeps the outer one's.
class data_access_scope {
 public:
  data_access_scope(prg_node* program, const frm_frame* frame);
  // The first entry of the session's scope list, when there is one.
  data_access_scope();
  ~data_access_scope();
  data_access_scope(const data_access_scope&) = delete;
  data_access_scope& operator=(const data_access_scope&) = delete;

 private:
  data_access_context context_{};
  bool set_ = false;
};

// Reads `length` bytes of the debuggee at `address` into `buffer`: 0 read,
// 1 the memory cannot be read, 100 no memory. A zero address is internal
// error 15200, another answer of the target 15201.
int nam_read_item(uint64_t address, uint32_t length, prg_node* program, void* buffer);

// The 8-byte little-endian word at `address` (a pointer or return
// address): nam_read_item's answers.
int nam_read_word(uint64_t address, prg_node* program, uint64_t* value);

// The value of the item the record describes, with the subscripts of the
// reference, as an unsigned 32-bit count: 0, 1 not available, 100 no
// memory. Without the session's data-access context: internal error 18475.
int cnv_compare_items(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* value);

}  // namespace debugengine
