// The call-stack frames of a debuggee thread: one record per active
// invocation of a program with debug information and one per in-program
// call level (a nested program or a range of statements called inside the
// same machine frame). The list runs from the innermost frame outwards and
// hangs in the thread's holder (program_model/threads/thread_table.h, `frm_stack`).
//
// Frames are pool-3 records; they point to program nodes and must not
// outlive them. Machine frames follow the x86-64 frame-pointer chain: the
// caller's frame pointer at the frame address, the return address 8 bytes
// above it; frame addresses and the stack words read are 8 bytes.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {

struct sw_point;

inline constexpr uint8_t kProgramFrame = 1;

// Frame flags.
enum : uint8_t {
  kDirectCaller = 0x01,  // the next program frame is this frame's immediate caller
  kTemporary = 0x02,     // pushed for one stop by the stop-position synchronization
  kHidden = 0x04,        // an in-program call level, no machine frame of its own
  kHandlerMark = 0x08,   // a mark the switch point handler keeps
};

// A code position inside a program: its code section number and offset.
struct code_position {
  int16_t section;
  uint32_t offset;
};

// A position pushed on a frame's own stack.
struct frm_saved {
  frm_saved* next;
  uint8_t state;
  code_position from;
  code_position to;
};

// An item of a frame: a scope the frame is in (newest first).
struct frm_item {
  frm_item* next;
  uint32_t id;      // the first statement number of the scope
  uint32_t offset;
  uint16_t section;
  uint16_t depth;   // the frame's item depth before it + the scope's depth + 1
};

struct frm_frame {
  frm_frame* next;         // outwards, towards the callers
  uint8_t kind;            // kProgramFrame
  uint8_t flags;
  uint8_t state;           // position kind 0-7, 0 none
  uint8_t spare;
  frm_frame* owner;
  prg_node* program;
  uint32_t entry_ordinal;  // an in-program call level: the calling statement's number
  frm_saved* saved_positions;
  uint64_t frame_address;  // the invocation's frame pointer; 0 for frames pushed at a stop
  code_position from;      // the code range of the frame's current position
  code_position to;
  code_position resume;    // the last call point passed
  sw_point* return_point;  // the handler's temporary return point, freed with the frame
  frm_item* item;
};

// The position kind of a statement range kind (0-7); 1 for any other.
uint8_t frm_range_state(uint32_t range_kind);

// ---- the thread's holder ----

void frm_stack_push(frm_stack* holder, frm_frame* frame);
// The frame taken off the list, or null when it is not on it.
frm_frame* frm_stack_unlink(frm_stack* holder, frm_frame* frame);
void frm_stack_push_temporary(frm_stack* holder, frm_frame* frame);
// The head when it is temporary (unlinked), else null.
frm_frame* frm_stack_pop_temporary(frm_stack* holder);
// The exited frame back on the list (11600 already parked, 11601 none),
// and off it again (11602 when an exited frame is set meanwhile).
void frm_stack_park(frm_stack* holder);
void frm_stack_unpark(frm_stack* holder);
// A frame's state and from/to positions kept in the holder (11603 when one
// is kept already) and copied back.
void frm_stack_save(frm_stack* holder, const frm_frame* frame);
void frm_stack_restore(frm_stack* holder, frm_frame* frame);
void frm_stack_set_mark(frm_stack* holder, bool on);
bool frm_stack_marked(const frm_stack* holder);
inline frm_frame* frm_stack_head(const frm_stack* holder) { return static_cast<frm_frame*>(holder->head); }
inline frm_frame* frm_stack_exited(const frm_stack* holder) { return static_cast<frm_frame*>(holder->exited); }
inline void frm_stack_set_head(frm_stack* holder, frm_frame* frame) { holder->head = frame; }
inline void frm_stack_set_exited(frm_stack* holder, frm_frame* frame) { holder->exited = frame; }

// ---- the frame's items ----

frm_item* frm_item_push(frm_frame* frame, const sw_point* entry);
void frm_item_pop(frm_frame* frame, const sw_point* entry);
// 1 when the first item's id occurs again further down.
int frm_item_repeated(const frm_frame* frame);
void frm_item_free_chain(frm_item* item);

}  // namespace debugengine
