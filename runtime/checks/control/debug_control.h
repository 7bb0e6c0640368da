// The run unit's debugging control block (DBGC) and its stack of active
// programs, kept in DBGP chunks of ten entries.
#pragma once

#include "runtime/checks/runchecks.h"

namespace runchecks {

// The DBGC block, its first chunk and its work record, allocated together.
struct DEBUG_CONTROL_ALLOCATION {
  DBGC_BLOCK control;
  DBGP_CHUNK first_chunk;
  DEBUG_WORK_RECORD work;
};

class DebugStack {
 public:
  explicit DebugStack(DBGC_BLOCK* control) : control_(control) {}
  // Makes the run unit's block; null when storage is short.
  static DBGC_BLOCK* create(RCB* rcb);
  // Frees every chunk after the first, then the block.
  static void destroy(DBGC_BLOCK* control);

  // "DBGC" on the block and "DBGP"/"EDBG" on the current chunk (all chunks
  // with `every_chunk`); a damaged one ends the run with 704.
  void check(bool every_chunk) const;
  // Pushes the program (request code 0) or a copy of the top entry carrying
  // `argument` (request code 16). False when a new chunk cannot be had.
  bool push(int32_t code, PROGRAM_CONTROL_AREA* area, uint16_t argument);
  void pop();
  bool empty() const;

 private:
  void check_chunk(const DBGP_CHUNK* chunk) const;
  DBGC_BLOCK* control_;
};

// The DBGC of a run unit, or null.
inline DBGC_BLOCK* debug_control_of(const RCB* rcb) { return static_cast<DBGC_BLOCK*>(rcb->debugging_control); }

}  // namespace runchecks
