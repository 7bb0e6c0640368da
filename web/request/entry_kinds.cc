#include "web/request/entry_kinds.h"

#include "web/frame/entry_frame.h"
#include "web/services/text_routines.h"

namespace websub {
namespace {

bool unicode_program(const WBSUB_INTERNAL_AREA* area) { return area->runtime_code_kind == 1; }

}  // namespace

char name_kind_of(const WBSUB_INTERNAL_AREA* area, const EntryKinds& kinds) {
  char kind = unicode_program(area) ? kinds.unicode_name : kinds.name;
  return kind ? kind : area->default_item_kind;
}

char value_kind_of(const WBSUB_INTERNAL_AREA* area, const EntryKinds& kinds) {
  char kind = unicode_program(area) ? kinds.unicode_value : kinds.value;
  return kind ? kind : area->default_item_kind;
}

int32_t national_form_refusals(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area) {
  if (!unicode_program(area)) {
    return area->product_kind == '2' ? 0 : entry_failure(work, area, WBSUB_NATIONAL_NOT_IN_PRODUCT);
  }
  if (area->national_space != 0 || WBSUB_GET_NATIONAL_SPACE(work) == 0) return 0;
  area->detailed_code = WBSUB_RUNTIME_INFO_MISSING;
  return -1;
}

}  // namespace websub
