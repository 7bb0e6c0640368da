// Sorting: records into memory, batches into runs on the work file, runs
// merged in passes and handed out through a final merge; or, when every
// record fits, handed out straight from memory.
#include "sort/collator/sort_engine.h"

#include <algorithm>
#include <cstring>

namespace recordcollator {
SortEngine::SortEngine(SortIoBlock* io, uint32_t record_length, bool keep_order, RecordComparer comparer,
                       uint32_t slot, size_t budget)
    : io_(io),
      comparer_(std::move(comparer)),
      prefix_(comparer_.keys()),
      record_length_(record_length),
      slot_(slot),
      sequence_offset_((record_length + 3) & ~3u),
      keep_order_(keep_order),
      plan_(plan_sort(budget, slot)),
      store_(slot, plan_.run_records),
      tournament_(comparer_),
      output_slot_(slot) {}

SortEngine::Step SortEngine::fail(uint16_t status, uint32_t detail, uint32_t detail2) {
  io_->status = status;
  io_->detail = detail;
  io_->detail2 = detail2;
  return Step::kFailed;
}

SortEngine::Step SortEngine::fail_work_file() {
  const WorkFileFailure& failure = work_file_->failure();
  return fail(failure.status, failure.detail, failure.operation);
}

bool SortEngine::release() {
  store_.release();
  readers_.clear();
  writer_.reset();
  bool closed = !work_file_ || work_file_->close();
  return closed;
}

void SortEngine::fill_slot(uint8_t* slot, uint32_t number) {
  std::memcpy(slot, io_->record_in, record_length_);
  std::memset(slot + record_length_, 0, sequence_offset_ - record_length_);
  if (!keep_order_) return;
  for (int i = 0; i < 4; ++i) slot[sequence_offset_ + i] = static_cast<uint8_t>(number >> (8 * i));
}

SortEngine::Step SortEngine::next() {
  switch (phase_) {
    case Phase::kIntake: return take_record();
    case Phase::kMemoryOutput: return memory_output();
    case Phase::kRunOutput: return run_output();
    case Phase::kCollecting:
    case Phase::kMerging: return merge_step();
  }
  return fail(kStatusWrongState);
}

SortEngine::Step SortEngine::take_record() {
  if (store_.full() && !write_batch()) return fail_work_file();
  uint8_t* slot = store_.next_slot();
  if (slot == nullptr) {
    // Less memory than the budget promised: what is held becomes a run.
    if (store_.size() == 0) return fail(kStatusNoMemory, 12);
    if (!write_batch()) return work_file_ ? fail_work_file() : fail(kStatusNoMemory, 12);
    slot = store_.next_slot();
    if (slot == nullptr) return fail(kStatusNoMemory, 12);
  }
  fill_slot(slot, ++taken_);
  store_.commit(prefix_.of(slot));
  io_->input_count = taken_;
  return Step::kOk;
}

bool SortEngine::start_work_file() {
  work_file_ = std::make_unique<WorkFile>();
  if (!work_file_->create(plan_.block_size)) return false;
  writer_ = std::make_unique<RunWriter>(*work_file_, plan_, slot_);
  if (!writer_->allocate()) return work_file_->fail(kStatusNoMemory, 12, 0);
  return true;
}

bool SortEngine::write_batch() {
  if (!work_file_ && !start_work_file()) return false;
  store_.sort(comparer_);
  // A batch continues the current run when its first record may follow the
  // run's last one: input in order makes a single run.
  if (writer_->in_run() && comparer_.before(store_.record(0), writer_->last_record()) && !end_run()) return false;
  if (!writer_->in_run()) writer_->start_run(head_);
  for (size_t i = 0; i < store_.size(); ++i) {
    if (!writer_->append(store_.record(i))) return false;
  }
  store_.clear();
  return true;
}

bool SortEngine::end_run() {
  RunInfo run;
  if (!writer_->end_run(&run)) return false;
  head_ = run.first_block;
  intake_runs_.push_back(run);
  ++runs_written_;
  return true;
}

SortEngine::Step SortEngine::end_of_input() {
  io_->input_count = taken_;
  if (!work_file_) {
    store_.sort(comparer_);
    phase_ = Phase::kMemoryOutput;
    return Step::kOk;
  }
  if (writer_->in_run() && !end_run()) return fail_work_file();
  // The records still held are the newest run. They stay in memory when the
  // final merge can read every run on the file beside them; else they are
  // written too, and the merges get the whole budget.
  reader_blocks_ = plan_.transfer_blocks;
  if (store_.size() > 0) {
    reader_blocks_ = blocks_beside_store();
    if (reader_blocks_ == 0) {
      if (!write_batch() || !end_run()) return fail_work_file();
      reader_blocks_ = plan_.transfer_blocks;
    }
  }
  if (store_.size() == 0) store_.release();
  // The queue: the runs from the newest to the oldest.
  runs_.assign(intake_runs_.rbegin(), intake_runs_.rend());
  if (store_.size() > 0) {
    store_.sort(comparer_);
    runs_.push_front({0, 0, store_.size(), true, &store_});
  }
  if (!merge_passes()) return fail_work_file();
  phase_ = Phase::kRunOutput;
  return Step::kOk;
}

uint32_t SortEngine::blocks_beside_store() const {
  // Every run has a reader, the one of the records held too.
  size_t readers = intake_runs_.size() + 1;
  if (readers > plan_.final_order) return 0;
  size_t spent = plan_.fixed_bytes + store_.bytes();
  if (plan_.budget <= spent) return 0;
  size_t per_reader = (plan_.budget - spent) / readers;
  if (per_reader < kStreamBytes + plan_.block_size) return 0;
  return static_cast<uint32_t>(std::min<size_t>((per_reader - kStreamBytes) / plan_.block_size, plan_.transfer_blocks));
}

SortEngine::Step SortEngine::hand_out(const uint8_t* record) {
  io_->record_out = record;
  io_->output_count = ++handed_;
  return Step::kOk;
}

SortEngine::Step SortEngine::memory_output() {
  if (output_position_ == store_.size()) return Step::kEnd;
  return hand_out(store_.record(output_position_++));
}

bool SortEngine::open_merge(size_t inputs, FreeBlocks* pool) {
  while (readers_.size() < inputs) {
    auto reader = std::make_unique<RunReader>(*work_file_, plan_, slot_, reader_blocks_);
    if (!reader->allocate()) return work_file_->fail(kStatusNoMemory, 12, 0);
    readers_.push_back(std::move(reader));
  }
  tournament_.reset(static_cast<uint32_t>(inputs));
  for (size_t i = 0; i < inputs; ++i) {
    readers_[i]->use_pool(pool);
    readers_[i]->open(runs_[i]);
    const uint8_t* record = nullptr;
    if (!readers_[i]->next(&record)) return false;
    tournament_.set_leaf(static_cast<uint32_t>(i), record, record ? Tournament::kCurrent : Tournament::kExhausted);
  }
  tournament_.build();
  return true;
}

bool SortEngine::advance(uint32_t leaf) {
  const uint8_t* record = nullptr;
  if (!readers_[leaf]->next(&record)) return false;
  tournament_.set_leaf(leaf, record, record ? Tournament::kCurrent : Tournament::kExhausted);
  tournament_.replay(leaf);
  return true;
}

// Merges the runs at the front of the queue into one at its back until the
// final merge can take them all.
bool SortEngine::merge_passes() {
  FreeBlocks free_blocks;
  writer_->use_pool(&free_blocks);
  while (runs_.size() > plan_.final_order) {
    size_t inputs = std::min<size_t>(runs_.size() - plan_.final_order + 1, plan_.pass_order);
    if (!open_merge(inputs, &free_blocks)) return false;
    writer_->start_run(head_);
    while (tournament_.root().state != Tournament::kExhausted) {
      uint32_t leaf = tournament_.root().leaf;
      if (!writer_->append(tournament_.root().record) || !advance(leaf)) return false;
    }
    RunInfo run;
    if (!writer_->end_run(&run)) return false;
    head_ = run.first_block;
    ++runs_written_;
    runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(inputs));
    runs_.push_back(run);
  }
  blocks_used_ = writer_->blocks_used();
  writer_.reset();  // the final merge writes nothing
  return true;
}

SortEngine::Step SortEngine::run_output() {
  if (!output_started_) {
    output_started_ = true;
    if (!open_merge(runs_.size(), nullptr)) return fail_work_file();
  } else {
    if (!advance(last_leaf_)) return fail_work_file();
    const Tournament::Entry& root = tournament_.root();
    if (root.state != Tournament::kExhausted && comparer_.compare(output_slot_.data(), root.record) == kSecondGoesFirst) {
      return fail(kStatusOutOfOrder);
    }
  }
  const Tournament::Entry& root = tournament_.root();
  if (root.state == Tournament::kExhausted) return Step::kEnd;
  last_leaf_ = root.leaf;
  std::memcpy(output_slot_.data(), root.record, slot_);
  return hand_out(output_slot_.data());
}

}  // namespace recordcollator
