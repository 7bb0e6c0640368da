// The breakpoints and count points that waited for a program: when its
// unit is read for the first time, each parked operand, analysed again
// against the loaded program, is set (BRK, CNT) or applied (DEL, DCNT)
// under the subcommand ID it was given. What goes wrong comes back in the
// stop record's LER, not in the running entry's ERR.
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/points/deferred/unit_loading.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

// BRK or CNT: the points set under the operand's ID; a message when none
// was.
void set_parked(const point_family& family, parsed_cmd* resolved, uint16_t id) {
  int status;
  if (family.takes_ids) {
    const loc_node* location = resolved->locations;
    if (subid_update_record(id, location != nullptr ? location->stmt_kinds : nullptr, resolved->condition_text,
                            resolved, resolved->level, resolved->cycle) == 0)
      leave_call(-3);
    status = brk_set_operands(resolved, id);
  } else {
    status = cnt_set_operands(resolved);
  }
  const bool marked = pnt_sweep(family, 0);
  if (status == 100) leave_call(-3);
  if (status != 0 && status != 1) svc_abort(kBadSetStatus);
  if (!marked) svc_add_message(family.takes_ids ? kBreakNothingSet : kCountNothingSet, "");
}

// DEL or DCNT: the marked points deleted or switched by the choice.
void delete_parked(const point_family& family, parsed_cmd* resolved) {
  const uint16_t choice = pnt_mark_choice(family, resolved);
  const int status = family.takes_ids ? brk_mark_operands(resolved) : cnt_mark_operands(resolved);
  const bool marked = pnt_sweep(family, choice == 0 ? 1 : 0);
  if (status == 100) leave_call(-3);
  if (status != 0) svc_abort(kBadSetStatus);
  if (!marked)
    svc_add_message(static_cast<uint16_t>((family.takes_ids ? kBreakNothingDeleted : kCountNothingDeleted) +
                                          3 * choice),
                    "");
}

template <const point_family& Family>
void apply_parked(parsed_cmd* resolved, uint16_t id) {
  switch (resolved->code) {
    case kPointBreak:
    case kPointCount: set_parked(Family, resolved, id); return;
    case kPointBreakDelete:
    case kPointCountDelete: delete_parked(Family, resolved); return;
    default: svc_abort(kBadParkedCode);
  }
}

}  // namespace

uint16_t pnt_parked_list(const point_family& family) { return family.takes_ids ? kDeferredBreak : kDeferredCount; }

void brk_load_unit(prg_node* root) {
  dfr_load_unit({kDeferredBreak, kBreakpointKind, true, apply_parked<kBreakpoints>}, root);
}
void cnt_load_unit(prg_node* root) {
  dfr_load_unit({kDeferredCount, kCountPointKind, false, apply_parked<kCountPoints>}, root);
}

}  // namespace debugengine
