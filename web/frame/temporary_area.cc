/*
 * Lends a work area a short-lived internal area on a private heap, so that reports and trace lines
 * that are handed only the work area still find one. Reporting and tracing pass their action as a
 * callback to one routine, which builds the area, swaps it in, runs the callback and swaps the old
 * fields back. WBSUB_INIT shares the choice of product and item kinds.
 */
#include "web/frame/temporary_area.h"

#include "platform/os/memory/heap.h"
#include "web/frame/binding.h"
#include "web/frame/internal_access.h"
#include "web/services/messages.h"
#include "web/services/private_heaps.h"
#include "web/services/runtime_info.h"
#include "web/services/trace_log.h"

namespace websub {

bool with_temporary_area(WBSUB_WORK_AREA* work, const std::function<void(WBSUB_INTERNAL_AREA*)>& report) {
  if (work == nullptr) return false;
  platform::os::Heap* heap = nullptr;
  auto* area = static_cast<WBSUB_INTERNAL_AREA*>(WBSUB_ALLOC_QUIET(&heap, sizeof(WBSUB_INTERNAL_AREA)));
  if (area == nullptr) return false;
  int32_t code_kind = runtime_code_kind();
  // On failure the default item kind is already '1', whatever the runtime code, so only the
  // product kind needs a fallback.
  if (!set_product_kinds(area, code_kind)) area->product_kind = '1';
  area->runtime_code_kind = code_kind;
  area->trace.level = -1;
  area->output_code = area->default_item_kind;
  fill_binding_tag(area->ID_HEADER);
  area->binding_mark = current_binding().mark;
  area->version_level = WBSUB_LEVEL;
  area->area_mark = '4';

  platform::os::Heap* kept_heap = work->WBSUB_HEAP;
  WBSUB_INTERNAL_AREA* kept_address = work->WBSUB_WORK_ADDR;
  int32_t kept_length = work->WBSUB_VARLENGTH;
  char kept_state = work->WBSUB_AREA_STATE;
  work->WBSUB_HEAP = heap;
  work->WBSUB_WORK_ADDR = area;
  work->WBSUB_VARLENGTH = sizeof(WBSUB_INTERNAL_AREA);
  work->WBSUB_AREA_STATE = '1';
  report(area);
  // The fields go back before the heap is destroyed, so the work area does not name released
  // memory. WBSUB_RESULT is not among them, so callers set their code after the report.
  work->WBSUB_HEAP = kept_heap;
  work->WBSUB_WORK_ADDR = kept_address;
  work->WBSUB_VARLENGTH = kept_length;
  work->WBSUB_AREA_STATE = kept_state;
  destroy_private_heap(heap);
  return true;
}

bool set_product_kinds(WBSUB_INTERNAL_AREA* area, int32_t runtime_code) {
  area->default_item_kind = '1';
  switch (WBSUB_PRODUCT_KIND()) {
    case 1: area->product_kind = '1'; break;
    case 2:
      area->product_kind = '2';
      area->default_item_kind = '3';
      break;
    default: return false;
  }
  // Code 1 overrides the product's choice: product 2 gives '3' with code 0, but '6' with code 1.
  if (runtime_code == 1) area->default_item_kind = '6';
  return true;
}

void report_temporary(WBSUB_WORK_AREA* work, int32_t code) {
  with_temporary_area(work, [&](WBSUB_INTERNAL_AREA* area) {
    area->detailed_code = code;
    WBSUB_PUT_ERR(work);
  });
}

void trace_temporary(WBSUB_WORK_AREA* work, const char* text, int32_t severity) {
  with_temporary_area(work, [&](WBSUB_INTERNAL_AREA*) { WBSUB_TRACE(work, text, severity); });
}

}  // namespace websub
