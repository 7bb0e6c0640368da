#include "web/frame/internal_access.h"

#include <cstring>

#include "web/frame/binding.h"
#include "web/services/private_heaps.h"

namespace websub {

namespace {

// Initial-exec: read at every trace line, so one load rather than a call
// to the dynamic TLS lookup; one pointer fits the static TLS room a library
// loaded later is given.
[[gnu::tls_model("initial-exec")]] thread_local EntryScope* innermost_entry = nullptr;

WBSUB_INTERNAL_AREA* checked_area(const WBSUB_WORK_AREA* work) {
  if (work->WBSUB_WORK_ADDR == nullptr) return nullptr;
  if (work->WBSUB_VARLENGTH != static_cast<int32_t>(sizeof(WBSUB_INTERNAL_AREA))) return nullptr;
  if (!is_library_block(work->WBSUB_HEAP, work->WBSUB_WORK_ADDR, sizeof(WBSUB_INTERNAL_AREA))) return nullptr;
  return work->WBSUB_WORK_ADDR;
}

}  // namespace

EntryScope::EntryScope(const WBSUB_WORK_AREA* work) : work_(work), outer_(innermost_entry) {
  innermost_entry = this;
}

EntryScope::~EntryScope() { innermost_entry = outer_; }

WBSUB_INTERNAL_AREA* attached_area(const WBSUB_WORK_AREA* work) {
  if (work == nullptr) return nullptr;
  // The last area this thread found, as long as the work area names the
  // same heap and address and no library heap or block has been given back
  // since (a count read before the check: one given back during it moves
  // the count, and the next call checks again).
  struct Found {
    const WBSUB_WORK_AREA* work;
    const platform::os::Heap* heap;
    const WBSUB_INTERNAL_AREA* area;
    uint64_t generation;
  };
  [[gnu::tls_model("initial-exec")]] static thread_local Found last{nullptr, nullptr, nullptr, 0};
  const uint64_t generation = library_blocks_generation();
  if (last.work == work && last.area != nullptr && last.area == work->WBSUB_WORK_ADDR &&
      last.heap == work->WBSUB_HEAP && work->WBSUB_VARLENGTH == static_cast<int32_t>(sizeof(WBSUB_INTERNAL_AREA)) &&
      last.generation == generation) {
    return work->WBSUB_WORK_ADDR;
  }
  WBSUB_INTERNAL_AREA* area = checked_area(work);
  last = Found{work, work->WBSUB_HEAP, area, generation};
  return area;
}

EntryTraceFile::EntryTraceFile(const WBSUB_WORK_AREA* work) : scope_(innermost_entry) {
  if (scope_ != nullptr && scope_->work_ != work) scope_ = nullptr;
}

WBSUB_INTERNAL_AREA* usable_area(const WBSUB_WORK_AREA* work) {
  WBSUB_INTERNAL_AREA* area = attached_area(work);
  return area && work->WBSUB_AREA_STATE == '1' ? area : nullptr;
}

void fill_binding_tag(char (&tag)[24]) {
  std::memset(tag, ' ', sizeof tag);
  const char* name = current_binding().tag;
  std::memcpy(tag, name, std::strlen(name));
}

}  // namespace websub
