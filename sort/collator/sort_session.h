// Sort sessions: one per rnoxopen, found again through the handle in the
// caller's result block. The table is process-wide and guarded; there is no
// current session, so sessions on different threads never meet. Handles are
// never reused: a result block that outlived its session gets "unknown
// handle". One session must not be used by two threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sort/collator/engine_blocks.h"

namespace recordcollator {

struct SortSession {
  SortIoBlock io{};
  SortMasterBlock master{};
  SortFileBlock file{};
  SortKeyBlock keys{};
  bool opened = false;
  bool input_ended = false;
  bool output_ended = false;
  bool merge = false;
  bool merge_follow_up = false;     // a merge record has been given
  int16_t asked_input = 0;          // the merge input the engine asked for last
  uint32_t open_inputs = 0;         // merge inputs that have not ended
  uint32_t record_length = 0;       // the caller's (largest) record length
  uint32_t highest_key_end = 0;     // largest key offset plus length
  std::vector<uint8_t> variable_record;  // length prefix and record, format "v"

  bool variable() const { return file.variable != 0; }
  int send(uint8_t request) { io.request = request; return engine_request_of(*this); }

 private:
  static int engine_request_of(SortSession& session);
};

inline constexpr size_t kSessionSlots = 100;

// A new session in the first free slot, its handle in `handle`; null when no
// slot is free or memory is short.
SortSession* add_session(uint32_t* handle);
// The live session of `handle`, or null.
SortSession* find_session(uint32_t handle);
void remove_session(uint32_t handle);

}  // namespace recordcollator
