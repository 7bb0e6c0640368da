// The checks that WRITE, REWRITE and DELETE of an indexed driver over a
// loaded access method make themselves before they call it: ascending
// prime keys in sequential output and on OPEN EXTEND, the READ before a
// REWRITE or DELETE and an unchanged prime key where the access mode needs
// them. A driver's update operation derives from it (CRTP) and supplies
// `work` (its FWA: `header`, `last_written_key`), `file`, `refuse`,
// `too_long`, `too_short`, `duplicates`, `reversed`, `key_value` and
// `prime_key_changed`.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/file_work_area.h"

namespace recdrivers {

// The longest prime key the checks compare (on the stack).
inline constexpr uint32_t kLongestCheckedKey = 256;

template <typename Operation>
struct KeyedUpdateChecks {
  bool after_read() const { return self().work->header.previous_operation == 'R'; }
  // Where the prime key admits duplicates or the file is read backwards,
  // REWRITE and DELETE by key need the record just read, its key unchanged.
  int32_t read_checks_refused() const {
    const Operation& op = self();
    if (!op.duplicates() && !op.reversed()) return 0;
    if (!after_read()) return op.refuse(31, "NO-READ   ");
    if (op.prime_key_changed()) return op.refuse(15, "*KEY-CHG* ");
    return 0;
  }
  // The record just read, its prime key unchanged, in dynamic access.
  bool current_record() const {
    constexpr uint8_t kDynamic = 3;
    return after_read() && !self().prime_key_changed() && self().file->description->access_mode == kDynamic;
  }
  // The ascending order of sequential output: a prime key that admits no
  // duplicates must be above the last one written, one that admits them
  // must not be below it (the last one is zero bytes after OPEN).
  bool out_of_order() const {
    uint8_t now[kLongestCheckedKey];
    uint32_t length = self().key_value(0, now);
    int order = std::memcmp(now, self().work->last_written_key, length);
    return order < 0 || (order == 0 && !self().duplicates());
  }
  // The checks of WRITE in sequential access and on OPEN EXTEND, in order.
  int32_t sequence_refused() const {
    const Operation& op = self();
    if (op.work->header.state_flags & FWA_NO_SPACE) return op.refuse(44, "*BOUNDARY*");
    if (op.too_long() != 0) return -1;
    if (out_of_order()) return op.refuse(16, "*NO ASEND*");
    return op.too_short();
  }

 private:
  const Operation& self() const { return static_cast<const Operation&>(*this); }
};

}  // namespace recdrivers
