#include "sql/host/work_buffer.h"

#include <cstring>

namespace embsql {
namespace {

// The size of a work buffer's block before its data, a multiple of every
// alignment the slots need.
constexpr size_t kBufferHeader = 16;
// The memory service takes 32-bit sizes: a larger buffer is refused before
// asking, never cut to a smaller block.
constexpr uint64_t kLargestBuffer = UINT32_MAX - kBufferHeader;

bool add(uint64_t& total, uint64_t value) { return !__builtin_add_overflow(total, value, &total); }
bool multiply(uint64_t& total, uint64_t value) { return !__builtin_mul_overflow(total, value, &total); }

}  // namespace

size_t lay_out_work_buffer(const Request& request, std::vector<BoundReference>& references, uint64_t rows,
                           size_t& lengths_offset) {
  uint64_t data = 0;
  bool fits = true;
  for (BoundReference& reference : references) {
    reference.data_offset = static_cast<size_t>(data);
    uint64_t size = reference.binding.slot;
    fits = fits && multiply(size, rows) && add(data, size);
  }
  // Length values start on their own alignment.
  fits = fits && add(data, (alignof(SQLLEN) - data % alignof(SQLLEN)) % alignof(SQLLEN));
  uint64_t lengths = sizeof(SQLLEN);
  uint64_t total = data;
  fits = fits && multiply(lengths, references.size()) && multiply(lengths, rows) && add(total, lengths);
  if (!fits || total > kLargestBuffer) end_run(request.pcb, kMemoryMessage);
  lengths_offset = static_cast<size_t>(data);
  return static_cast<size_t>(total);
}

WorkBuffer work_buffer_at(uint8_t* memory, size_t lengths_offset, uint64_t rows) {
  WorkBuffer buffer;
  buffer.rows = rows;
  buffer.data = memory;
  buffer.lengths = reinterpret_cast<SQLLEN*>(memory + lengths_offset);
  return buffer;
}

WorkBuffer renew_work_buffer(const Request& request, void** field, std::vector<BoundReference>& references,
                             uint64_t rows) {
  if (references.empty()) {
    WorkBuffer buffer;
    buffer.rows = rows;
    return buffer;
  }
  size_t lengths_offset = 0;
  const size_t total = lay_out_work_buffer(request, references, rows, lengths_offset);
  auto* block = static_cast<uint8_t*>(*field);
  size_t capacity = 0;
  if (block != nullptr) std::memcpy(&capacity, block, sizeof capacity);
  if (block != nullptr && capacity >= total) {
    std::memset(block + kBufferHeader, 0, total);
  } else {
    free_thread_memory(request.rcb, block);
    // The block's own size leads it, so that a later statement whose
    // buffer fits takes the block again.
    block = static_cast<uint8_t*>(thread_memory(request.rcb, total + kBufferHeader));
    std::memcpy(block, &total, sizeof total);
    *field = block;
  }
  return work_buffer_at(block + kBufferHeader, lengths_offset, rows);
}

int prepare_host_work(const Request& request, bool output, HostWork& work, ReferenceCache* cache) {
  const Direction direction = output ? Direction::kOutput : Direction::kInput;
  if (cache != nullptr) {
    const int taken = cached_references(request, direction, *cache);
    if (taken < 0) return -1;
    work.references = &cache->references;
    work.from_cache = taken == 1;
  } else if (collect_references(request, direction, work.collected) < 0) {
    return -1;
  }
  if (row_count(request, !output, work.count) < 0) return -1;
  void** field = output ? &request.thread->column_data : &request.thread->parameter_data;
  work.buffer = renew_work_buffer(request, field, *work.references, work.count.rows);
  return 0;
}

}  // namespace embsql
