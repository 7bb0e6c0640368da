// BRK, DEL, CNT and DCNT on the analysed operands: the loaded programs'
// points set or marked, reported and kept or deleted, the outcome told by
// a message when nothing was found.
#include "debugger/engine/points/breakpoints/point_commands.h"

#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

// The outcome messages of a setting command: deferred operands only,
// nothing set, nothing set but deferred operands entered.
struct set_messages {
  uint16_t deferred_only, nothing, nothing_but_deferred;
};
constexpr set_messages kBreakSetMessages{4090, kBreakNothingSet, 4089};
constexpr set_messages kCountSetMessages{4057, kCountNothingSet, 4056};

// The family's own routines.
int set_operands(const point_family& family, parsed_cmd* resolved, uint16_t id) {
  return family.takes_ids ? brk_set_operands(resolved, id) : cnt_set_operands(resolved);
}
int mark_operands(const point_family& family, parsed_cmd* resolved) {
  return family.takes_ids ? brk_mark_operands(resolved) : cnt_mark_operands(resolved);
}
BTU* collect_btu(const point_family& family) { return family.takes_ids ? brk_collect_btu() : cnt_collect_btu(); }
bool sweep(const point_family& family, uint16_t mode) { return family.takes_ids ? brk_sweep(mode) : cnt_sweep(mode); }

// The operands waiting for programs not loaded yet go to the deferred
// lists, which keep copies beyond the call: 0, 1, 2 or 100 as pnt_apply.
int apply_deferred(parsed_cmd* deferred, uint16_t id) {
  parsed_cmd* kept = nullptr;
  if (opr_copy_parse(deferred, kKeptPool, &kept) != 0) return 100;
  return pnt_apply(kept, id);
}

// Sets the points of the resolved operands and enters the deferred ones:
// 0, 1 (nothing set; its message queued) or -3. A limit reached ends the
// work with 0 and no outcome message.
int16_t set_points(const point_family& family, parsed_cmd* resolved, parsed_cmd* deferred, uint16_t id, BTU** btu,
                   const set_messages& messages) {
  int outcome = 0;
  if (resolved != nullptr) {
    const int status = set_operands(family, resolved, id);
    if (status == 100) {
      sweep(family, 0);
      return -3;
    }
    *btu = collect_btu(family);
    outcome = sweep(family, 0) ? 20 : 10;
    if (status == 1) return 0;
  }
  if (deferred != nullptr) {
    const int status = apply_deferred(deferred, id);
    if (status == 1) return 0;
    if (status == 100) return -3;
    outcome += 3;
  }
  switch (outcome) {
    case 3: svc_add_message(messages.deferred_only, ""); return 0;
    case 10: svc_add_message(messages.nothing, ""); return 1;
    case 13: svc_add_message(messages.nothing_but_deferred, ""); return 0;
    case 20: case 23: return 0;
    default: svc_abort(kBadOutcome);
  }
}

// Deletes or switches the points of the resolved operands and applies the
// deferred ones: 0, 1 (nothing found; its message queued) or -3.
int16_t delete_points(const point_family& family, parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu,
                      uint16_t first_message) {
  if (resolved == nullptr && deferred == nullptr) svc_abort(kNoOperands);
  const uint16_t choice = pnt_mark_choice(family, resolved != nullptr ? resolved : deferred);
  // DEL deletes without EFFECT or NOEFFECT, DCNT without CLEAR.
  const uint16_t mode = choice == 0 ? 1 : 0;
  int outcome = 0;
  if (resolved != nullptr) {
    const int status = mark_operands(family, resolved);
    if (status == 100) {
      sweep(family, mode);
      return -3;
    }
    *btu = collect_btu(family);
    outcome = sweep(family, mode) ? 20 : 10;
  }
  if (deferred != nullptr) {
    const int status = apply_deferred(deferred, 0);
    if (status == 100) return -3;
    outcome += status == 0 ? 3 : status;
  }
  int item = 0;
  switch (outcome) {
    case 3: item = 3; break;
    case 10: item = 1; break;
    case 13: item = 2; break;
    case 1: case 2: case 11: case 12: case 20: case 21: case 22: case 23: return 0;
    default: svc_abort(kBadOutcome);
  }
  svc_add_message(static_cast<uint16_t>(first_message + 3 * choice + item - 1), "");
  return item == 1 ? 1 : 0;
}

}  // namespace

CID* pnt_take_invalid_ids() {
  CID* cid = subid_invalid_list();
  subid_purge();
  return cid;
}

int16_t brk_command(parsed_cmd* resolved, parsed_cmd* deferred, uint16_t* id, CID** cid, BTU** btu) {
  if (resolved == nullptr && deferred == nullptr) svc_abort(kNoOperands);
  const parsed_cmd* first = resolved != nullptr ? resolved : deferred;
  const loc_node* location = first->locations;
  bool full = false;
  const uint16_t made =
      pnt_make_record(location != nullptr ? location->kind : 0, location != nullptr ? location->stmt_kinds : nullptr,
                      first->condition_text, first, first->level, first->cycle, &full);
  // Every ID in use refuses the call (4086 queued); else no memory.
  if (made == 0) return full ? 1 : -3;
  const int16_t result = set_points(kBreakpoints, resolved, deferred, made, btu, kBreakSetMessages);
  if (result == -3) return -3;
  *cid = pnt_take_invalid_ids();
  *id = made;
  return result;
}

int16_t del_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu) {
  return delete_points(kBreakpoints, resolved, deferred, btu, kBreakNothingDeleted);
}

int16_t cnt_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu) {
  if (resolved == nullptr && deferred == nullptr) svc_abort(kNoOperands);
  return set_points(kCountPoints, resolved, deferred, 0, btu, kCountSetMessages);
}

int16_t dcnt_command(parsed_cmd* resolved, parsed_cmd* deferred, BTU** btu) {
  return delete_points(kCountPoints, resolved, deferred, btu, kCountNothingDeleted);
}

}  // namespace debugengine
