/*
 * Builds a reference chain from the name node, resolves it in the program and sorts the answer: 0,
 * 14 and 100 go back as they are, 8 and 12 become a message handed back, and other answers abort.
 */
#include "debugger/engine/operands/operand_checks/name_lookup.h"

#include <deque>

#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/operands/data_refs/reference_tree.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotAName = 19310;
constexpr uint16_t kResolveAnswer = 19311;
constexpr uint16_t kAmbiguous = 4380;

}  // namespace

int opr_look_up_name(prg_node* program, const frm_frame* frame, uint32_t thread, const expr_node* node,
                     uint8_t** record, prg_node** owner, msg_rec** message) {
  // A deque does not move its elements while it grows at the end, so pointers to the nodes stay
  // valid; they last until this call returns.
  std::deque<data_ref_node> nodes;
  const data_ref_node* reference = cnv_reference_tree(node, nullptr, &nodes, false);
  if (reference == nullptr) svc_abort(kNotAName);
  switch (rec_resolve_name(program, reference, 0, frame, thread, record, owner)) {
    case 0: return 0;
    case 8: return cnv_hand_back(message, kNotDataItem, 2, program, node);
    case 12: return cnv_hand_back(message, kAmbiguous, 1, program, node);
    case 14: return 14;
    case 100: return 100;
    default: svc_abort(kResolveAnswer);
  }
}

}  // namespace debugengine
