/*
 * Checks the FILE( location of a RUNT subcommand: the name must resolve in the IN program, and
 * some statement there must refer to the file. The record found is stored in the location node,
 * which then serves the statement check. Other locations, and a program not yet known, give 0
 * unchecked.
 */
#include "debugger/engine/operands/analysis/location_checks.h"
#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/operands/analysis/thread_defaults.h"
#include "debugger/engine/program_model/data/name_resolution.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/locations/location_statements.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotRunt = 13211;
constexpr uint16_t kStarLocation = 13212;
constexpr uint16_t kBadCollect = 13213;

int refuse_file(uint16_t number, const loc_node* node) { return queue_message(number, {"FILE", view_of(node->file_name)}); }

// The statements that refer to the resolved file, collected into a copy of
// the node only to learn whether there are any.
int check_file_statements(prg_node* program, const loc_node* node) {
  loc_node* copy = nullptr;
  // Collecting writes into the node it is given, so a copy protects the subcommand's own location;
  // it is freed before the status is looked at, hence on each path.
  if (opr_copy_loc_node(node, kWorkPool, &copy) != 0) return 100;
  const int collected = rec_collect_statements(nullptr, node->resolved, program, copy);
  opr_free_loc_nodes(copy);
  switch (collected) {
    case 0: return 0;
    case 8: return refuse_file(261, node);
    case 100: return 100;
    default: svc_abort(kBadCollect);
  }
}

}  // namespace

int opr_analyze_run_file(parsed_cmd* cmd) {
  if (cmd == nullptr || cmd->code != kCmdRunt) svc_abort(kNotRunt);
  loc_node* node = cmd->locations;
  if (node == nullptr) return 0;
  const uint8_t kind = node->kind & 0x0F;
  // The other kinds that are not FILE( pass with 0 below, but this one must not reach a RUNT at
  // all.
  if (kind == kLocAll) svc_abort(kStarLocation);
  if (kind != kLocFile) return 0;
  prg_node* program = cmd->in_qual != nullptr ? cmd->in_qual->program : nullptr;
  if (program == nullptr) return 0;  // resolved when its program is loaded
  const uint32_t thread = opr_selected_thread();
  uint8_t* record = nullptr;
  prg_node* declaring = nullptr;
  switch (rec_resolve_in_frame(program, node->file_name, frm_first(thread), thread, &record, &declaring)) {
    case 0:
      // Must be stored before the next call, which reads node->resolved. A name the program lacks,
      // such as F1 in MAINP, never gets here and ends in message 259.
      node->resolved = reinterpret_cast<uint32_t*>(record);
      return check_file_statements(program, node);
    case 8: return refuse_file(261, node);
    case 10:
    case 12: return refuse_file(259, node);
    case 100: return 100;
    default: return 0;
  }
}

}  // namespace debugengine
