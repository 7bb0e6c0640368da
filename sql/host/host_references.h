// The host-variable references of a statement in one direction, each with
// its descriptor's binding, its item and the indicator it uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sql/host/host_binding.h"
#include "sql/runtime/services.h"

namespace embsql {

struct BoundReference {
  HostBinding binding;
  uint8_t* item = nullptr;          // first element
  uint8_t* indicator = nullptr;     // first row's indicator, null when none is used
  bool indicator_big_endian = false;
  size_t data_offset = 0;           // of the reference's first slot in the work buffer
};

// The input, output or all references of the statement, in
// statement order. An unsupported descriptor or a reference to descriptor 0
// is reported (SQLSTATE 07006 or 07009) and gives -1; otherwise 0.
enum class Direction { kInput, kOutput, kAll };
int collect_references(const Request& request, Direction direction, std::vector<BoundReference>& references);

// The references of a statement that is run more than once, kept with what
// they were derived from: the reference list, the descriptors it names and
// the program's flags. A statement whose list and descriptors are those
// bytes takes the kept references; no descriptor is looked at again.
struct ReferenceCache {
  std::string source;
  std::vector<BoundReference> references;
};
// collect_references through the cache: 1 when the kept references were
// taken, 0 when they were collected again, -1 after a report.
int cached_references(const Request& request, Direction direction, ReferenceCache& cache);

// 2-byte indicator values, one per row.
int16_t read_indicator(const BoundReference& reference, uint64_t row);
void write_indicator(const BoundReference& reference, uint64_t row, int16_t value);

}  // namespace embsql
