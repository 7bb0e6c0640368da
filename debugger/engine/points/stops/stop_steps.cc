// The step machine: a stop is reported in steps. A breakpoint address may
// carry several point kinds, handled in a fixed order of five steps; the
// other kinds have a first and a second action (a thread end is reported,
// then its entry is removed).
#include <initializer_list>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/stops/target_events.h"

namespace debugengine {
namespace {

constexpr uint16_t kLastPointStep = 4;

// The point kinds step `step` handles.
bool step_has_kinds(uint16_t step, uint32_t kinds) {
  auto any = [kinds](std::initializer_list<int> list) {
    for (int kind : list)
      if ((kinds & (1u << kind)) != 0) return true;
    return false;
  };
  switch (step) {
    case 0: return any({8, 4, 18, 1, 7});
    case 1: return any({11, 14, 15, 16});
    case 2: return any({11});
    case 3: return any({13, 12});
    case 4: return any({5, 3, 2, 6, 9});
    default: return false;
  }
}

bool next_point_step(thr_entry* entry, uint16_t* step, pnt_hit* hit) {
  thr_state* state = entry->state;
  if (pnt_lookup(entry->thread, &state->stop_location, hit) == 0) return false;
  while (state->stop_step <= kLastPointStep) {
    const uint16_t now = state->stop_step;
    // Step 2 is reached only by a stop that began there (after SKIP).
    state->stop_step = now == 1 ? 3 : static_cast<uint16_t>(now + 1);
    if (step_has_kinds(now, hit->kinds)) {
      *step = now;
      return true;
    }
  }
  return false;
}

bool is_exception_kind(uint16_t kind) {
  return kind == kStopLastChance || kind == kStopInterrupted || kind == kStopFirstChance;
}
bool is_position_kind(uint16_t kind) { return kind >= kStopFirstNotice && kind < kStopNoticeData; }
bool is_notice_kind(uint16_t kind) { return kind >= kStopNoticeData && kind <= kStopNoticeException; }

// The first action: true when it is reported.
bool first_action(thr_entry* entry) {
  thr_state* state = entry->state;
  const uint16_t kind = state->stop_kind;
  if (is_exception_kind(kind)) {
    frm_check_return(entry->thread, state->stop_location.address);
    return true;
  }
  if (is_position_kind(kind)) {
    frm_on_target_event(entry->thread, static_cast<uint16_t>(kind - kStopFirstNotice + 1), state->stop_datum);
    return false;
  }
  if (is_notice_kind(kind)) {
    frm_set_call_position(entry->thread, 0);
    frm_enter_position(entry->thread, state->stop_datum);
  }
  return true;
}

// The second action: true when it is reported.
bool second_action(thr_entry* entry) {
  const uint16_t kind = entry->state->stop_kind;
  if (kind == kStopProcessEnded || kind == kStopThreadEnded) return true;
  if (is_exception_kind(kind)) ses_apply_switches_at_frame(entry->thread);
  if (is_notice_kind(kind)) {
    frm_restore_position(entry->thread);
    frm_clear_position(entry->thread);
  }
  return false;
}

}  // namespace

bool evt_next_step(thr_entry* entry, uint16_t* step, pnt_hit* hit) {
  thr_state* state = entry->state;
  if (state == nullptr || state->stop_kind == kStopNone) return false;
  if (state->stop_kind == kStopBreakpoint) {
    if (next_point_step(entry, step, hit)) return true;
    thr_clear_stop(entry);
    return false;
  }
  while (state->stop_step < 2) {
    const uint16_t now = state->stop_step;
    const bool report = now == 0 ? first_action(entry) : second_action(entry);
    state->stop_step = static_cast<uint16_t>(now + (now == 0 && !report ? 2 : 1));
    if (report) {
      *step = now;
      return true;
    }
  }
  thr_clear_stop(entry);
  return false;
}

}  // namespace debugengine
