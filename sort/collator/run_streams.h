// Runs on the work file: a writer that fills blocks record by record and
// writes them in transfers of several blocks, and a reader that hands a
// run's records back in order.
//
// Runs written while records come in take consecutive new blocks and are
// read back in transfers of several blocks. Merge passes share a pool of
// free block numbers: every block a reader has read goes into it, and the
// pass's output run takes its blocks from it first, so a pass writes into
// blocks its inputs released and the file grows only by what is in flight.
// Such a run is read back block by block along its next-block numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sort/collator/memory_plan.h"
#include "sort/collator/work_file.h"

namespace recordcollator {

class RecordStore;

// A run on the work file, or the last batch of a sort, kept in memory
// (sorted) instead of being written and read back.
struct RunInfo {
  uint32_t first_block = 0;
  uint32_t block_count = 0;
  uint64_t record_count = 0;
  bool consecutive = true;  // its blocks follow each other in the file
  const RecordStore* in_memory = nullptr;
};

using FreeBlocks = std::vector<uint32_t>;

class RunWriter {
 public:
  RunWriter(WorkFile& file, const SortPlan& plan, uint32_t slot);
  bool allocate();  // false when the buffer cannot be had
  // Blocks come from `pool` first while it is set (merge passes).
  void use_pool(FreeBlocks* pool) { pool_ = pool; }

  // `run_link` goes into the run's first block.
  void start_run(uint32_t run_link);
  bool append(const uint8_t* record);
  bool end_run(RunInfo* run);
  // The copy of the record appended last.
  const uint8_t* last_record() const { return last_; }
  bool in_run() const { return in_run_; }
  // The highest block number the file has used.
  uint32_t blocks_used() const { return next_unused_ - 1; }

 private:
  uint8_t* block(uint32_t index) { return buffer_.get() + size_t{index} * plan_.block_size; }
  uint32_t take_block();
  void finish_block(uint32_t next_block);
  bool flush(uint32_t blocks);

  WorkFile& file_;
  SortPlan plan_;
  uint32_t slot_;
  std::unique_ptr<uint8_t[]> buffer_;
  std::vector<uint32_t> numbers_;  // block number of each buffered block
  FreeBlocks* pool_ = nullptr;
  uint32_t next_unused_ = 1;       // the lowest block number the file never used
  uint32_t index_ = 0;             // the current block in the buffer
  uint32_t in_block_ = 0;          // records in the current block
  uint32_t run_link_ = 0, run_blocks_ = 0;
  uint64_t run_records_ = 0;
  RunInfo run_;
  const uint8_t* last_ = nullptr;
  bool in_run_ = false;
};

class RunReader {
 public:
  // Reads move `transfer_blocks` blocks at most.
  RunReader(WorkFile& file, const SortPlan& plan, uint32_t slot, uint32_t transfer_blocks)
      : file_(file), plan_(plan), slot_(slot), transfer_blocks_(transfer_blocks) {}
  bool allocate();
  // Blocks read go into `pool` while it is set (merge passes).
  void use_pool(FreeBlocks* pool) { pool_ = pool; }
  void open(const RunInfo& run);
  // The next record, or null after the last; false on a work-file failure.
  bool next(const uint8_t** record);

 private:
  bool load_block();

  WorkFile& file_;
  SortPlan plan_;
  uint32_t slot_;
  uint32_t transfer_blocks_;
  std::unique_ptr<uint8_t[]> buffer_;
  FreeBlocks* pool_ = nullptr;
  uint32_t next_block_ = 0, blocks_left_ = 0;
  bool consecutive_ = true;
  uint32_t buffered_ = 0, index_ = 0;
  uint32_t left_in_block_ = 0;
  const uint8_t* cursor_ = nullptr;
  const RecordStore* memory_ = nullptr;
  size_t memory_next_ = 0;
};

}  // namespace recordcollator
