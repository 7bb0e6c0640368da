/*
 * Gives each PROC entry a record of its own, then sorts the records into those to act on now and
 * those that wait for a program to be loaded. The split chains its copies behind the original
 * record, and the sort takes that chain apart and relinks it, in order, into the two lists.
 * Qualifiers must be resolved before the sort, because a null program is what defers a record.
 * Copies come from the work pool, and 100 means that one could not be made.
 */
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoQualification = 13351;
constexpr uint16_t kBothQualifications = 13352;

// A deep copy of one record (without the records after it).
int copy_one(parsed_cmd* record, parsed_cmd** copy) {
  // Cutting the link for the time of the call keeps the following records out of the copy; it is
  // put back whatever the status.
  parsed_cmd* next = record->next;
  record->next = nullptr;
  const int status = opr_copy_parse(record, kWorkPool, copy);
  record->next = next;
  return status;
}

// Needs exactly one of IN and PROC, and reads the first PROC entry alone, so a longer list has to
// be split beforehand.
bool resolved_record(const parsed_cmd* record) {
  if (record->in_qual != nullptr && record->proc_list != nullptr) svc_abort(kBothQualifications);
  if (record->in_qual != nullptr) return record->in_qual->program != nullptr;
  return record->proc_list->program != nullptr;
}

// A class's methods compiled elsewhere are loaded on their own: a PROC of
// the class's every method also waits for them.
bool has_separate_method(prg_node* cls) {
  for (prg_node* at = prg_walk_next(cls, nullptr); at != nullptr; at = prg_walk_next(cls, at))
    if (at->prg_kind == kMethod + 1 && prg_owner(at) == nullptr) return true;
  return false;
}

}  // namespace

int opr_split_by_proc(parsed_cmd* cmd) {
  prog_qual* entries = cmd->proc_list;
  if (entries == nullptr || entries->next == nullptr) return 0;
  // Each further entry gets a copy of the record with that entry alone.
  prog_qual* further = entries->next;
  // The list is taken off the record before copying, so the copies carry no entries; each further
  // entry is then moved into its copy, not duplicated.
  entries->next = nullptr;
  cmd->proc_list = nullptr;
  parsed_cmd* last = cmd;
  for (prog_qual* entry = further; entry != nullptr;) {
    prog_qual* following = entry->next;
    parsed_cmd* copy = nullptr;
    if (copy_one(cmd, &copy) != 0) return 100;
    entry->next = nullptr;
    copy->proc_list = entry;
    // Linking behind the last copy keeps the order of the entries, and whatever followed the
    // record stays at the end of the chain.
    copy->next = last->next;
    last->next = copy;
    last = copy;
    entry = following;
  }
  cmd->proc_list = entries;
  return 0;
}

int opr_sort_records(parsed_cmd* cmd, parsed_cmd** resolved, parsed_cmd** deferred) {
  *resolved = *deferred = nullptr;
  if (cmd->in_qual == nullptr && cmd->proc_list == nullptr) {
    // SKIP, LINK and SCOP may arrive without IN or PROC; for any other code that is an internal
    // error.
    if (cmd->code != kCmdSkip && cmd->code != kCmdLink && cmd->code != kCmdScop) svc_abort(kNoQualification);
    *resolved = cmd;
    return 0;
  }
  if (cmd->proc_list != nullptr && cmd->proc_list->kind == kQualAll && cmd->proc_list->program == nullptr) {
    // Every program: those loaded now and those loaded later.
    cmd->analysis_flags &= static_cast<uint8_t>(~kDeferredRecord);
    if (copy_one(cmd, deferred) != 0) return 100;
    (*deferred)->analysis_flags |= kDeferredRecord;
    *resolved = cmd;
    return 0;
  }
  // Each tail points at the link to fill next, so an empty list needs no case of its own.
  parsed_cmd** resolved_tail = resolved;
  parsed_cmd** deferred_tail = deferred;
  for (parsed_cmd* record = cmd; record != nullptr;) {
    parsed_cmd* next = record->next;
    if (resolved_record(record)) {
      const prog_qual* entry = record->proc_list;
      // A record that comes in already flagged as deferred leaves no second waiting copy behind.
      if (entry != nullptr && entry->kind == kQualClassStar && (record->analysis_flags & kDeferredRecord) == 0 &&
          has_separate_method(entry->program)) {
        if (copy_one(record, deferred_tail) != 0) return 100;
        (*deferred_tail)->analysis_flags |= kDeferredRecord;
        deferred_tail = &(*deferred_tail)->next;
      }
      record->analysis_flags &= static_cast<uint8_t>(~kDeferredRecord);
      record->next = nullptr;
      *resolved_tail = record;
      resolved_tail = &record->next;
    } else {
      record->analysis_flags |= kDeferredRecord;
      record->next = nullptr;
      *deferred_tail = record;
      deferred_tail = &record->next;
    }
    record = next;
  }
  return 0;
}

}  // namespace debugengine
