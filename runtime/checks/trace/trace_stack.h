// The run unit's trace control block (TRCC) and its stack of traced
// programs and procedures, in TRCP chunks of ten entries.
#pragma once

#include <string_view>

#include "runtime/checks/runchecks.h"

namespace runchecks {

class TraceStack {
 public:
  explicit TraceStack(TRCC_BLOCK* control) : control_(control) {}
  // Makes the run unit's block with its first chunk, stamped with the local
  // date and time; null when storage is short.
  static TRCC_BLOCK* create(RCB* rcb);
  static void destroy(TRCC_BLOCK* control);

  // "TRCC" on the block, "TRCP" on the current chunk (every chunk with
  // `every_chunk`); a damaged one ends the run with 704.
  void check(bool every_chunk) const;
  // False when a new chunk cannot be had (message 705 issued).
  bool push(PROGRAM_CONTROL_AREA* area, uint16_t kind, std::string_view name, uint8_t encoding);
  void pop();
  // The top entry, or null when the stack is empty.
  const TRACE_NEST_ENTRY* top() const;
  // The nearest program entry below the top entry.
  const TRACE_NEST_ENTRY* program_below_top() const;

 private:
  TRCC_BLOCK* control_;
};

inline TRCC_BLOCK* trace_control_of(const RCB* rcb) { return static_cast<TRCC_BLOCK*>(rcb->trace_control); }

}  // namespace runchecks
