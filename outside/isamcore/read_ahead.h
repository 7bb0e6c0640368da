// Records that follow the current one, fetched together while a file is
// read in sequence, and handed out one by one while nothing has changed: no
// connection committed a change (the store's generation) and the open made
// none itself. A read that does not go on from the record handed out last
// fetches again.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/isamcore/isam_table.h"

namespace isamcore {

// What an open reads as of one call: the store's generation and the count of
// the open's own changes. Both libraries over the core keep one per open.
struct ReadStamp {
  uint64_t generation = 0;
  uint64_t changes = 0;
  // Before each call: what the connection reads from now on (the store keeps
  // its read transaction while no connection committed anything).
  void begin_call(SqlStore& store) { generation = store.refresh_snapshot(); }
  // Before each change the open makes.
  void changing() { ++changes; }
  bool operator==(const ReadStamp&) const = default;
};

class ReadAhead {
 public:
  // The record after (or before) `from` on `key`: from the records fetched
  // before when they are still good, else from the table.
  Fault step(IsamTable& table, const ReadStamp& stamp, int key, const StoredRecord& from, bool forward,
             StoredRecord* found);
  void clear() { records_.clear(); }

 private:
  // One record at first (a connection that cannot keep a snapshot always
  // fetches one), twice as many each time a read goes on.
  static constexpr int64_t kFirstCount = 1, kMostCount = 256;
  std::vector<StoredRecord> records_;
  size_t next_ = 0;
  int64_t follows_ = 0;  // the id of the record records_[next_] follows
  int64_t count_ = kFirstCount;
  ReadStamp stamp_;
  int key_ = 0;
  bool forward_ = true;
};

}  // namespace isamcore
