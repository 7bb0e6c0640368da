/*
 * Finds the program node an IN qualifier names and stores it in the qualifier. opr_resolve_in
 * first tries a class search for an object or factory part, then general_search, which looks among
 * methods for the colon form and among programs and nested programs otherwise. A name that is not
 * found is refused with a message, except that subcommands accepted by may_wait pass with the
 * program still null.
 */
#include <string>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/program_resolution.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadClassSearch = 13331;
constexpr uint16_t kBadInSearch = 13332;

int refuse_text(uint16_t number, const prog_qual* in) {
  counted_text* text = nullptr;
  if (nam_make_dnm(in, &text) != 0) return 100;
  return queue_message(number, {"IN", view_of(text)});
}

int refuse_names(uint16_t number, const prog_qual* in) {
  return queue_message(number, {"IN", view_of(in->name), opr_second_part(in)});
}

// Subcommands whose points wait for a program not loaded yet.
bool may_wait(uint8_t code) {
  switch (code) {
    case kCmdBrk: case kCmdDel: case kCmdCnt: case kCmdDcnt: case kCmdRunt: case kCmdDtr: case kCmdIf:
    case kCmdDchk: return true;
    default: return false;
  }
}

// The thread whose call stack the search looks along first.
uint32_t search_thread(const parsed_cmd* cmd) {
  // This must stay the same choice as in build_scope, so that the program is found and its names
  // are resolved for the same thread.
  if ((cmd->code == kCmdDtr || cmd->code == kCmdDchk) && cmd->thread_keyword != nullptr)
    return opr_operand_thread(cmd->thread_keyword);
  return opr_selected_thread();
}

// A name that is only a secondary entry name of a program: message 70.
int entry_name_refusal(const parsed_cmd* cmd, prog_qual* in, bool* refused) {
  *refused = false;
  prg_node* found = nullptr;
  const int result = prg_find_by_name(search_thread(cmd), in->name, nullptr, kProgramMask | kEntryNameBit, &found);
  if (result == kNameShortOfMemory) return 100;
  // Index 1 is not treated as a secondary name; only a higher index refuses the command.
  if (result != kNameFound || rec_find_name_index(found, in->name) <= 1) return 0;
  *refused = true;
  if (in->second_name == nullptr) return queue_message(70, {"IN", view_of(in->name)});
  std::string written(view_of(in->name));
  written += '.';
  written += view_of(in->second_name);
  return queue_message(70, {"IN", written});
}

int general_search(parsed_cmd* cmd, prog_qual* in) {
  const bool colon = (in->flags & kQualColonForm) != 0;
  prg_node* found = nullptr;
  int result = prg_find_by_name(search_thread(cmd), in->name, in->second_name,
                                colon ? kMethodMask : kProgramMask | kNestedMask, &found);
  switch (result) {
    case kNameFound: in->program = found; return 0;
    case kNameNotFound:
      // Tested ahead of may_wait, so a secondary entry name refuses even a BRK instead of letting
      // it wait.
      if (!colon) {
        bool refused = false;
        if (const int status = entry_name_refusal(cmd, in, &refused); status != 0 || refused) return status;
      }
      [[fallthrough]];
    case kOnlySeparateMatch:
      if (may_wait(cmd->code)) return 0;
      return refuse_text(colon ? 69 : 67, in);
    case kProgramWithoutSecond: return refuse_names(66, in);
    case kClassWithoutSecond: return refuse_names(72, in);
    case kNameShortOfMemory: return 100;
    default: svc_abort(kBadInSearch);
  }
}

}  // namespace

bool opr_part_has_data(prg_node* part) {
  // The value read is the last four bytes of the 44-byte record, at offset 40. A part without a
  // record counts as having no data.
  const uint8_t* record = part->info_ref != 0 ? dbi_area_span(part, part->info_ref, 44) : nullptr;
  return record != nullptr && get_u32(record + 40) != 0;
}

std::string_view opr_second_part(const prog_qual* qualifier) {
  if (qualifier->kind == kQualFactory) return "FACTORY";
  if (qualifier->kind == kQualObject) return "OBJECT";
  return view_of(qualifier->second_name);
}

int opr_resolve_in(parsed_cmd* cmd) {
  prog_qual* in = cmd->in_qual;
  // A qualifier whose program is already set is not searched again.
  if (in == nullptr || in->program != nullptr) return 0;
  in->name_index = 1;
  if (in->kind == kQualObject || in->kind == kQualFactory) {
    prg_node* part = nullptr;
    switch (prg_find_class(search_thread(cmd), in->name, in->kind == kQualFactory ? 1 : 0, &part)) {
      case 0:
        // A class part that is found but holds no data is refused, also for subcommands that could
        // wait.
        if (!opr_part_has_data(part)) return refuse_text(69, in);
        in->program = part;
        return 0;
      // Results 5 and 9 leave the switch, and the general search below then tries the names.
      case 5:
      case 9: break;
      case 8: return refuse_names(72, in);
      case 100: return 100;
      default: svc_abort(kBadClassSearch);
    }
  }
  return general_search(cmd, in);
}

}  // namespace debugengine
