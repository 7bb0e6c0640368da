/*
 * Finds the programs named in a subcommand's PROC list and writes each node found, with the index
 * of the entry name used, into its list entry. The list is walked in order, and the qualifier's
 * kind selects a search of the program tree or, for the current-program form, the program of the
 * stop. Status 0 goes on to the next entry; 1, a refusal whose message is queued, and 100, a
 * shortage of memory, end the walk. A program that is not found is no refusal: the status stays 0
 * and the entry has no program.
 */
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/program_resolution.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/points/stops/current_stop.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadProcSearch = 13341;
constexpr uint16_t kNoNameIndex = 13342;

int refuse_name(uint16_t number, const prog_qual* entry) {
  return queue_message(number, {"PROC", view_of(entry->name)});
}
int refuse_names(uint16_t number, const prog_qual* entry) {
  return queue_message(number, {"PROC", view_of(entry->name), opr_second_part(entry)});
}

// A program of the entry's first name, secondary entry names included:
// 0 (found or not), or 100.
int find_program(prog_qual* entry) {
  prg_node* found = nullptr;
  switch (prg_find_by_name(opr_selected_thread(), entry->name, nullptr, kProgramMask | kEntryNameBit, &found)) {
    case kNameFound:
      entry->program = found;
      entry->name_index = rec_find_name_index(found, entry->name);
      // A program without a list of entry names is found by its own name.
      if (entry->name_index == 0 && found->name != nullptr && nam_compare(found->name, entry->name) == 0)
        entry->name_index = 1;
      // The search matched the name, so an index still 0 means that neither the entry names nor
      // the program's own name account for the match, which is an internal error.
      if (entry->name_index == 0) svc_abort(kNoNameIndex);
      return 0;
    case kNameNotFound:
    case kOnlySeparateMatch: return 0;
    case kNameShortOfMemory: return 100;
    default: svc_abort(kBadProcSearch);
  }
}

// PROC(name.*), PROC(name.middle.*) and PROC(name.nested): the program's
// own name, then the nested program inside it.
int program_and_nested(prog_qual* entry) {
  if (const int status = find_program(entry); status != 0 || entry->program == nullptr) return status;
  // Index 1 is the program's own name and higher ones are secondary entry names, which cannot
  // qualify a nested program: with ALTENT as name 2 of MAINP, PROC(ALTENT.NEST) is refused with
  // 82.
  if ((entry->kind == kQualNameStar || entry->second_name != nullptr) && entry->name_index > 1)
    return refuse_name(82, entry);
  if (entry->second_name == nullptr) return 0;
  prg_node* found = nullptr;
  switch (prg_find_by_name(opr_selected_thread(), entry->name, entry->second_name, kNestedMask, &found)) {
    case kNameFound: entry->program = found; return 0;
    case kProgramWithoutSecond: return refuse_names(81, entry);
    case kNameNotFound:
    // find_program has already stored the outer program, so it is cleared here; otherwise the
    // entry would pass for resolved, to the wrong program.
    case kOnlySeparateMatch: entry->program = nullptr; return 0;
    case kNameShortOfMemory: return 100;
    default: svc_abort(kBadProcSearch);
  }
}

int class_part(const parsed_cmd* cmd, prog_qual* entry) {
  prg_node* part = nullptr;
  switch (prg_find_class(opr_selected_thread(), entry->name, entry->kind == kQualFactory ? 1 : 0, &part)) {
    case 0:
      // Whether the part has data matters to the four point commands alone; any other code leaves
      // the inner switch and takes the part as found.
      if (!opr_part_has_data(part)) {
        switch (cmd->code) {
          case kCmdBrk:
          case kCmdDel:
          case kCmdCnt:
          case kCmdDcnt: return queue_message(by_point_command(cmd->code, 4088, 4069, 4055, 4037));
          default: break;
        }
      }
      entry->program = part;
      return 0;
    case 5:
    case 9: return 0;
    case 8: return refuse_names(84, entry);
    case 100: return 100;
    default: svc_abort(kBadProcSearch);
  }
}

int search(uint32_t mask, prog_qual* entry, bool with_second) {
  prg_node* found = nullptr;
  switch (prg_find_by_name(opr_selected_thread(), entry->name, with_second ? entry->second_name : nullptr, mask,
                           &found)) {
    case kNameFound: entry->program = found; return 0;
    case kNameNotFound:
    case kOnlySeparateMatch: return 0;
    case kClassWithoutSecond: return refuse_names(84, entry);
    case kNameShortOfMemory: return 100;
    default: svc_abort(kBadProcSearch);
  }
}

int resolve_entry(const parsed_cmd* cmd, prog_qual* entry) {
  switch (entry->kind) {
    case kQualName: return find_program(entry);
    case kQualNameStar:
    case kQualNested: return program_and_nested(entry);
    case kQualCurrent:
      // The assignment is part of the test: the stop's program is stored without a search, and a
      // null one is refused.
      if ((entry->program = static_cast<prg_node*>(ses_stop().program)) == nullptr)
        return queue_message(83, {"PROC", "&"});
      return 0;
    case kQualClassStar: return search(kClassMask, entry, false);
    case kQualObject:
    case kQualFactory: return class_part(cmd, entry);
    case kQualMethod: return search(kMethodMask, entry, true);
    default: svc_abort(kBadProcSearch);
  }
}

}  // namespace

int opr_resolve_proc(parsed_cmd* cmd) {
  // Looks at the first location alone, and at the low four bits of its kind, which hold the type
  // of location.
  const bool entry_location = cmd->locations != nullptr && (cmd->locations->kind & 0x0F) == kLocEntry;
  for (prog_qual* entry = cmd->proc_list; entry != nullptr; entry = entry->next) {
    // Set before the search because the class, method and current forms compute no index; for them
    // 1 stays and never looks like a secondary name.
    entry->name_index = 1;
    if (entry->kind == kQualAll) return 0;
    if (const int status = resolve_entry(cmd, entry); status != 0) return status;
    // A secondary entry name names a place only as an ENTRY location.
    const bool secondary = entry->kind == kQualName && entry->program != nullptr && entry->name_index > 1;
    // BRK ENTRY accepts ALTENT, BRK EXIT refuses it with 82, and STAT refuses it whatever its
    // location.
    if (secondary && (cmd->code == kCmdStat || !entry_location)) return refuse_name(82, entry);
  }
  return 0;
}

}  // namespace debugengine
