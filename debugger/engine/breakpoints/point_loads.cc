// The breakpoints and count points that waited for a program: when its
// unit is read for the first time, each parked operand is analysed again
// against the loaded program and set (BRK, CNT) or applied (DEL, DCNT)
// under the subcommand ID it was given. What goes wrong is not the running
// entry's to report: the messages of each operand become a setting error
// that the stop record's LER carries.
#include "debugger/engine/analysis/operand_analysis.h"
#include "debugger/engine/breakpoints/point_errors.h"
#include "debugger/engine/breakpoints/point_setting.h"
#include "debugger/engine/breakpoints/point_stops.h"
#include "debugger/engine/deferred/deferred_points.h"
#include "debugger/engine/operands/record_copies.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kWorkPool = 0;
// The kinds whose programs take parked operands, and their entry names.
constexpr uint32_t kLoadVisits = (1u << kProgram) | (1u << kFactory) | (1u << kObject) | (1u << kMethod) | kEntryNameBit;

// A method takes an operand given for every program or for its whole class
// as one for itself: a work copy qualified by class and method.
parsed_cmd* for_method(const prg_visit& visit, parsed_cmd* operand) {
  const prog_qual* proc = operand->proc_list;
  if (visit.kind != kMethod || proc == nullptr || (proc->kind != kQualAll && proc->kind != kQualClassStar))
    return operand;
  parsed_cmd single = *operand;
  single.next = nullptr;
  parsed_cmd* copy = nullptr;
  if (opr_copy_parse(&single, kWorkPool, &copy) != 0) leave_call(-3);
  prog_qual* qual = copy->proc_list;
  qual->kind = kQualMethod;
  if (qual->name == nullptr && svc_copy_name(visit.first, kWorkPool, &qual->name) != 0) leave_call(-3);
  if (svc_copy_name(visit.node->name, kWorkPool, &qual->second_name) != 0) leave_call(-3);
  return copy;
}

// BRK or CNT: the points set under the operand's ID; true when any was.
bool set_parked(const point_family& family, parsed_cmd* resolved, uint16_t id) {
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
  return marked;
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

// One parked operand applied to the loaded program; its messages, apart
// from those of the running entry, become a setting error.
void apply_one(const point_family& family, const prg_visit& visit, parsed_cmd* parked, uint16_t id) {
  dbq_session& session = *current_session();
  msg_item* running = session.messages;
  session.messages = nullptr;
  parsed_cmd* operand = for_method(visit, parked);
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int analysed = opr_analyze(operand, &resolved, &deferred, &message);
  if (analysed == 100) leave_call(-3);
  if (analysed == 0) {
    if (deferred != nullptr || resolved == nullptr) svc_abort(kParkedAgain);
    switch (resolved->code) {
      case kPointBreak:
      case kPointCount: set_parked(family, resolved, id); break;
      case kPointBreakDelete:
      case kPointCountDelete: delete_parked(family, resolved); break;
      default: svc_abort(kBadParkedCode);
    }
  } else if (analysed != 1) {
    svc_abort(kBadSetStatus);
  }
  if (ERR* err = svc_make_err(); err != nullptr) ler_add(family.point_kind, family.takes_ids ? id : 0, err);
  session.messages = running;
}

// Every operand parked for the visited program or entry name, until the
// deferred list hands out no more.
void apply_deferred(const point_family& family, const prg_visit& visit, bool whole_node) {
  dfr_key key = visit;
  dfr_item* item = nullptr;
  dfr_node* node = nullptr;
  for (;;) {
    parsed_cmd* operand = nullptr;
    uint16_t id = 0;
    const int got = dfr_add(pnt_parked_list(family), &key, &operand, &item, &node, &id, whole_node ? 1 : 0);
    if (got == 100) leave_call(-3);
    if (got != 1 || operand == nullptr) return;
    apply_one(family, visit, operand, id);
  }
}

template <const point_family& Family>
int load_visit(const prg_visit& visit, void*) {
  apply_deferred(Family, visit, visit.kind != kEntryNameVisit);
  return 1;
}

void load_unit(const point_family& family, prg_visitor visit, prg_node* root) {
  if (root == nullptr || !pnt_parked_any(family)) return;
  const int walked = prg_walk_kinds(root, kLoadVisits, visit, nullptr);
  if (walked == 100) leave_call(-3);
  if (walked != 0) svc_abort(kBadSetStatus);
}

}  // namespace

uint16_t pnt_parked_list(const point_family& family) { return family.takes_ids ? kDeferredBreak : kDeferredCount; }

bool pnt_parked_any(const point_family& family) {
  const dbq_session& session = *current_session();
  const int slot = family.takes_ids ? 0 : 1;
  return session.deferred_lists[slot] != nullptr || session.unqualified_lists[slot] != nullptr;
}

void brk_load_unit(prg_node* root) { load_unit(kBreakpoints, load_visit<kBreakpoints>, root); }
void cnt_load_unit(prg_node* root) { load_unit(kCountPoints, load_visit<kCountPoints>, root); }

}  // namespace debugengine
