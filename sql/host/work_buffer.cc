#include "sql/host/work_buffer.h"

namespace embsql {
namespace {

// Beyond this no allocator gives memory; refused before asking.
constexpr uint64_t kLargestBuffer = uint64_t{1} << 40;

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
  if (*field != nullptr) {
    free_thread_memory(request.rcb, *field);
    *field = nullptr;
  }
  if (references.empty()) {
    WorkBuffer buffer;
    buffer.rows = rows;
    return buffer;
  }
  size_t lengths_offset = 0;
  const size_t total = lay_out_work_buffer(request, references, rows, lengths_offset);
  *field = thread_memory(request.rcb, total);
  return work_buffer_at(static_cast<uint8_t*>(*field), lengths_offset, rows);
}

int prepare_host_work(const Request& request, bool output, HostWork& work) {
  if (collect_references(request, output ? Direction::kOutput : Direction::kInput, work.references) < 0) return -1;
  if (row_count(request, !output, work.count) < 0) return -1;
  void** field = output ? &request.thread->column_data : &request.thread->parameter_data;
  work.buffer = renew_work_buffer(request, field, work.references, work.count.rows);
  return 0;
}

}  // namespace embsql
