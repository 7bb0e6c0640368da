// The check and change hooks of run until: points planted in programs as
// they become active, NEXT LOCAL kept out of the calls it steps over, the
// target's points following the units, and targets parked for a program
// armed when its unit is read.
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/deferred/deferred_points.h"
#include "debugger/engine/points/deferred/unit_loading.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/points/run_control/run_until_planting.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kRunCategory = 16;
constexpr uint8_t kGlobal = 0x10, kLocal = 0x20;
// Each code n owns bit n-1: codes 2, 5, 7 and 8 give 0x02 + 0x10 + 0x40 + 0x80 = 0xD2.
constexpr uint8_t kReturnEvents = 0xD2;  // codes 2, 5, 7 and 8
constexpr uint8_t kSecondEntry = 0x20;   // code 6
constexpr uint8_t kTransferCall = 7;

bool leaves(uint16_t code) { return code == 2 || code == 5 || code == 7 || code == 8; }

// runt_plant_next_in answers 0 on a shortage, while the other planters answer 100; either value
// leaves the call with -3.
void planted(int done) {
  if (done == 0 || done == 100) leave_call(-3);
}

void next_target(loc_node* target, uint16_t code, frm_frame* frame) {
  run_until_state& until = ses_run_until();
  prg_node* program = frame->program;
  // With both bits set the target is still undecided. Taking kGlobal away here (0x30 becomes 0x20)
  // makes this very event continue in the local branch below.
  if (code == 1 && (target->flags & (kGlobal | kLocal)) == (kGlobal | kLocal)) {
    // A call from an activation that is calling makes NEXT local.
    frm_frame* caller = frm_next_program(0, frame);
    if (caller != nullptr && caller->state == kTransferCall) {
      target->flags = static_cast<uint8_t>(target->flags & ~kGlobal);
      // The local branch needs the leave events to follow next_frame. Code 6 has to go, since that
      // branch has no case for it and would reach svc_abort.
      until.flags = static_cast<uint8_t>((until.flags | kReturnEvents) & ~kSecondEntry);
    }
  }
  if ((target->flags & kGlobal) != 0) {
    planted(runt_plant_next_in(program, code == 1 && frame->entry_ordinal == 1));
    return;
  }
  if (code == 1) {
    // No stepped activation is left, so the program that becomes active next receives the stops.
    if (until.next_frame == nullptr) {
      planted(runt_plant_next_in(program, frame->entry_ordinal == 1));
    } else if (pnt_category_planted(program, kRunCategory)) {
      // A nested invocation of the stepped program must not stop.
      pnt_clear_category(kRunCategory, program, false);
    }
  } else if (leaves(code)) {
    // The stepped activation is ending. With next_frame null, the next code 1 or code 4 event may
    // plant in whichever program it reports.
    if (frame == until.next_frame) {
      // Example: frame A of program P calls P again as frame B. Code 1 for B removed P's points;
      // when B leaves with code 2, the next program frame outwards is A, so P is planted again.
      until.next_frame = nullptr;
    } else if (code == 2 && until.next_frame != nullptr && frm_next_program(0, frame) == until.next_frame) {
      // An invocation called from the stepped one returns to it: its
      // statements stop again (a recursive one took them away).
      prg_node* stepped = until.next_frame->program;
      if (!pnt_category_planted(stepped, kRunCategory)) planted(runt_plant_next_in(stepped, false));
    }
  } else if (code == 4) {
    // Code 4 plants for the stepped activation, or for whichever program reports it when none is
    // being stepped; other activations stay without stops.
    if (frame == until.next_frame || until.next_frame == nullptr) planted(runt_plant_next_in(program, false));
  } else {
    svc_abort(26620);
  }
}

void arm_parked(parsed_cmd* resolved, uint16_t) {
  if (runt_arm_target(resolved) == 0) leave_call(-3);
}

}  // namespace

// Gets 0 back on every normal path; shortages go through leave_call. The frame is checked before
// the target, so even with no run pending the caller must pass a program frame.
int runt_flow_hook(uint16_t code, uint16_t, uint32_t thread, frm_frame* frame) {
  run_until_state& until = ses_run_until();
  if (frame == nullptr || frame->kind != kProgramFrame || frame->program == nullptr) svc_abort(26621);
  loc_node* target = until.target;
  if (target == nullptr) return 0;
  const uint8_t kind = target->kind & 0x0F;
  // ENTRY and EXIT may wait for any thread, which until.thread 0 expresses. The other kinds need
  // an exact thread match.
  if (kind == kRunEntry || kind == kRunExit) {
    if (until.thread != 0 && thread != until.thread) return 0;
  } else if (thread != until.thread) {
    return 0;
  }
  // The range test comes first because the shift needs a code of at least 1, and flags has just
  // eight bits. Code 5, for example, tests 0x10.
  if (code == 0 || code > 8 || (until.flags & (1u << (code - 1))) == 0) return 0;
  prg_node* program = frame->program;
  switch (kind) {
    case kRunStatement: {
      // Points belong to the program and not to one activation, so a program that already holds
      // them needs no second planting.
      if (pnt_category_planted(program, kRunCategory)) return 0;
      const stmt_pos* last = target->start;
      while (last != nullptr && last->route_next != nullptr) last = last->route_next;
      // The comparison must precede the call: runt_plant_statement aborts when the last position
      // lies in another program.
      if (last != nullptr && last->program == program && runt_plant_statement(program, target) != 0) leave_call(-3);
      return 0;
    }
    case kRunFile: {
      const prog_qual* in = until.programs;
      // Only the first qualifier of the list is looked at for FILE, and its program must be this
      // exact node.
      if (pnt_category_planted(program, kRunCategory) || in == nullptr || in->program != program) return 0;
      // An answer of 1 means that no statement of the file was found here, which is no failure;
      // only 100 leaves the call.
      if (runt_plant_file(program, target) == 100) leave_call(-3);
      return 0;
    }
    case kRunEntry: case kRunExit: case kRunKinds:
      if (!pnt_category_planted(program, kRunCategory) && runt_plant_matching(program, target) != 0) leave_call(-3);
      return 0;
    case kRunNext:
      next_target(target, code, frame);
      return 0;
    case kRunOut:
      // Once the awaited frame has left, the pointer must not be compared with later frames.
      if (leaves(code) && frame == until.out_frame) until.out_frame = nullptr;
      return 0;
    default:
      return 0;
  }
}

void runt_module_hook(uint16_t code, prg_node* root) {
  switch (code) {
    case 6:
      // Targets parked for this unit come back through arm_parked, which makes them the run
      // target.
      dfr_load_unit({kDeferredRunTarget, kRunCategory, false, arm_parked}, root);
      return;
    case 9:
      // ler_take runs first, so the errors are taken from the category whether or not an event
      // record exists to receive them.
      if (LER* errors = ler_take(kRunCategory); errors != nullptr) {
        if (EVT* evt = ses_run().evt; evt != nullptr) evt->run_target = errors;
      }
      return;
    case 8: case 12:
      if (root != nullptr) pnt_clear_category(kRunCategory, root, true);
      return;
    case 13:
      runt_clear();
      return;
    default:
      return;
  }
}

}  // namespace debugengine
