#include "sort/collator/run_streams.h"

#include <cstring>
#include <new>

#include "sort/collator/engine_blocks.h"
#include "sort/collator/record_store.h"
#include "sort/collator/run_block.h"

namespace recordcollator {
namespace {

uint8_t* new_buffer(const SortPlan& plan) {
  return new (std::nothrow) uint8_t[size_t{plan.transfer_blocks} * plan.block_size];
}

}  // namespace

RunWriter::RunWriter(WorkFile& file, const SortPlan& plan, uint32_t slot) : file_(file), plan_(plan), slot_(slot) {}

bool RunWriter::allocate() {
  buffer_.reset(new_buffer(plan_));
  return buffer_ != nullptr;
}

void RunWriter::start_run(uint32_t run_link) {
  buffer_first_ = run_first_ = next_unused_;
  run_link_ = run_link;
  index_ = in_block_ = 0;
  run_records_ = 0;
  in_run_ = true;
}

void RunWriter::finish_block(uint32_t next_block) {
  uint32_t number = buffer_first_ + index_;
  encode_run_block_header({number == run_first_ ? run_link_ : 0, next_block, in_block_}, block(index_));
}

bool RunWriter::flush(uint32_t blocks) {
  if (!file_.write_blocks(buffer_first_, blocks, buffer_.get())) return false;
  buffer_first_ += blocks;
  return true;
}

bool RunWriter::append(const uint8_t* record) {
  if (in_block_ == plan_.records_per_block) {
    finish_block(buffer_first_ + index_ + 1);
    if (index_ + 1 == plan_.transfer_blocks) {
      if (!flush(plan_.transfer_blocks)) return false;
      index_ = 0;
    } else {
      ++index_;
    }
    in_block_ = 0;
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
  if (!flush(index_ + 1)) return false;
  next_unused_ = buffer_first_;
  *run = {run_first_, next_unused_ - run_first_, run_records_};
  return true;
}

bool RunReader::allocate() {
  buffer_.reset(new_buffer(plan_));
  return buffer_ != nullptr;
}

void RunReader::open(const RunInfo& run) {
  memory_ = run.in_memory;
  memory_next_ = 0;
  next_block_ = run.first_block;
  blocks_left_ = run.block_count;
  buffered_ = index_ = left_in_block_ = 0;
}

bool RunReader::load_block() {
  if (index_ + 1 < buffered_) {
    ++index_;
  } else {
    uint32_t count = blocks_left_ < plan_.transfer_blocks ? blocks_left_ : plan_.transfer_blocks;
    if (!file_.read_blocks(next_block_, count, buffer_.get())) return false;
    next_block_ += count;
    blocks_left_ -= count;
    buffered_ = count;
    index_ = 0;
  }
  const uint8_t* at = buffer_.get() + size_t{index_} * plan_.block_size;
  RunBlockHeader header = decode_run_block_header(at);
  // A block that does not hold what its run wrote: the file was damaged.
  if (header.record_count == 0 || header.record_count > plan_.records_per_block) {
    return file_.fail(kStatusWorkFileFailure, 135, kOpRead);
  }
  left_in_block_ = header.record_count;
  cursor_ = at + kRunBlockHeaderBytes;
  return true;
}

bool RunReader::next(const uint8_t** record) {
  if (memory_ != nullptr) {
    *record = memory_next_ < memory_->size() ? memory_->record(memory_next_++) : nullptr;
    return true;
  }
  if (left_in_block_ == 0) {
    if (blocks_left_ == 0 && index_ + 1 >= buffered_) {
      *record = nullptr;
      return true;
    }
    if (!load_block()) return false;
  }
  *record = cursor_;
  cursor_ += slot_;
  --left_in_block_;
  return true;
}

}  // namespace recordcollator
