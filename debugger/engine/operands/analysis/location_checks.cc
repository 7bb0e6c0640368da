/*
 * Checks statement positions against the program that qualifies them. opr_check_locations sends
 * point subcommands to point_locations, which walks the location chain, and SKIP to a shorter
 * check; both pass typed positions through opr_check_position. That routine tests the numbers and
 * then has rec_line_to_statement look the chain up, and only after this do the callers test the
 * node kind, the order of a range and the programs at its ends. Ends left out are filled in and
 * nodes may be unlinked, so the command record is changed in place.
 */
#include "debugger/engine/operands/analysis/location_checks.h"

#include "debugger/engine/operands/analysis/queued_messages.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/debug_info/locations/location_nodes.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/names/location_texts.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_search.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoRecord = 13201;
constexpr uint16_t kUnexpectedCode = 13202;
constexpr uint16_t kNoLocation = 13203;
constexpr uint16_t kNoQualification = 13204;
constexpr uint16_t kBadLookup = 13205;
constexpr uint32_t kLargestStatementNumber = 99999999;
constexpr uint8_t kRefusedRelative = 0x01;  // second flag byte: refused in relative mode 8
constexpr uint16_t kNameMode = 2;
constexpr uint16_t kEveryRecordMode = 6;

// Must not be given null. The last record of a chain is the one that decides the name form and is
// compared for order and program.
const stmt_pos* last_of(const stmt_pos* chain) {
  while (chain->route_next != nullptr) chain = chain->route_next;
  return chain;
}

bool name_form(const stmt_pos* chain) { return (last_of(chain)->request & kPosProcedure) != 0; }

// Queues `number` with the chain's text (and `before` ahead of it when it
// is given): 1, or 100 when the text cannot be made.
int refuse_position(uint16_t number, const stmt_pos* chain, uint16_t mode, uint16_t form,
                    const counted_text* before = nullptr) {
  counted_text* text = nullptr;
  if (nam_location_text(mode, form, chain, &text) != 0) return 100;
  if (before != nullptr) return queue_message(number, {view_of(before), view_of(text)});
  return queue_message(number, {view_of(text)});
}

bool out_of_range(const stmt_pos* record, uint16_t mode) {
  switch (mode) {
    // The limit itself passes: 99999999 is accepted and 100000000 is refused. Modes 1, 9 and 10
    // refuse 0 instead, and mode 8 has its own test in opr_check_position.
    case 0: return nam_position_number(record, 0) > kLargestStatementNumber;
    case 1:
    case 9:
    case 10: return nam_position_number(record, mode) < 1;
    default: return false;
  }
}

prg_node* level_one(prg_node* node) {
  while (node != nullptr && node->level > 1) node = node->parent;
  return node;
}

// A new position in the work pool filled by `fill` (the unit's first or
// last statement): 1 filled, 0 the unit has none, 100.
template <typename Fill>
int unit_statement(prg_node* program, stmt_pos** place, Fill fill) {
  auto* position = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kWorkPool, 1, 0));
  if (position == nullptr) return 100;
  position->tag = kStmtPosRecord;
  *place = position;
  return fill(program, position) != 0 ? 1 : 0;
}

// The checks of one point command's locations against P.
class point_locations {
 public:
  // The first location's mode is used to look up every typed position of the command; a node's own
  // mode goes only into the message text.
  point_locations(parsed_cmd* cmd, prg_node* program, const counted_text* qualifier)
      : cmd_(cmd), program_(program), qualifier_(qualifier), mode_(cmd->locations->flags & 0x0F) {}

  int run() {
    // link points at the pointer that leads to the current node, so dropping the first node and
    // dropping a later one are the same assignment. After a drop link stays put, since it already
    // leads to the next node.
    loc_node** link = &cmd_->locations;
    while (*link != nullptr) {
      loc_node* node = *link;
      const int status = check(node);
      if (status == kDropNode) {
        // A DEL or DCNT location in a unit without statements names nothing
        // to remove: only it leaves the chain.
        *link = node->next;
        // When the drop has emptied the chain the command ends with 1, and no message is queued
        // for it here.
        if (cmd_->locations == nullptr) return 1;
        continue;
      }
      if (status != 0) return status;
      link = &node->next;
    }
    return 0;
  }

 private:
  static constexpr int kDropNode = -1;

  // The unit has no statements: the subcommand's answer.
  int no_statements() const {
    switch (cmd_->code) {
      case kCmdBrk: return queue_message(4085, {view_of(qualifier_)});
      case kCmdCnt: return queue_message(4053, {view_of(qualifier_)});
      case kCmdDel:
      case kCmdDcnt: return kDropNode;
      default: return 0;  // RUNT goes on
    }
  }

  int typed_position(stmt_pos* chain, uint16_t brk_del, uint16_t cnt_dcnt, uint16_t runt, uint16_t mode) const {
    // The lookup comes before the kind test, so its own message is the one queued when it fails.
    if (const int status = opr_check_position(chain, program_, mode_); status != 0) return status;
    if (opr_node_kind(chain) == 1) return 0;
    const uint16_t number = cmd_->code == kCmdRunt                               ? runt
                            : cmd_->code == kCmdBrk || cmd_->code == kCmdDel ? brk_del
                                                                               : cnt_dcnt;
    return refuse_position(number, chain, mode, 1, qualifier_);
  }

  int check(loc_node* node) const {
    const uint16_t own_mode = node->flags & 0x0F;
    if (node->start == nullptr) {
      const int filled = unit_statement(program_, &node->start, rec_has_statements);
      if (filled == 100) return 100;
      if (filled == 0 && (cmd_->code != kCmdRunt)) return no_statements();
    } else if (const int status = typed_position(node->start, 4082, 4050, 4001, own_mode); status != 0) {
      return status;
    }
    if ((node->kind & kLocRange) == 0) return 0;
    if (node->end == nullptr) {
      const int filled = unit_statement(program_, &node->end, rec_first_statement);
      if (filled == 100) return 100;
      if (filled == 0) return cmd_->code == kCmdRunt ? 0 : no_statements();
    } else {
      // A typed range end on RUNT is an internal error, which is why the call below can pass 0 as
      // the RUNT message number.
      if (cmd_->code == kCmdRunt) svc_abort(kUnexpectedCode);
      if (const int status = typed_position(node->end, 4082, 4050, 0, own_mode); status != 0) return status;
    }
    const stmt_pos* start = last_of(node->start);
    const stmt_pos* end = last_of(node->end);
    // Equal numbers pass, so 120 to 120 is a valid range, while 120 to 110 is refused.
    if (end->stmt_no < start->stmt_no) return queue_message(by_point_command(cmd_->code, 4080, 4064, 4048, 4032));
    // Only the outermost programs must agree: the ends may lie in different programs nested in the
    // same level 1 program.
    if (level_one(static_cast<prg_node*>(start->program)) != level_one(static_cast<prg_node*>(end->program)))
      return queue_message(by_point_command(cmd_->code, 4081, 4065, 4049, 4033));
    return 0;
  }

  parsed_cmd* cmd_;
  prg_node* program_;
  const counted_text* qualifier_;
  uint16_t mode_;
};

int check_point_locations(parsed_cmd* cmd) {
  // early_exit has already let BRK, DEL, CNT and DCNT without a location go, and the defaults
  // supply IN or PROC for the kinds that get this far, so a gap here is an internal error.
  if ((cmd->in_qual == nullptr && cmd->proc_list == nullptr) || cmd->locations == nullptr) svc_abort(kNoLocation);
  // With a PROC list there is no statement position to look up, and an IN program still unset
  // offers nothing to check against yet.
  if (cmd->proc_list != nullptr || cmd->in_qual->program == nullptr) return 0;
  counted_text* qualifier = nullptr;
  if (nam_make_dnm(cmd->in_qual, &qualifier) != 0) return 100;
  return point_locations(cmd, cmd->in_qual->program, qualifier).run();
}

int check_skip(parsed_cmd* cmd) {
  // SKIP without a target moves past the statement of the stop.
  if (cmd->locations == nullptr || cmd->locations->start == nullptr) return 0;
  if (cmd->in_qual == nullptr || cmd->in_qual->program == nullptr) svc_abort(kNoQualification);
  prg_node* program = cmd->in_qual->program;
  const uint16_t mode = cmd->locations->flags & 0x0F;
  stmt_pos* chain = cmd->locations->start;
  if (const int status = opr_check_position(chain, program, mode); status != 0) return status == 100 ? 100 : 1;
  // Stricter than the test for a range: the target must belong to the qualifier's program itself,
  // so a statement of a program nested in it is refused.
  if (last_of(chain)->program != program) return queue_message(3969);
  if (opr_node_kind(chain) != 1) return refuse_position(3968, chain, mode, 1);
  return 0;
}

}  // namespace

int opr_check_position(stmt_pos* chain, prg_node* program, uint16_t mode) {
  if (chain == nullptr) svc_abort(kNoRecord);
  if (program == nullptr) svc_abort(kNoQualification);
  const bool by_name = name_form(chain);
  const uint16_t used = by_name ? kNameMode : mode;
  const uint16_t form = by_name ? 1 : 0;
  // A procedure name under a level 0 program is refused before the lookup, with both the location
  // and the program name in the message.
  if (by_name && program->level == 0) {
    counted_text* name = nullptr;
    if (nam_make_program_name(program, &name) != 0) return 100;
    counted_text* text = nullptr;
    if (nam_location_text(kNameMode, 1, chain, &text) != 0) return 100;
    return queue_message(13312, {view_of(text), view_of(name)});
  }
  const stmt_pos* last = last_of(chain);
  // Mode 8 needs a last record with a number of at least 1, without the refused flag and without
  // the verb bit.
  if (mode == 8 && !by_name &&
      (nam_position_number(last, 8) < 1 || (last->attr & kRefusedRelative) != 0 || (last->request & kPosVerb) != 0))
    return refuse_position(17, chain, 8, form);
  // Outside mode 6, records that name a procedure are passed over; the others are tested in the
  // mode as given, even when the lookup below runs in name mode.
  for (const stmt_pos* at = chain; at != nullptr; at = at->route_next) {
    if (mode != kEveryRecordMode && (at->request & kPosProcedure) != 0) continue;
    if (out_of_range(at, mode)) return refuse_position(17, chain, used, form);
  }
  switch (rec_line_to_statement(program, used, chain)) {
    case kPositionFound: return 0;
    case kPositionNotInclusion: return refuse_position(19, chain, used, form);
    case kPositionNoFollower:
    case kPositionNotFound: return refuse_position(17, chain, used, form);
    case kPositionNotKind7: return refuse_position(8192, chain, used, form);
    case 100: return 100;
    default: svc_abort(kBadLookup);
  }
}

int opr_check_locations(parsed_cmd* cmd) {
  if (cmd == nullptr) svc_abort(kNoRecord);
  switch (cmd->code) {
    case kCmdBrk:
    case kCmdDel:
    case kCmdCnt:
    case kCmdDcnt:
    case kCmdRunt: return check_point_locations(cmd);
    case kCmdSkip: return check_skip(cmd);
    case kCmdSet: return 0;
    default: svc_abort(kUnexpectedCode);
  }
}

}  // namespace debugengine
