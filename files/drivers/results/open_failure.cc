// A failed OPEN by the family's row for the code its ACB shows.

#include "files/drivers/results/open_failure.h"

namespace recdrivers {

int16_t acb_text_for_code(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t) {
  return acb_text(layer, file, acb);
}

void fail_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, int32_t feedback, OpenFamily family,
               const MethodText& method, uint8_t flags, bool* optional_absent) {
  const OpenResultRow* row = find_open_row(family, feedback);
  if (row == nullptr) {
    int16_t result = method.text(layer, file, acb, feedback);
    fail(file, result, nullptr, static_cast<uint8_t>(flags | (method.zero_result_keeps_open && result == 0 ? kPrimeOpen : 0)));
    return;
  }
  if (row->alternates_unopened) flags = static_cast<uint8_t>(flags & ~kAlternatesOpen);
  switch (row->answer) {
    case OpenAnswer::kAbsentOptional:
      if (optional_absent != nullptr && take_absent_optional_input(file, optional_absent)) return;
      break;
    case OpenAnswer::kExtraText:
      with_extra_text(file, row->result);
      file->request_flags |= flags;
      return;
    case OpenAnswer::kMethodTextNoCode:
      // The prime ACB counts as not open, whatever the result.
      fail(file, method.text(layer, file, acb, 0), nullptr, flags);
      return;
    case OpenAnswer::kResult: break;
  }
  fail(file, open_row_result(*row, file->open_mode), row->detail, flags);
}

bool map_failed_open(const LayerCaller& layer, FileControlBlock* file, ACB* acb, OpenFamily family,
                     const MethodText& method, bool* optional_absent) {
  *optional_absent = false;
  int32_t feedback = layer.acb_result(acb);
  if (feedback == 0) return false;
  fail_open(layer, file, acb, feedback, family, method, kOpenFailure, optional_absent);
  return true;
}

}  // namespace recdrivers
