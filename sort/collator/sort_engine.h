// The sort engine behind the session layer, driven through one request
// routine with the four engine blocks. The engine object lives from the
// open request to its close; the master block holds its address meanwhile.
//
// A sort takes records into memory until its budget is used, then sorts
// them and writes them to the work file as a run; a batch whose first record
// does not go before the last record written continues the current run, so
// input in order makes one run. At the end of input the runs are merged,
// in intermediate passes while there are more than one merge can read at
// once. A merge of presorted inputs asks for its inputs' records in turn.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "sort/collator/engine_blocks.h"
#include "sort/collator/memory_plan.h"
#include "sort/collator/record_compare.h"
#include "sort/collator/record_store.h"
#include "sort/collator/run_streams.h"
#include "sort/collator/tournament.h"
#include "sort/collator/work_file.h"

namespace recordcollator {

// The request routine: 0 on success, -1 on failure (the status is in the
// I/O block).
int engine_request(SortIoBlock* io, SortMasterBlock* master, SortFileBlock* file, SortKeyBlock* keys);

class SortEngine {
 public:
  enum class Step { kOk, kEnd, kFailed };

  // `record_length` is the engine record's; with `keep_order` the last key
  // of `comparer` is the order-keeping number at the end of each slot.
  SortEngine(SortIoBlock* io, uint32_t record_length, bool keep_order, RecordComparer comparer, uint32_t slot,
             size_t budget);

  Step next();
  Step end_of_input();
  // Closes the work file and releases memory; false when the close failed.
  bool release();

  bool is_merge() const { return io_->kind == kKindMerge; }
  bool prepare_merge();
  const WorkFile* work_file() const { return work_file_.get(); }
  size_t runs_written() const { return runs_written_; }
  // Blocks of the work file in use once the merge passes are done.
  uint32_t work_file_blocks() const { return blocks_used_; }

 private:
  enum class Phase { kIntake, kMemoryOutput, kRunOutput, kCollecting, kMerging };

  Step fail(uint16_t status, uint32_t detail = 0, uint32_t detail2 = 0);
  Step fail_work_file();

  // Copies the I/O block's record into `slot`, zero-fills up to the
  // order-keeping number and sets that number.
  void fill_slot(uint8_t* slot, uint32_t number);

  // Sort.
  Step take_record();
  bool start_work_file();
  bool write_batch();
  bool end_run();
  bool merge_passes();
  // The blocks each reader of the final merge may move at once when the
  // records still held stay in memory beside it, or 0 when they do not fit.
  uint32_t blocks_beside_store() const;
  // Opens the first `inputs` runs of the queue; blocks they read go to `pool`.
  bool open_merge(size_t inputs, FreeBlocks* pool);
  bool advance(uint32_t leaf);
  Step hand_out(const uint8_t* record);
  Step memory_output();
  Step run_output();

  // Merge of presorted inputs.
  Step merge_step();

  SortIoBlock* io_;
  RecordComparer comparer_;
  KeyPrefix prefix_;
  uint32_t record_length_;
  uint32_t slot_;
  uint32_t sequence_offset_;
  bool keep_order_;
  SortPlan plan_;
  Phase phase_ = Phase::kIntake;

  uint32_t taken_ = 0, handed_ = 0;
  RecordStore store_;
  std::unique_ptr<WorkFile> work_file_;
  std::unique_ptr<RunWriter> writer_;
  std::deque<RunInfo> runs_;  // the merge queue: newest run of intake first
  std::vector<RunInfo> intake_runs_;
  uint32_t head_ = 0;         // first block of the run written last
  size_t runs_written_ = 0;
  uint32_t blocks_used_ = 0;
  std::vector<std::unique_ptr<RunReader>> readers_;
  uint32_t reader_blocks_ = 0;  // blocks a reader moves at once
  Tournament tournament_;
  std::vector<uint8_t> output_slot_;
  size_t output_position_ = 0;
  bool output_started_ = false;
  uint32_t last_leaf_ = 0;

  uint32_t inputs_ = 0, expected_input_ = 0;
  std::vector<uint8_t> input_slots_;
};

}  // namespace recordcollator
