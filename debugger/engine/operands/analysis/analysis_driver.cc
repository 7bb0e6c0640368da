/*
 * Analyses one parsed subcommand on a private copy of its tree. opr_analyze makes the copy and
 * passes it to analyse, which fills defaults, checks the thread, resolves IN and PROC, splits and
 * sorts the records, checks locations, builds the scope of names and ends with the subcommand's
 * own check. The order matters because later steps read what earlier ones stored, such as the
 * program node in a qualifier. A nonzero step status ends the run and is returned as it is. The
 * scope list is shared through the session's operand state, and a guard releases it when the run
 * ends.
 */
#include <exception>

#include "debugger/engine/operands/analysis/location_checks.h"
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoTree = 13361;
constexpr uint16_t kBadCode = 13362;
constexpr uint16_t kBadScopeResult = 13363;
constexpr uint16_t kLevelCannotRecur = 99;

// The scope list lives for one analysis: freed, and the session's pointer
// cleared, on every way out. Leaving by the engine's exit only clears the
// pointer: the frame frees the work pool itself.
struct scope_list_guard {
  ~scope_list_guard() {
    if (std::uncaught_exceptions() > 0)
      ses_operand().scopes = nullptr;
    else nam_free_scope_list();
  }
};

// True when the defaults and the thread check are all the command needs. The records are then
// neither split nor sorted, so the caller gets the default-filled copy as the resolved list.
bool early_exit(const parsed_cmd* cmd) {
  switch (cmd->code) {
    case kCmdCont: case kCmdRrun: case kCmdFtr: case kCmdDftr: case kCmdDdtr: case kCmdBktr: case kCmdWher:
    case kCmdQuit: case kCmdDdck: case kCmdCals: case 25: case kCmdThl: case kCmdCth: case kCmdAltt:
      return true;
    case kCmdRunt: {
      const uint8_t kind = cmd->locations != nullptr ? cmd->locations->kind & 0x0F : 0;
      return kind == kLocNext || kind == kLocHash || kind == kLocOut;
    }
    // A STAT without options has had kOptAll set by stat_defaults, so it goes on to PROC
    // resolution, while one with only FTRACE stops here.
    case kCmdStat: return (cmd->option_flags & (kOptBreak | kOptCount | kOptAll)) == 0;
    case kCmdBrk:
    case kCmdDel:
    case kCmdCnt:
    case kCmdDcnt: return cmd->locations == nullptr;  // every point of the kind
    default: return false;
  }
}

// BRK with a condition names one program: a single PROC entry of a program,
// a nested program, "&" or a method.
bool condition_proc_accepted(const parsed_cmd* cmd) {
  const prog_qual* entry = cmd->proc_list;
  if (cmd->code != kCmdBrk || cmd->condition_text == nullptr || entry == nullptr) return true;
  if (entry->next != nullptr) return false;
  return entry->kind == kQualName || entry->kind == kQualNested || entry->kind == kQualCurrent ||
         entry->kind == kQualMethod;
}

// Reached when sorting left nothing resolved. LIST, SET and IF are refused then; for the other
// commands the result is 0 and whatever was deferred. default_in has given these three an IN
// qualifier, so it is read without a test.
int empty_resolved_list(const parsed_cmd* cmd) {
  switch (cmd->code) {
    case kCmdList:
    case kCmdSet:
    case kCmdIf: {
      counted_text* text = nullptr;
      if (nam_make_dnm(cmd->in_qual, &text) != 0) return 100;
      return queue_message((cmd->in_qual->flags & kQualColonForm) != 0 ? 69 : 67, {"IN", view_of(text)});
    }
    default: return 0;
  }
}

bool resolves_names(const parsed_cmd* cmd) {
  switch (cmd->code) {
    case kCmdBrk: return cmd->condition != nullptr || cmd->condition_text != nullptr;
    case kCmdLink: case kCmdDtr: case kCmdList: case kCmdSet: case kCmdIf: case kCmdDchk: return true;
    default: return false;
  }
}

// The scope of the names of a condition or data operand: the program and
// the thread they are resolved for.
int build_scope(parsed_cmd* cmd) {
  operand_state& operands = ses_operand();
  const uint32_t thread = (cmd->code == kCmdDtr || cmd->code == kCmdDchk) && cmd->thread_keyword != nullptr
                              ? opr_operand_thread(cmd->thread_keyword)
                              : opr_selected_thread();
  prg_node* program = cmd->code == kCmdBrk && cmd->proc_list != nullptr ? cmd->proc_list->program
                      : cmd->in_qual != nullptr                        ? cmd->in_qual->program
                                                                       : nullptr;
  // Without a program no list is built: scopes stays null, and subcommand_check then skips the
  // operand checks.
  if (program == nullptr) return 0;
  msg_rec* message = nullptr;
  switch (nam_build_scope_list(program, cmd->level, thread, &message)) {
    case 0: break;
    case 1:
      // Message 99 refuses the command whatever its code; LIST, SET and IF are refused by other
      // messages too.
      if (message->number == kLevelCannotRecur || cmd->code == kCmdList || cmd->code == kCmdSet ||
          cmd->code == kCmdIf) {
        svc_report_message(message);
        svc_free_msg_rec(message);
        return 1;
      }
      // The names are resolved without an active invocation of the program.
      svc_free_msg_rec(message);
      break;
    case 100: return 100;
    default: svc_abort(kBadScopeResult);
  }
  // The low three bits are kept and the code goes into the upper five: code 25 with low bits 3
  // gives 203. opr_analyze admits codes up to 28, which fit below 32.
  operands.scopes->header[0] = static_cast<uint8_t>((operands.scopes->header[0] & 0x07) | cmd->code << 3);
  operands.receiving_operand = 0;
  if (cmd->condition == nullptr) return 0;
  // The switch carries the program's attribute only while the operands are resolved and is set
  // back to 0 afterwards.
  operands.ebcdic_switch = program->attr_e;
  uint16_t object_op = 0;
  message = nullptr;
  const int status = opr_resolve_operands(program, cmd->condition, cmd->level, thread, &message, &object_op);
  if (object_op != 0) cmd->analysis_flags |= kObjectOperation;
  operands.ebcdic_switch = 0;
  // A message the resolution went on with is dropped.
  if (status == 1 && message != nullptr) svc_report_message(message);
  if (message != nullptr) svc_free_msg_rec(message);
  return status;
}

int subcommand_check(parsed_cmd* first) {
  msg_rec* pending = nullptr;
  // Both are needed: scopes is null when build_scope had no program to work with, and condition is
  // null when the command has no operand tree.
  const bool operands = ses_operand().scopes != nullptr && first->condition != nullptr;
  int status = 0;
  switch (first->code) {
    case kCmdRunt: return opr_analyze_run_file(first);
    case kCmdScop: return opr_analyze_scope(first);
    case kCmdBrk: case kCmdIf: case kCmdDchk:
      if (operands) status = opr_check_condition(first, &pending);
      break;
    case kCmdLink: if (operands) status = opr_check_link(first); break;
    case kCmdDtr: if (operands) status = opr_check_dtr(first, &pending); break;
    case kCmdList: if (operands) status = opr_check_list(first); break;
    case kCmdSet: if (operands) status = opr_check_set(first); break;
    default: break;
  }
  if (pending != nullptr) svc_free_msg_rec(pending);
  return status;
}

int analyse(parsed_cmd* cmd, parsed_cmd** resolved, parsed_cmd** deferred) {
  if (const int status = opr_fill_defaults(cmd); status != 0) return status;
  if (const int status = opr_check_thread_state(cmd); status != 0) return status;
  if (early_exit(cmd)) return 0;
  if (!condition_proc_accepted(cmd)) return queue_message(4087);
  if (const int status = opr_resolve_in(cmd); status != 0) return status;
  if (const int status = opr_resolve_proc(cmd); status != 0) return status;
  if (const int status = opr_split_by_proc(cmd); status != 0) return status;
  if (const int status = opr_sort_records(cmd, resolved, deferred); status != 0) return status;

  // The steps below start from the first resolved record; deferred records get no location or name
  // checks in this run.
  parsed_cmd* first = *resolved;
  if (first == nullptr) return empty_resolved_list(cmd);
  if (first->code == kCmdSet && first->in_qual != nullptr && first->in_qual->program != nullptr &&
      first->in_qual->program->attr_c)
    return queue_message(2);
  switch (first->code) {
    case kCmdBrk: case kCmdDel: case kCmdCnt: case kCmdDcnt: case kCmdRunt: case kCmdSkip: case kCmdSet:
      // On a repeated analysis the location checks are skipped, while the scope and the operands
      // are still worked out.
      if ((first->analysis_flags & kRepeatedAnalysis) == 0)
        if (const int status = opr_check_locations(first); status != 0) return status;
      break;
    case kCmdStat: return 0;
    default: break;
  }
  if (resolves_names(first))
    if (const int status = build_scope(first); status != 0) return status;
  return subcommand_check(first);
}

}  // namespace

int opr_analyze(const parsed_cmd* tree, parsed_cmd** resolved, parsed_cmd** deferred, msg_rec** message) {
  if (tree == nullptr) svc_abort(kNoTree);
  if (tree->code < 1 || tree->code > 28) svc_abort(kBadCode);
  *resolved = *deferred = nullptr;
  *message = nullptr;
  parsed_cmd* copy = nullptr;
  if (opr_copy_parse(tree, kWorkPool, &copy) != 0) return 100;
  *resolved = copy;
  // Cleared before the guard exists, so that an early return cannot free a list left from an
  // earlier run.
  ses_operand().scopes = nullptr;
  scope_list_guard guard;
  // These locals start with the copy, so a return before the sorting passes the copy back, and
  // leaving by an exception keeps the copy already stored in resolved.
  parsed_cmd* sorted_resolved = copy;
  parsed_cmd* sorted_deferred = nullptr;
  const int status = analyse(copy, &sorted_resolved, &sorted_deferred);
  *resolved = sorted_resolved;
  *deferred = sorted_deferred;
  return status;
}

int opr_thread_operand(const void* command, uint32_t* thread) {
  *thread = 0;
  const auto* cmd = static_cast<const parsed_cmd*>(command);
  if (cmd == nullptr || cmd->thread_operand == nullptr) return 0;
  // A list naming threads 5 and 7 gives 5; an all-threads or empty list gives 0 with the return
  // value still 1.
  const thread_list* list = cmd->thread_operand;
  *thread = list->kind == kThreadsAll || list->first == nullptr ? 0 : list->first->thread;
  return 1;
}

uint8_t opr_rerun_cancels(const void* command) {
  const auto* cmd = static_cast<const parsed_cmd*>(command);
  if (cmd == nullptr) return 0;
  const uint8_t options = cmd->option_flags;
  // The option flags are moved one by one to the result's own bit positions: BREAK with DTRACE
  // gives 0x01 + 0x08 = 9.
  return static_cast<uint8_t>(((options & kOptBreak) != 0 ? 0x01 : 0) | ((options & kOptCount) != 0 ? 0x02 : 0) |
                              ((options & kOptFtrace) != 0 ? 0x04 : 0) | ((options & kOptDtrace) != 0 ? 0x08 : 0) |
                              ((options & kOptDatachk) != 0 ? 0x10 : 0));
}

}  // namespace debugengine
