// Finding a request's internal area from its work area without trusting
// what the work area says: the heap and the address must be ones this
// library handed out and still holds.
#pragma once

#include <cstdint>

#include "web/websub.h"

namespace websub {

// The internal area hung on the work area, whatever WBSUB_AREA_STATE says;
// null when there is none or the work area names memory the library did
// not hand out (a damaged or stale work area). The heap and address are
// looked up once and the answer kept for the thread: it stands while the
// work area names the same heap and address and no library heap or block
// has been given back since (library_blocks_generation), so the entries
// a program calls in a loop do not look them up at every trace line.
WBSUB_INTERNAL_AREA* attached_area(const WBSUB_WORK_AREA* work);

// One exported entry's call on a thread. Once a line of the entry found no
// trace file option, its later lines are dropped without reading the
// options again; the next entry reads them anew, so a request without a
// log file still caches nothing. Scopes nest (an entry that runs another).
class EntryScope {
 public:
  explicit EntryScope(const WBSUB_WORK_AREA* work);
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  friend class EntryTraceFile;
  const WBSUB_WORK_AREA* work_;
  EntryScope* outer_;
  bool no_trace_file_ = false;
};

// What the running entry of a work area knows of the trace file option
// (nothing when no entry of that work area runs on this thread).
class EntryTraceFile {
 public:
  explicit EntryTraceFile(const WBSUB_WORK_AREA* work);
  // Whether a line of the entry found no file option.
  bool found_none() const { return scope_ != nullptr && scope_->no_trace_file_; }
  // Records that a line found none.
  void note_none() {
    if (scope_ != nullptr) scope_->no_trace_file_ = true;
  }

 private:
  EntryScope* scope_;
};

// The internal area when the request may use it (WBSUB_AREA_STATE "1").
WBSUB_INTERNAL_AREA* usable_area(const WBSUB_WORK_AREA* work);

// The binding's ID_HEADER: its tag blank-padded to 24 bytes.
void fill_binding_tag(char (&tag)[24]);

}  // namespace websub
