/*
 * Fills in the operands a subcommand may leave out, changing the parsed record in place.
 * opr_fill_defaults chooses a routine by command code, and the routines share helpers for the IN
 * qualifier, the level record, the PROC list and the thread operand. New records and copied names
 * come from the work pool, so the session's implicit scope is read and not changed. The level and
 * PROC helpers leave an operand that is already present, and a nonzero status stops the filling
 * and is returned.
 */
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoCommand = 13311;
constexpr uint16_t kBadLocationKind = 13312;
constexpr uint8_t kGlobal = 0x10, kLocal = 0x20;
constexpr uint8_t kBktrWithoutKeywords = 0x08;  // further flags
constexpr uint8_t kDirectionMask = 0x18, kDirectionEnd = 0x10;

template <typename Record>
Record* work_record(uint32_t kind_code) {
  // Only kind_code is written here. Callers set what they need and take the other fields as
  // svc_alloc delivers them; default_proc, for one, leaves next alone.
  auto* made = static_cast<Record*>(svc_alloc(sizeof(Record), kWorkPool, 1, 0));
  if (made != nullptr) made->kind_code = kind_code;
  return made;
}

bool is_class(const prg_node* node) {
  return node != nullptr && (node->prg_kind == kClass || node->prg_kind == kClass + 1);
}

int copy_name(const name_record* name, name_record** place) {
  *place = nullptr;
  return name == nullptr ? 0 : svc_copy_name(name, kWorkPool, place);
}

// An IN qualifier without a name takes its names from the session scope.
int names_from_scope(prog_qual* in) {
  const prog_qual* scope = ses_operand().implicit_scope;
  if (scope == nullptr) return queue_message(68);
  const prg_node* node = scope->program;
  if (node == nullptr) {
    if (copy_name(scope->name, &in->name) != 0) return 100;
    return in->second_name == nullptr ? (copy_name(scope->second_name, &in->second_name) != 0 ? 100 : 0) : 0;
  }
  // At level 0 a second name already present is dropped, and the colon form depends on whether the
  // first child is a class.
  if (node->level == 0) {
    in->second_name = nullptr;
    if (is_class(node->first_child)) in->flags |= kQualColonForm;
    return copy_name(node->name, &in->name) != 0 ? 100 : 0;
  }
  if (node->level == 1) {
    // A second name that was given is kept, and the colon form is set only without one.
    if (in->second_name == nullptr && is_class(node)) in->flags |= kQualColonForm;
    return copy_name(node->name, &in->name) != 0 ? 100 : 0;
  }
  // Deeper nodes need two names: the climb stops at level 1 for the first, and the node's own name
  // replaces a second name already there. A node at level 3 takes two parent steps.
  const prg_node* outermost = node;
  while (outermost->level > 1) outermost = outermost->parent;
  if (copy_name(outermost->name, &in->name) != 0) return 100;
  return copy_name(node->name, &in->second_name) != 0 ? 100 : 0;
}

// The IN qualifier of a command that names statements or data: the session
// scope when it is left out.
int default_in(parsed_cmd* cmd) {
  if (cmd->in_qual == nullptr) {
    const prog_qual* scope = ses_operand().implicit_scope;
    if (scope == nullptr) return queue_message(68);
    if (opr_copy_prog_qual(scope, kWorkPool, &cmd->in_qual) != 0) return 100;
    cmd->in_qual->next = nullptr;
    cmd->in_qual->flags |= kQualInMark;
  }
  // This also runs on a fresh copy, so that a scope record without a name of its own gets one from
  // its program.
  return cmd->in_qual->name == nullptr ? names_from_scope(cmd->in_qual) : 0;
}

int default_level(parsed_cmd* cmd) {
  if (cmd->level != nullptr) return 0;
  return (cmd->level = work_record<level_rec>(kLevelRecord)) == nullptr ? 100 : 0;
}

// A PROC list of one "*" entry.
int default_proc(parsed_cmd* cmd) {
  if (cmd->proc_list != nullptr) return 0;
  prog_qual* all = work_record<prog_qual>(kProgQualRecord);
  if (all == nullptr) return 100;
  all->kind = kQualAll;
  all->name_index = 1;
  cmd->proc_list = all;
  return 0;
}

int runt_location(parsed_cmd* cmd) {
  // A bare RUNT becomes a kLocNext target with the global flag, the same flag a written kLocNext
  // target gets when it has neither global nor local.
  if (cmd->locations == nullptr) {
    loc_node* next = work_record<loc_node>(kLocNodeRecord);
    if (next == nullptr) return 100;
    next->kind = kLocNext;
    next->flags = kGlobal;
    cmd->locations = next;
    return 0;
  }
  loc_node* node = cmd->locations;
  const uint8_t kind = node->kind & 0x0F;
  if (kind == kLocNext && (node->flags & (kGlobal | kLocal)) == 0) node->flags |= kGlobal;
  if (kind == kLocEntry || kind == kLocExit) return opr_default_thread(&cmd->thread_keyword);
  return 0;
}

int point_defaults(parsed_cmd* cmd) {
  if (cmd->code == kCmdBrk && cmd->condition_text != nullptr)
    if (const int status = default_level(cmd); status != 0) return status;
  // DEL and DCNT without a location name every point: nothing to fill.
  if (cmd->locations == nullptr) return 0;
  // A statement or file location takes IN, while an entry, exit, kinds or all location takes PROC.
  // check_point_locations builds on this split: where a PROC list is present it checks no
  // statement positions.
  switch (cmd->locations->kind & 0x0F) {
    case kLocStatements:
    case kLocFile: return default_in(cmd);
    case kLocEntry:
    case kLocExit:
    case kLocKinds:
    case kLocAll: return default_proc(cmd);
    case kLocNext:
    case kLocHash:
    case kLocOut: return 0;
    default: svc_abort(kBadLocationKind);
  }
}

int data_defaults(parsed_cmd* cmd) {
  if (const int status = default_in(cmd); status != 0) return status;
  if (const int status = default_level(cmd); status != 0) return status;
  // DTR and DCHK have their names resolved for their own thread, so the keyword is filled before
  // build_scope reads it.
  if (cmd->code == kCmdDtr || cmd->code == kCmdDchk) return opr_default_thread(&cmd->thread_keyword);
  return 0;
}

int stat_defaults(parsed_cmd* cmd) {
  constexpr uint8_t kAnyOption =
      kOptBreak | kOptScope | kOptCount | kOptFtrace | kOptDtrace | kOptDatachk | kOptCurrentThread;
  // kOptAll must be set first, as both tests below include it. STAT with only DTRACE gets a thread
  // and no PROC list.
  if ((cmd->option_flags & kAnyOption) == 0) cmd->option_flags |= kOptAll;
  if ((cmd->option_flags & (kOptBreak | kOptCount | kOptAll)) != 0)
    if (const int status = default_proc(cmd); status != 0) return status;
  if ((cmd->option_flags & (kOptDtrace | kOptDatachk | kOptAll)) != 0) return opr_default_thread(&cmd->thread_keyword);
  return 0;
}

int bktr_defaults(parsed_cmd* cmd) {
  // Clearing the direction bits makes them differ from kDirectionEnd, so this form gets the
  // default thread: 0x10 becomes 0x00.
  if ((cmd->further_flags & kBktrWithoutKeywords) != 0) cmd->operand_flags &= static_cast<uint8_t>(~kDirectionMask);
  if ((cmd->operand_flags & kDirectionMask) != kDirectionEnd) return opr_default_thread(&cmd->thread_keyword);
  return 0;
}

// The positional thread operand of THL ("*" when left out), CTH (the
// current thread) and ALTT.
int positional_thread(parsed_cmd* cmd) {
  // A reference, so that the calls below store the new list in the command itself. ALTT without an
  // operand keeps null and passes.
  thread_list*& list = cmd->thread_operand;
  if (list == nullptr) {
    if (cmd->code == kCmdThl) return opr_make_thread_list(kThreadsAll, 0, &list);
    if (cmd->code == kCmdCth) return opr_make_thread_list(kThreadNumber, opr_current_thread(), &list);
    return 0;
  }
  return cmd->code == kCmdCth ? 0 : opr_default_thread(&list);
}

}  // namespace

int opr_fill_defaults(parsed_cmd* cmd) {
  if (cmd == nullptr) svc_abort(kNoCommand);
  switch (cmd->code) {
    case kCmdRunt:
      if (const int status = runt_location(cmd); status != 0) return status;
      return point_defaults(cmd);
    case kCmdBrk:
    case kCmdDel:
    case kCmdCnt:
    case kCmdDcnt: return point_defaults(cmd);
    case kCmdDtr:
    case kCmdList:
    case kCmdSet:
    case kCmdIf:
    case kCmdDchk: return data_defaults(cmd);
    case kCmdBktr: return bktr_defaults(cmd);
    case kCmdStat: return stat_defaults(cmd);
    case kCmdThl:
    case kCmdCth:
    case kCmdAltt: return positional_thread(cmd);
    default: return 0;
  }
}

}  // namespace debugengine
