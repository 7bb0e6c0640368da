// The switch point handler: a thread stopped at a switch point keeps its
// frames current (entries push, exits pop, ranges and scopes move the
// frame's position), asks the check hooks whether to report, and reports a
// recursive invocation of a program that does not allow one.
#include "debugger/engine/points/stops/switch_handler.h"

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

// Keeps a thread's frame list in step with its execution as it hits switch points. The dispatcher
// first frees the frame that exited at the previous switch point, finds the innermost program
// frame, and hands both to the routine for the entry's kind. That routine pushes, pops or
// repositions frames, plants or removes the points needed next, and calls the check hooks, whose
// nonzero result makes the stop a reported one. In-program calls use hidden frames and return
// points that several frames may share.
constexpr uint32_t kCallLength = 5;

// The facts of one stop, passed by reference to each routine. The frame is looked up once, before
// the routine changes the list, so code that unlinks frames must fetch it again.
struct stop_at {
  uint32_t thread;
  prg_node* program;
  int16_t section;
  uint32_t offset;
  sw_point* entry;
  frm_frame* frame;  // the innermost program frame
};

int hooks(const stop_at& at, uint16_t code, frm_frame* frame) {
  return ses_call_check_hooks(code, 0, at.thread, frame);
}

// Returns 1 even when no EVT is being filled; the type is then simply not recorded.
int report(uint8_t type, uint16_t detail = 0) {
  if (EVT* evt = ses_run().evt; evt != nullptr) {
    evt->type = type;
    evt->detail = detail;
  }
  return 1;
}

int reported(int result, uint8_t type) { return result != 0 ? report(type) : 0; }

bool own_frame(const stop_at& at) { return at.frame != nullptr && at.frame->program == at.program; }

int entry_point(const stop_at& at) {
  if (at.frame != nullptr) frm_set_call_position(at.thread, at.program->prg_kind == kNestedProgram ? 1 : 0);
  // A frame of this program still in state 0 means the entry was already handled, so no second
  // frame is pushed.
  if (own_frame(at) && at.frame->state == 0) return 0;
  ses_apply_switches(at.program, true);
  frm_frame* frame = frm_new_program(at.program, static_cast<uint32_t>(at.entry->value), at.thread);
  frm_push(at.thread, frame);
  // The new frame must be on the list before it is counted. A second activation of a program not
  // marked recursive gives generation 2 and is reported without asking the hooks.
  if (at.program->recursive == 0 && frm_count_generation(frame, nullptr) > 1) return report(kEvtSwitchReport, 1);
  return reported(hooks(at, 1, frame), kEvtSwitchEntry);
}

int exit_point(const stop_at& at) {
  if (!own_frame(at)) return 0;
  frm_stack* holder = thr_frame_list(at.thread);
  int result = 0;
  frm_frame* frame = frm_stack_head(holder);
  // Hidden levels of the program (and anything else above its frame) end
  // with it; a list without its frame is unwound to the bottom.
  while (frame != nullptr &&
         (frame->kind != kProgramFrame || frame->program != at.program || (frame->flags & kHidden) != 0)) {
    // Hooks run while the frame is still linked, with code 7 for a hidden level and 2 for other
    // frames. Results are combined with OR, so one hook asking for a report is enough.
    result |= hooks(at, (frame->flags & kHidden) != 0 ? 7 : 2, frame);
    frm_stack_unlink(holder, frame);
    frm_free(frame);
    frame = frm_stack_head(holder);
  }
  if (frame == nullptr) return reported(result, kEvtSwitchExit);
  frame->state = 0;
  frame->from = frame->to = {};
  result |= hooks(at, 2, frame);
  frame->frame_address = 0;
  frm_stack_unlink(holder, frame);
  // The frame is kept as the exited one rather than freed, so it can still be read until the next
  // switch point, where evt_switch_point releases it.
  frm_stack_set_exited(holder, frame);
  // With the frame gone the caller is innermost, and its switches take effect again.
  if (frm_frame* caller = frm_next_program(at.thread, nullptr); caller != nullptr) {
    ses_apply_switches(caller->program, false);
    if (ses_test_switch(24) == 0) frm_clear_position(at.thread);
  }
  return reported(result, kEvtSwitchExit);
}

int range_start(const stop_at& at) {
  if (!own_frame(at)) return 0;
  ses_toggle_partner(at.program, at.entry, true);
  // Saves the frame's position before the new range overwrites it; range_end restores it with the
  // matching pop.
  frm_push_position(at.frame);
  const auto range_kind = static_cast<uint32_t>(at.entry->value);
  at.frame->state = frm_range_state(range_kind);
  int result = 0;
  // Range kinds 1 and 4 are tracked without calling the hooks.
  if (range_kind == 2 || range_kind == 3 || range_kind == 5 || range_kind == 6 || range_kind == 7)
    result = hooks(at, 3, at.frame);
  at.frame->from = {at.section, at.offset};
  // The range's end: the first end entry after its start; none leaves 0.
  at.frame->to = {};
  for (const sw_point* next = at.entry->next; next != nullptr; next = next->next) {
    if (sw_kind(next) != kRangeEnd) continue;
    at.frame->to = {next->section, next->offset};
    break;
  }
  return result;
}

int range_end(const stop_at& at) {
  if (!own_frame(at) || at.frame->state == 0) return 0;
  int result = 0;
  switch (at.frame->state) {
    case 1:
    case 3:
    case 5:
      // In states 1, 3 and 5 the hooks are asked only if in_program_end left its mark, and the
      // mark is consumed here. Other states ask each time. The position is popped in either case.
      if ((at.frame->flags & kHandlerMark) != 0) {
        at.frame->flags &= static_cast<uint8_t>(~kHandlerMark);
        result = hooks(at, 4, at.frame);
      }
      break;
    default: result = hooks(at, 4, at.frame); break;
  }
  frm_pop_position(at.frame);
  return result;
}

int in_program_call(const stop_at& at) {
  frm_frame* frame = at.frame;
  if (frame == nullptr) return 0;
  if ((at.entry->flags & kSwitchKind382) != 0) return range_end(at);
  prg_node* program = nullptr;
  int16_t section = 0;
  uint32_t offset = 0;
  if (frm_return_position(at.thread, &program, &section, &offset) == 0 || program != frame->program) return 0;
  // A frame holds one pending return point, so that of an earlier call is released before being
  // replaced.
  sw_free_chain(frame->return_point);
  frame->return_point = sw_create(section, offset, kReturnPoint, 0, 0);
  // A frame already in state 1 keeps its position, so repeated calls push it only once and a
  // single pop undoes them.
  if (frame->state != 1) {
    frm_push_position(frame);
    frame->state = 1;
    // The call is taken to end at the return offset: a return to 105 gives the range 100 to 105.
    frame->from = {section, offset - kCallLength};
    frame->to = {section, offset};
  }
  ses_toggle_partner(at.program, at.entry, true);
  // A call within the same program needs no hidden frame.
  if (at.program == frame->program) return 0;
  frm_frame* hidden = frm_new_hidden(at.program, static_cast<uint32_t>(at.entry->value), at.thread);
  frm_push(at.thread, hidden);
  return reported(hooks(at, 6, hidden), kEvtSwitchEntry);
}

// A return point waiting at the frame's to position joins the program's
// list, shared with any other frame waiting there.
void plant_return_point(frm_frame* frame) {
  // The caller must have checked that return_point is set. Ownership leaves the frame here and
  // passes to the program's list, or the point is freed if one is already there.
  sw_point* point = frame->return_point;
  frame->return_point = nullptr;
  prg_node* program = frame->program;
  for (sw_point* at = sw_find_at(program, point->section, point->offset); at != nullptr; at = sw_find_next_at(at)) {
    if (sw_kind(at) != kReturnPoint) continue;
    // The value counts waiting frames, and return_point counts it down again.
    ++at->value;
    sw_free_chain(point);
    return;
  }
  ++point->value;
  ses_plant_point(program, point, true);
  sw_insert(program, point, nullptr);
}

bool range_end_planted_at(prg_node* program, const code_position& to) {
  for (sw_point* at = sw_find_at(program, to.section, to.offset); at != nullptr; at = sw_find_next_at(at))
    if (sw_kind(at) == kRangeEnd) return sw_planted(at);
  return false;
}

int in_program_end(const stop_at& at) {
  frm_stack* holder = thr_frame_list(at.thread);
  frm_frame* head = frm_stack_head(holder);
  if (head == nullptr || head->kind != kProgramFrame || head->program != at.program) return 0;
  int result = 0;
  if ((head->flags & kHidden) != 0) {
    result = hooks(at, 7, head);
    frm_stack_unlink(holder, head);
    frm_stack_set_exited(holder, head);
  }
  // Fetched anew, because unlinking the hidden frame may have changed which one is innermost.
  frm_frame* frame = frm_next_program(at.thread, nullptr);
  if (frame == nullptr) return reported(result, kEvtSwitchExit);
  if (frame->return_point != nullptr) {
    // A planted range end at the same position will stop the thread anyway, so the return point is
    // dropped instead of planted.
    if (!range_end_planted_at(frame->program, frame->to)) {
      plant_return_point(frame);
    } else {
      sw_free_chain(frame->return_point);
      frame->return_point = nullptr;
    }
  }
  frame->flags |= kHandlerMark;
  return reported(result, kEvtSwitchExit);
}

int return_point(const stop_at& at) {
  if (!own_frame(at)) return 0;
  const int result = hooks(at, 4, at.frame);
  // Short-circuiting means only a frame in state 1 gives up its share. A value of 2 falls to 1 and
  // the point stays; from 1 it falls to 0, and the point is unplanted, unlinked and freed, after
  // which at.entry must not be used.
  if (at.frame->state == 1 && --at.entry->value <= 0) {
    ses_plant_point(at.program, at.entry, false);
    sw_unlink(at.program, at.entry);
    sw_free_chain(at.entry);
  }
  frm_pop_position(at.frame);
  at.frame->flags &= static_cast<uint8_t>(~kHandlerMark);
  return result;
}

}  // namespace

int evt_switch_point(uint32_t thread, prg_node* program, int16_t section, uint32_t offset, sw_point* entry) {
  frm_stack* holder = thr_frame_list(thread);
  if (holder == nullptr || program == nullptr || entry == nullptr) return 0;
  ses_data_may_change();  // frames pushed, popped or moved
  if (frm_frame* exited = frm_stack_exited(holder); exited != nullptr) {
    frm_stack_set_exited(holder, nullptr);
    frm_free(exited);
  }
  const stop_at at{thread, program, section, offset, entry, frm_next_program(thread, nullptr)};
  switch (sw_kind(entry)) {
    case kSwitchEntry: return entry_point(at);
    case kSwitchExit: return exit_point(at);
    case kRangeStart: return range_start(at);
    case kRangeEnd: return range_end(at);
    case kCallPoint:
      if (own_frame(at)) at.frame->resume = {section, offset};
      return 0;
    case kScopeStart:
      if (!own_frame(at)) return 0;
      ses_toggle_partner(program, entry, true);
      frm_item_push(at.frame, entry);
      return frm_item_repeated(at.frame) != 0 ? report(kEvtSwitchReport, 3) : 0;
    case kScopeEnd:
      if (own_frame(at)) frm_item_pop(at.frame, entry);
      return 0;
    case kInProgramCall: return in_program_call(at);
    case kInProgramEnd: return in_program_end(at);
    case kReturnPoint: return return_point(at);
    default: return 0;
  }
}

}  // namespace debugengine
