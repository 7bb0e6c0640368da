// The value of a DEPENDING ON item as the debuggee holds it: the item is
// described, placed with the frame of its program's scope-list entry (or
// the data-access context's frame for the context's own program) and
// converted by the general move into an integer, taken as an unsigned
// 32-bit count.
#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoDataAccess = 18475;

// The frame the item's storage is addressed in: its program's invocation
// on the scope list, else the context's when the item is the context
// program's own; null when neither is known (frame storage is then not
// available).
const frm_frame* item_frame(prg_node* program, const data_access_context& context) {
  if (const scope_entry* entry = cnv_scope_entry(program); entry != nullptr && entry->frame != nullptr)
    return entry->frame;
  return program == context.program ? context.frame : nullptr;
}

}  // namespace

int cnv_compare_items(prg_node* program, const uint8_t* record, const void* subscripts, uint32_t* value) {
  const data_access_context* context = ses_operand().data_access;
  if (context == nullptr) svc_abort(kNoDataAccess);
  item_desc* chain = nullptr;
  const uint16_t described = cnv_make_item_desc(program, record, nullptr, &chain);
  if (described == kDescNoMemory) return 100;
  int answer = 1;
  if (described == kDescBuilt) {
    const frm_frame* frame = item_frame(program, *context);
    data_ref ref{};
    ref.kind_code = kDataRefRecord;
    ref.program = program;
    ref.scope = const_cast<frm_frame*>(frame);
    ref.description = const_cast<uint8_t*>(record);
    const uint16_t placed = rec_item_address(program, frame, record, subscripts, &ref.address);
    if (placed == kDataNoMemory) answer = 100;
    if (placed == kDataDone) {
      int32_t read = 0;
      const uint16_t moved = cnv_item_to_int32(chain, &ref, cnv_plain_code_class(program), &read);
      if (moved == 100) answer = 100;
      if (moved == 0) {
        *value = static_cast<uint32_t>(read);
        answer = 0;
      }
    }
  }
  opr_free_item_desc(chain);
  return answer;
}

}  // namespace debugengine
