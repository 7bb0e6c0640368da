// A message handed back instead of queued: routines of the data access
// (resolution, checks, fetches) answer status 1 with one of these, and their
// caller either reports it or drops it, and frees it.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct msg_rec {
  uint16_t number;
  uint16_t insert_count;     // 0-4
  counted_text* inserts[4];  // pool 0
};

// Queues the message: no insert for count 0, one or two text inserts for
// counts 1 and 2. A null record or another count is an internal error.
void svc_report_message(const msg_rec* message);
// Frees the record's inserts (as many as its count says) and the record.
void svc_free_msg_rec(msg_rec* message);

}  // namespace debugengine
