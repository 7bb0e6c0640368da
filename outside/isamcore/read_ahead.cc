#include "outside/isamcore/read_ahead.h"

namespace isamcore {

Fault ReadAhead::step(IsamTable& table, const ReadStamp& stamp, int key, const StoredRecord& from, bool forward,
                      StoredRecord* found) {
  bool good = next_ < records_.size() && stamp == stamp_ && key == key_ && forward == forward_ && follows_ == from.id;
  if (!good) {
    // A read in sequence fetches more each time it goes on, up to a limit;
    // any other read starts small again.
    bool going_on = !records_.empty() && next_ == records_.size() && stamp == stamp_ && key == key_ &&
                    forward == forward_ && follows_ == from.id;
    count_ = going_on ? std::min(count_ * 2, kMostCount) : kFirstCount;
    records_.clear();
    next_ = 0;
    Fault fault = table.step_many(key, from, forward, count_, &records_);
    if (fault != Fault::kNone) {
      records_.clear();
      return fault;
    }
    stamp_ = stamp;
    key_ = key;
    forward_ = forward;
  }
  *found = std::move(records_[next_++]);
  follows_ = found->id;
  return Fault::kNone;
}

}  // namespace isamcore
