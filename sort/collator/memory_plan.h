// How much memory the engine uses and how it lays out a sort.
//
// A caller that gives a memory size must give at least the minimum for its
// record slot. Inside, the engine works within a budget: RANOX_MEMORY
// (bytes, suffix K, M or G; default 128 MiB), never below the caller's
// size. The budget covers everything the engine allocates: the records held
// and their index (with its growth and the sort's buffer), the writer's and
// the readers' buffers, the engine itself. It is taken as records arrive,
// so small sorts stay small.
#pragma once

#include <cstddef>
#include <cstdint>

namespace recordcollator {

inline constexpr size_t kDefaultBudget = size_t{128} << 20;

// What each stream of a merge costs beside its buffer: its reader, its
// place in the tournament and in the merge queue.
inline constexpr size_t kStreamBytes = 256;

// The least memory a caller may give for records in slots of `slot` bytes.
uint32_t minimum_memory(uint32_t slot);

// The record slot: the engine record rounded up to four bytes, plus the
// order-keeping number.
inline uint32_t slot_size(uint32_t engine_record_length, bool keep_order) {
  return ((engine_record_length + 3) & ~3u) + (keep_order ? 4 : 0);
}

// RANOX_MEMORY when set and readable, else the default; at least `floor`.
size_t memory_budget(size_t floor);

struct SortPlan {
  uint32_t block_size;         // bytes per work-file block
  uint32_t records_per_block;
  uint32_t transfer_blocks;    // blocks moved by one read or write
  size_t budget;               // all the engine may spend
  size_t fixed_bytes;          // the engine's own memory beside records and streams
  size_t run_records;          // records held before a run is written
  uint32_t final_order;        // runs the final merge takes at most
  uint32_t pass_order;         // runs an intermediate pass merges at most
};

SortPlan plan_sort(size_t budget, uint32_t slot);

}  // namespace recordcollator
