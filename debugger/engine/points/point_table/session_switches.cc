// The session switches and the planting of switch point groups: a group is
// planted in a program when its switch is on and the program is where a
// thread runs (its innermost program frame), and at every program entry
// and exit the handler brings the groups up to date.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kUnitsClosed = 14;
constexpr uint16_t kUnitsReleased = 16;
constexpr uint16_t kThreadsLive = 4;

bool switch_on(int bit) { return (ses_switches().stop & (1u << bit)) != 0; }

struct switch_change {
  uint16_t groups;
  bool plant;
};

int apply_in_thread(uint32_t thread, void* data) {
  const auto* change = static_cast<const switch_change*>(data);
  if (frm_frame* frame = frm_next_program(thread, nullptr); frame != nullptr)
    ses_apply_mask(frame->program, change->groups, false, change->plant);
  return 1;
}

template <typename F>
void each_program(prg_node* root, F&& work) {
  for (prg_node* at = prg_walk_next(root, nullptr); at != nullptr; at = prg_walk_next(root, at)) work(at);
}

}  // namespace

void ses_set_switches(uint16_t mask, uint16_t value) {
  uint8_t& switches = ses_switches().stop;
  uint16_t changed = 0;
  for (int bit = 0; bit < 5; ++bit) {
    const uint16_t code = kSwitchCodes[bit];
    if ((mask & code) != code || switch_on(bit) == (value != 0)) continue;
    switches = static_cast<uint8_t>(value != 0 ? switches | (1u << bit) : switches & ~(1u << bit));
    changed |= code;
  }
  if (changed == 0) return;
  switch_change change{changed, value != 0};
  thr_visit(kThreadsLive, apply_in_thread, &change);
}

uint16_t ses_test_switch(uint16_t code) {
  for (int bit = 0; bit < 5; ++bit)
    if (kSwitchCodes[bit] == code) return switch_on(bit) ? 1 : 0;
  return 0;
}

void ses_plant_point(prg_node* program, sw_point* point, bool plant) {
  const uint16_t kind = sw_kind(point);
  const auto section = static_cast<uint16_t>(point->section);
  if (plant) {
    if (pnt_set(kind, program, section, point->offset, point, kPointAllThreads) == 0) leave_call(-3);
    point->flags |= kSwitchPlanted;
  } else {
    pnt_delete(kind, program, section, point->offset);
    point->flags &= static_cast<uint16_t>(~kSwitchPlanted);
  }
}

void ses_apply_mask(prg_node* program, uint16_t mask, bool restricted, bool plant) {
  if (plant) {
    if (restricted) mask &= kRestrictedMask;
    const uint16_t added = mask & static_cast<uint16_t>(~program->switch_bits);
    if (added == 0) return;
    for (sw_point* at = sw_list(program); at != nullptr; at = at->next)
      if (!sw_planted(at) && (sw_mask_bit(at) & added) != 0) ses_plant_point(program, at, true);
    program->switch_bits |= added;
    return;
  }
  // Every planted point of the groups goes, also an end point a start
  // planted as its partner outside its group's planting: left behind, its
  // breakpoint would stay in the code after its unit was dropped.
  for (sw_point* at = sw_list(program); at != nullptr; at = at->next)
    if (sw_planted(at) && (sw_mask_bit(at) & mask) != 0) ses_plant_point(program, at, false);
  program->switch_bits &= static_cast<uint16_t>(~mask);
}

void ses_apply_to_unit(prg_node* root, uint16_t mask, uint16_t value) {
  each_program(root, [&](prg_node* program) { ses_apply_mask(program, mask, false, value != 0); });
}

void ses_toggle_partner(prg_node* program, sw_point* point, bool plant) {
  uint16_t partner = 0;
  switch (sw_kind(point)) {
    case kRangeStart: partner = kRangeEnd; break;
    case kScopeStart: partner = kScopeEnd; break;
    case kInProgramCall: partner = kInProgramEnd; break;
    default: return;
  }
  for (sw_point* at = point->next; at != nullptr; at = at->next) {
    if (sw_kind(at) != partner) continue;
    if (sw_planted(at) != plant) ses_plant_point(program, at, plant);
    return;
  }
}

void ses_apply_switches(prg_node* program, bool restricted) {
  uint16_t on = 0, off = 0;
  for (int bit = 0; bit < 5; ++bit) (switch_on(bit) ? on : off) |= kSwitchCodes[bit];
  ses_apply_mask(program, on, restricted, true);
  ses_apply_mask(program, off, restricted, false);
}

void ses_apply_switches_at_frame(uint32_t thread) {
  frm_frame* frame = frm_next_program(thread, nullptr);
  if (frame == nullptr) return;
  ses_apply_switches(frame->program, false);
  if (ses_test_switch(24) == 0) frm_clear_position(thread);
}

void ses_unit_listener(uint16_t code, prg_node* root) {
  if (root == nullptr) return;
  switch (code) {
    case kUnitNew:
      ses_build_switch_points(root);
      [[fallthrough]];
    case kUnitKept: {
      const bool on = switch_on(0);
      each_program(root, [&](prg_node* program) { ses_apply_mask(program, 7, true, on); });
      return;
    }
    case kUnitDropped:
    case kUnitsClosed:
    case kUnitsReleased:
      ses_apply_to_unit(root, kAllGroups, 0);
      ses_free_switch_points(root);
      return;
    case kUnitUnloaded:
    case kUnitTargetEnded: ses_apply_to_unit(root, kAllGroups, 0); return;
    default: return;
  }
}

void ses_free_switch_points(prg_node* root) {
  each_program(root, [](prg_node* program) {
    sw_free_chain(sw_list(program));
    program->switch_points = nullptr;
  });
}

}  // namespace debugengine
