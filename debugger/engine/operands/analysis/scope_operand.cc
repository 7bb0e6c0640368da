/*
 * Finds the program that a SCOP subcommand names, or takes it from the current stop when there is
 * no operand. A missing first name is filled in from the session scope; then the colon form goes
 * to the method search, and other operands look up the outermost program and, given a second name,
 * the nested one inside it. The steps share operand->program, which the nested search expects the
 * earlier steps to have set. A program that is not found is no refusal; refusals queue a message
 * and return 1, and 100 reports a shortage of memory.
 */
#include "debugger/engine/operands/analysis/location_checks.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotScop = 13221;
constexpr uint16_t kNoStopProgram = 13222;
constexpr uint16_t kBadSearch = 13223;
constexpr uint32_t kProgramKinds = 1u << kProgram;
constexpr uint32_t kNestedKinds = 1u << kNestedProgram;
constexpr uint32_t kMethodKinds = 1u << kMethod | 1u << (kMethod + 1);

// Climbs to the ancestor at level 1, or returns the node itself when it is there already. A parent
// chain that ends too early gives null, which callers must test.
prg_node* level_one(prg_node* node) {
  while (node != nullptr && node->level > 1) node = node->parent;
  return node;
}

// A null name counts as success and leaves the place as it was.
int copy_into(const name_record* name, name_record** place) {
  return name == nullptr ? 0 : svc_copy_name(name, kWorkPool, place);
}

// SCOP without an operand: the program of the stop, qualified by its
// outermost program when it is nested.
int scope_from_stop(parsed_cmd* cmd) {
  auto* stopped = static_cast<prg_node*>(ses_stop().program);
  if (stopped == nullptr) return queue_message(3810);
  auto* made = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kProgQualRecord;
  // Kind 1 or 4 by the names it gets, so that messages can write it.
  made->kind = stopped->level <= 1 ? kQualName : kQualNested;
  made->flags = kQualInMark;
  made->program = stopped;
  made->name_index = 1;
  // Attached before the names are copied, so the new record can be reached from the subcommand
  // even when a copy fails.
  cmd->scope_operand = made;
  if (stopped->level <= 1) return copy_into(stopped->name, &made->name);
  // For a stop in NEST inside MAINP, the names become MAINP and NEST while program stays NEST;
  // levels between the two are not named.
  prg_node* outermost = level_one(stopped);
  if (outermost == nullptr) svc_abort(kNoStopProgram);
  if (copy_into(outermost->name, &made->name) != 0) return 100;
  return copy_into(stopped->name, &made->second_name);
}

// An operand without a name takes the session scope's program.
int name_from_scope(prog_qual* operand) {
  const prog_qual* scope = ses_operand().implicit_scope;
  if (scope == nullptr) return queue_message(3810);
  // An unresolved scope can lend its name alone; program stays unset, and opr_analyze_scope then
  // searches by that name.
  if (scope->program == nullptr) return copy_into(scope->name, &operand->name);
  prg_node* outermost = level_one(scope->program);
  if (outermost == nullptr) return queue_message(3810);
  // With the program set here, opr_analyze_scope skips its own search for the outermost program.
  operand->program = outermost;
  return copy_into(outermost->name, &operand->name);
}

int refuse_names(uint16_t number, const prog_qual* operand) {
  return queue_message(number, {view_of(operand->name), view_of(operand->second_name)});
}

int method_of_class(prog_qual* operand) {
  // Only a method can be a scope in the colon form: CLS:OBJECT is refused with 69, and the message
  // shows the operand written out again.
  if (operand->kind != kQualMethod) {
    counted_text* text = nullptr;
    if (nam_make_dnm(operand, &text) != 0) return 100;
    return queue_message(69, {"IN", view_of(text)});
  }
  prg_node* found = nullptr;
  switch (prg_find_by_name(0, operand->name, operand->second_name, kMethodKinds, &found)) {
    case kNameFound: operand->program = found; return 0;
    case kNameNotFound:
    case kOnlySeparateMatch: return 0;
    case kClassWithoutSecond: return refuse_names(3813, operand);
    case kNameShortOfMemory: return 100;
    default: svc_abort(kBadSearch);
  }
}

int nested_program(prog_qual* operand) {
  // Without the outer program a nested name cannot be judged, so the operand stays unresolved with
  // status 0.
  if (operand->program == nullptr) return 0;
  // A program without children cannot hold the second name, so the search is spared and its
  // refusal, 3809, given at once.
  if (operand->program->first_child == nullptr) return refuse_names(3809, operand);
  prg_node* found = nullptr;
  switch (prg_find_by_name(0, operand->name, operand->second_name, kNestedKinds, &found)) {
    case kNameFound: operand->program = found; return 0;
    case kProgramWithoutSecond: return refuse_names(3809, operand);
    case kNameShortOfMemory: return 100;
    case kNameNotFound:
    case kOnlySeparateMatch: return 0;
    default: svc_abort(kBadSearch);
  }
}

}  // namespace

int opr_analyze_scope(parsed_cmd* cmd) {
  if (cmd == nullptr || cmd->code != kCmdScop) svc_abort(kNotScop);
  prog_qual* operand = cmd->scope_operand;
  if (operand == nullptr) return scope_from_stop(cmd);
  if (operand->name == nullptr) {
    if (const int status = name_from_scope(operand); status != 0) return status;
  }
  // Has to leave before the search below: the first name of this form is a class, and that search
  // accepts programs alone.
  if ((operand->flags & kQualColonForm) != 0) return method_of_class(operand);
  if (operand->program == nullptr) {
    prg_node* found = nullptr;
    switch (prg_find_by_name(0, operand->name, nullptr, kProgramKinds, &found)) {
      case kNameFound: operand->program = found; break;
      case kNameNotFound:
      case kOnlySeparateMatch: break;
      case kNameShortOfMemory: return 100;
      default: svc_abort(kBadSearch);
    }
  }
  if (operand->second_name == nullptr) return 0;
  return nested_program(operand);
}

}  // namespace debugengine
