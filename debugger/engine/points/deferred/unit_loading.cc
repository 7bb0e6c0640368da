#include "debugger/engine/points/deferred/unit_loading.h"

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/deferred/deferred_lists.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/services/service_state.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kParkedAgain = 11808;  // analysed into a deferred list again
constexpr uint16_t kBadAnalysis = 11809;
constexpr uint16_t kBadWalk = 11810;
// The kinds whose programs take parked operands, and their entry names.
constexpr uint32_t kLoadVisits = (1u << kProgram) | (1u << kFactory) | (1u << kObject) | (1u << kMethod) | kEntryNameBit;

// A method takes an operand given for every program or for its whole class
// as one for itself: a work copy qualified by class and method (the parked
// operand stays as it is for the class's other methods).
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

// One parked operand applied to the loaded program; its messages, apart
// from those of the running entry, become a setting error.
void apply_one(const dfr_loading& loading, const prg_visit& visit, parsed_cmd* parked, uint16_t id) {
  service_state& services = ses_services();
  msg_item* running = services.messages;
  services.messages = nullptr;
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int analysed = opr_analyze(for_method(visit, parked), &resolved, &deferred, &message);
  if (analysed == 100) leave_call(-3);
  if (analysed == 0) {
    if (deferred != nullptr || resolved == nullptr) svc_abort(kParkedAgain);
    loading.apply(resolved, id);
  } else if (analysed != 1) {
    svc_abort(kBadAnalysis);
  }
  if (ERR* err = svc_make_err(); err != nullptr) ler_add(loading.category, loading.errors_carry_id ? id : 0, err);
  services.messages = running;
}

int load_visit(const prg_visit& visit, void* user) {
  const auto& loading = *static_cast<const dfr_loading*>(user);
  dfr_key key = visit;
  dfr_item* item = nullptr;
  dfr_node* node = nullptr;
  for (;;) {
    parsed_cmd* operand = nullptr;
    uint16_t id = 0;
    const int got = dfr_add(loading.list, &key, &operand, &item, &node, &id, visit.kind != kEntryNameVisit ? 1 : 0);
    if (got == 100) leave_call(-3);
    if (got != 1 || operand == nullptr) return 1;
    apply_one(loading, visit, operand, id);
  }
}

bool parked_any(uint16_t list) {
  if (*dfr_main_head(list) != nullptr) return true;
  dfr_item** unqualified = dfr_unqualified_head(list);
  return unqualified != nullptr && *unqualified != nullptr;
}

}  // namespace

void dfr_load_unit(const dfr_loading& loading, prg_node* root) {
  if (root == nullptr || !parked_any(loading.list)) return;
  const int walked = prg_walk_kinds(root, kLoadVisits, load_visit, const_cast<dfr_loading*>(&loading));
  if (walked == 100) leave_call(-3);
  if (walked != 0) svc_abort(kBadWalk);
  if (dfr_release_classes(loading.list, root) == 100) leave_call(-3);
}

}  // namespace debugengine
