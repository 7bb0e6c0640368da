// The scope list of a subcommand call: the program whose names are
// resolved and each program it is nested in, with the invocation found on
// the thread for each, and header bits taken from the compile information
// that steer how values are read and moved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/program_model/frames/frame_record.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Invocation statuses of an entry.
enum : uint16_t {
  kScopeAtStop = 0,        // the invocation found is the program of the stop location
  kScopeMarkedFrame = 2,   // the frame found carries the switch point handler's mark
  kScopeElsewhere = 4,     // an invocation, but the stop location is in another program
  kScopeNotActive = 8,     // no active invocation on the thread (or no thread; the root)
  kScopeNoSuchLevel = 10,  // fewer invocations than the level asked for
};

// Header byte 1 bit 2; header byte 4 bit 0.
inline constexpr uint8_t kScopeInnermostAtStop = 0x04;
inline constexpr uint8_t kScopeLevelMissing = 0x01;

struct scope_entry {
  prg_node* program;
  frm_frame* frame;  // the invocation found, or null
  uint16_t status;
};

struct scope_list {
  // 1: bits 0-1 language kind, bit 2 innermost at stop, bits 3-7 the
  //    subcommand code (set by the analysis);
  // 2: compile information of the outermost program: bit 0 QUOTE is the
  //    quotation mark, bit 1 packed moves keep the source sign, bit 2 zoned
  //    items compare with text as unsigned digits, bits 3-4 passed on,
  //    bits 5-6 national byte order;
  // 3: bit 0 the decimal point is a comma;
  // 4: bit 0 the level asked for does not exist.
  uint8_t header[4];
  uint32_t thread;        // 0: none
  uint32_t level_count;   // the program's nesting level + 1
  scope_entry entries[1]; // innermost first, the unit root last
};
inline constexpr size_t scope_list_size(uint32_t count) {
  return offsetof(scope_list, entries) + count * sizeof(scope_entry);
}

// Builds the list for `program` into the session (work pool 0), for the
// level asked for (`level` may be null) and the thread (0: none): 0 built;
// 1 built, with message 99 (LEVEL for a program that cannot recurse) or
// 100 (no such level) handed back in *message; 100 memory shortage. The
// list stays attached when a message is handed back. A null program is an
// internal error.
int nam_build_scope_list(prg_node* program, const level_rec* level, uint32_t thread, msg_rec** message);
// Frees the session's list and clears its pointer (nothing without one).
void nam_free_scope_list();

}  // namespace debugengine
