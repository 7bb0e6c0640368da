/*
 * Writes sorted runs to the work file and reads them back record by record. A writer needs
 * allocate(), then start_run(), append() for the records and end_run(), which fills the RunInfo
 * that a reader's open() takes. Both move blocks through a buffer of their own. A reader with a
 * pool adds the numbers of the blocks it has read, and a writer with a pool uses those up before
 * it takes new ones.
 */
#include "sort/collator/run_streams.h"

#include <cstring>
#include <new>

#include "sort/collator/engine_blocks.h"
#include "sort/collator/record_store.h"
#include "sort/collator/run_block.h"

namespace recordcollator {
namespace {

uint8_t* new_buffer(const SortPlan& plan, uint32_t blocks) {
  return new (std::nothrow) uint8_t[size_t{blocks} * plan.block_size];
}

}  // namespace

RunWriter::RunWriter(WorkFile& file, const SortPlan& plan, uint32_t slot)
    : file_(file), plan_(plan), slot_(slot), numbers_(plan.transfer_blocks) {}

bool RunWriter::allocate() {
  buffer_.reset(new_buffer(plan_, plan_.transfer_blocks));
  return buffer_ != nullptr;
}

uint32_t RunWriter::take_block() {
  if (pool_ != nullptr && !pool_->empty()) {
    uint32_t number = pool_->back();
    pool_->pop_back();
    return number;
  }
  return next_unused_++;
}

// A run needs at least one record, since load_block() rejects a block whose count is 0.
void RunWriter::start_run(uint32_t run_link) {
  index_ = in_block_ = 0;
  numbers_[0] = take_block();
  run_ = RunInfo{numbers_[0], 0, 0, true, nullptr};
  run_link_ = run_link;
  run_blocks_ = 1;
  run_records_ = 0;
  in_run_ = true;
}

void RunWriter::finish_block(uint32_t next_block) {
  uint32_t number = numbers_[index_];
  encode_run_block_header({number == run_.first_block ? run_link_ : 0, next_block, in_block_}, block(index_));
}

// Writes the first `blocks` buffered blocks, each stretch of consecutive
// block numbers in one transfer.
bool RunWriter::flush(uint32_t blocks) {
  for (uint32_t from = 0; from < blocks;) {
    // Numbers 5, 6, 9 give two writes: two blocks at 5, then one at 9.
    uint32_t to = from + 1;
    while (to < blocks && numbers_[to] == numbers_[to - 1] + 1) ++to;
    if (!file_.write_blocks(numbers_[from], to - from, block(from))) return false;
    from = to;
  }
  return true;
}

bool RunWriter::append(const uint8_t* record) {
  if (in_block_ == plan_.records_per_block) {
    // Taken before the full block is finished, because that block's header must name its
    // successor.
    uint32_t next = take_block();
    // One gap is enough to make the reader follow the links instead of counting upwards.
    if (next != numbers_[index_] + 1) run_.consecutive = false;
    finish_block(next);
    if (index_ + 1 == plan_.transfer_blocks) {
      if (!flush(plan_.transfer_blocks)) return false;
      index_ = 0;
    } else {
      ++index_;
    }
    numbers_[index_] = next;
    in_block_ = 0;
    ++run_blocks_;
  }
  uint8_t* at = block(index_) + kRunBlockHeaderBytes + size_t{in_block_} * slot_;
  std::memcpy(at, record, slot_);
  ++in_block_;
  ++run_records_;
  last_ = at;
  return true;
}

bool RunWriter::end_run(RunInfo* run) {
  in_run_ = false;
  finish_block(0);
  // Includes the last block, which may be only partly filled.
  if (!flush(index_ + 1)) return false;
  run_.block_count = run_blocks_;
  run_.record_count = run_records_;
  *run = run_;
  return true;
}

bool RunReader::allocate() {
  buffer_.reset(new_buffer(plan_, transfer_blocks_));
  return buffer_ != nullptr;
}

void RunReader::open(const RunInfo& run) {
  memory_ = run.in_memory;
  memory_next_ = 0;
  next_block_ = run.first_block;
  blocks_left_ = run.block_count;
  consecutive_ = run.consecutive;
  // With nothing buffered, the first next() on a run in the file goes straight to a read.
  buffered_ = index_ = left_in_block_ = 0;
}

bool RunReader::load_block() {
  if (index_ + 1 < buffered_) {
    ++index_;
  } else {
    // With 10 consecutive blocks left and transfers of 4, the reads take 4, 4 and 2. Otherwise it
    // is one block at a time, as only its header tells where the next one is.
    uint32_t count = !consecutive_ ? 1 : blocks_left_ < transfer_blocks_ ? blocks_left_ : transfer_blocks_;
    if (!file_.read_blocks(next_block_, count, buffer_.get())) return false;
    if (pool_ != nullptr) {
      for (uint32_t i = 0; i < count; ++i) pool_->push_back(next_block_ + i);
    }
    next_block_ = consecutive_ ? next_block_ + count : decode_run_block_header(buffer_.get()).next_block;
    blocks_left_ -= count;
    buffered_ = count;
    index_ = 0;
  }
  const uint8_t* at = buffer_.get() + size_t{index_} * plan_.block_size;
  RunBlockHeader header = decode_run_block_header(at);
  // A block that does not hold what its run wrote: the file was damaged.
  if (header.record_count == 0 || header.record_count > plan_.records_per_block ||
      (blocks_left_ > 0 && !consecutive_ && header.next_block == 0)) {
    return file_.fail(kStatusWorkFileFailure, 135, kOpRead);
  }
  left_in_block_ = header.record_count;
  cursor_ = at + kRunBlockHeaderBytes;
  return true;
}

bool RunReader::next(const uint8_t** record) {
  if (memory_ != nullptr) {
    *record = memory_next_ < memory_->size() ? memory_->record(memory_next_++) : nullptr;
    // The end of a run is a null record with true; false means a failed read or a damaged block.
    return true;
  }
  if (left_in_block_ == 0) {
    // Blocks of the last transfer may still wait in the buffer when none are left to read.
    if (blocks_left_ == 0 && index_ + 1 >= buffered_) {
      *record = nullptr;
      return true;
    }
    if (!load_block()) return false;
  }
  *record = cursor_;
  // The record handed out lies in the buffer, so a later refill overwrites it.
  cursor_ += slot_;
  --left_in_block_;
  return true;
}

}  // namespace recordcollator
