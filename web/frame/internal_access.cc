#include "web/frame/internal_access.h"

#include <cstring>

#include "web/frame/binding.h"
#include "web/services/private_heaps.h"

namespace websub {

WBSUB_INTERNAL_AREA* attached_area(const WBSUB_WORK_AREA* work) {
  if (work == nullptr || work->WBSUB_WORK_ADDR == nullptr) return nullptr;
  if (work->WBSUB_VARLENGTH != static_cast<int32_t>(sizeof(WBSUB_INTERNAL_AREA))) return nullptr;
  if (!is_library_block(work->WBSUB_HEAP, work->WBSUB_WORK_ADDR, sizeof(WBSUB_INTERNAL_AREA))) return nullptr;
  return work->WBSUB_WORK_ADDR;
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
