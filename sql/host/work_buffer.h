// The work buffers of a statement's host variables: the slots of every
// reference and row (column-wise: a reference's rows follow each other),
// then their length values, in a block of the thread kept from statement
// to statement.
#pragma once

#include <sql.h>

#include <cstdint>
#include <vector>

#include "sql/host/host_references.h"
#include "sql/host/row_count.h"

namespace embsql {

struct WorkBuffer {
  uint8_t* data = nullptr;
  SQLLEN* lengths = nullptr;        // reference r, row i at r * rows + i
  uint64_t rows = 0;

  uint8_t* slot(const BoundReference& reference, uint64_t row) const {
    return data + reference.data_offset + row * reference.binding.slot;
  }
  SQLLEN& length(size_t reference, uint64_t row) const { return lengths[reference * rows + row]; }
};

// Sets each reference's data offset for `rows` rows and gives the total
// size of their slots and length values, the lengths starting at
// `lengths_offset`. Sizes are computed in 64 bits; a size that cannot be had
// ends the run with 370.
size_t lay_out_work_buffer(const Request& request, std::vector<BoundReference>& references, uint64_t rows,
                           size_t& lengths_offset);
// The buffer over `memory` as laid out above.
WorkBuffer work_buffer_at(uint8_t* memory, size_t lengths_offset, uint64_t rows);

// A zero-filled buffer for the references and rows as laid out above, in
// the block held in `field` when it is large enough, else in a new block
// that replaces it (the block is freed with the thread's memory service).
WorkBuffer renew_work_buffer(const Request& request, void** field, std::vector<BoundReference>& references,
                             uint64_t rows);

// The references of one direction (collected, or taken from `cache` when
// one is given), their row count and their buffer (parameter or column
// data of the thread): 0, or -1 after a report.
struct HostWork {
  HostWork() = default;
  HostWork(const HostWork&) = delete;
  HostWork& operator=(const HostWork&) = delete;

  std::vector<BoundReference> collected;
  std::vector<BoundReference>* references = &collected;
  bool from_cache = false;          // the references are the cache's, unchanged
  RowCount count;
  WorkBuffer buffer;
};
int prepare_host_work(const Request& request, bool output, HostWork& work, ReferenceCache* cache = nullptr);

}  // namespace embsql
