// The rebuild of a thread's frames from the machine stack: the innermost
// machine frame from the instruction pointer, the outer ones from the
// return addresses along the chain of saved frame pointers. A damaged stack
// ends the walk (a saved pointer that does not rise, is not 8-byte aligned,
// lies outside the thread's stack or cannot be read), never the call.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/frames/machine_state.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "debugger/engine/program_model/data/frame_items.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kThreadsLive = 4;
constexpr uint32_t kReturnOffset = 6;  // from a return address back into the calling statement

// The frames made so far, innermost first.
struct frame_chain {
  frm_frame* head = nullptr;
  frm_frame* tail = nullptr;
  void append(frm_frame* frame) {
    (tail != nullptr ? tail->next : head) = frame;
    tail = frame;
  }
};

frm_frame* make_frame(frame_chain& chain, prg_node* program, uint64_t frame_address) {
  auto* frame = static_cast<frm_frame*>(alloc_or_leave(sizeof(frm_frame), kSessionPool, 1, 0));
  frame->kind = kProgramFrame;
  frame->flags = kDirectCaller;
  frame->program = program;
  frame->entry_ordinal = 1;
  frame->frame_address = frame_address;
  chain.append(frame);
  return frame;
}

struct code_place {
  prg_node* program;
  int16_t section;
  uint32_t offset;
};

// The in-program caller of a position inside a code range entry's second
// range: the return address kept in the first range's item. False when
// there is none.
bool in_program_caller(prg_node* program, const code_place& at, uint64_t frame_address, code_place* caller,
                       uint32_t* statement) {
  uint8_t* entry = nullptr;
  if (rec_code_range(program, at.section, at.offset, &entry) != 0) leave_call(-3);
  if (entry == nullptr) return false;
  const uint8_t* first = entry;
  const uint8_t* second = entry + 16;
  auto holds = [](const uint8_t* range, int16_t section, uint32_t offset) {
    return get_s16(range) <= section && section <= get_s16(range + 2) && get_u32(range + 4) <= offset &&
           offset < get_u32(range + 8);
  };
  bool found = false;
  uint64_t inner = 0, outer = 0;
  code_place inner_place{}, back{};
  if (holds(second, at.section, at.offset) && rec_scope_kind_before(program, at.section, at.offset) != 1 &&
      rec_range_item_value(program, second, frame_address, &inner) != 0 &&
      frm_address_position(inner, &inner_place.program, &inner_place.section, &inner_place.offset) != 0 &&
      inner_place.program == program && holds(first, inner_place.section, inner_place.offset) &&
      rec_range_item_value(program, first, frame_address, &outer) != 0 &&
      frm_address_position(outer, &back.program, &back.section, &back.offset) != 0) {
    stmt_pos calling{};
    if (rec_stmt_by_offset(back.program, back.section, back.offset - kReturnOffset, &calling) == 0) {
      *caller = back;
      *statement = calling.stmt_no;
      found = true;
    }
  }
  svc_free(entry);
  return found;
}

// The frames of one machine frame; false when it yields none.
bool frames_of(frame_chain& chain, code_place at, uint64_t frame_address, bool position_flag) {
  if (at.program == nullptr) return false;
  if (at.section == 0 && at.offset == 0) {
    uint64_t back = 0;
    if (at.program->prg_kind != kNestedProgram || rec_return_item_value(at.program, frame_address, &back) == 0 ||
        frm_address_position(back, &at.program, &at.section, &at.offset) == 0 || (at.section == 0 && at.offset == 0))
      return false;
    position_flag = true;
  }
  for (;;) {
    frm_frame* frame = make_frame(chain, at.program, frame_address);
    if (position_flag) frm_apply_call_rule(frame, at.section, at.offset);
    code_place caller{};
    uint32_t statement = 0;
    while (in_program_caller(frame->program, at, frame_address, &caller, &statement)) {
      frame->flags = static_cast<uint8_t>((frame->flags | kHidden) & ~kDirectCaller);
      frame->entry_ordinal = statement;
      at = caller;
      frame = make_frame(chain, at.program, frame_address);
      frm_apply_call_rule(frame, at.section, at.offset);
    }
    uint64_t back = 0;
    if (at.program->prg_kind != kNestedProgram || rec_return_item_value(at.program, frame_address, &back) == 0)
      return true;
    code_place next{};
    if (frm_address_position(back, &next.program, &next.section, &next.offset) == 0 ||
        (next.section == 0 && next.offset == 0))
      return true;
    at = next;
    position_flag = true;
  }
}

int build_one(uint32_t thread, void*) {
  frm_build_stack(thread);
  return 1;
}

}  // namespace

void frm_merge_hidden(frm_frame* head) {
  for (frm_frame* at = head; at != nullptr; at = at->next) {
    if ((at->flags & kHidden) == 0) continue;
    while (at->next != nullptr && at->next->program == at->program) {
      frm_frame* next = at->next;
      constexpr uint8_t kTaken = kHidden | kDirectCaller;
      at->flags = static_cast<uint8_t>((at->flags & ~kTaken) | (next->flags & kTaken));
      at->entry_ordinal = next->entry_ordinal;
      at->next = next->next;
      next->next = nullptr;
      frm_free(next);
    }
  }
}

int frm_build_stack(uint32_t thread) {
  frm_stack* holder = thr_frame_list(thread);
  if (holder == nullptr || holder->head != nullptr) return 1;
  const machine_registers registers = frm_registers(thread);
  frame_chain chain;
  auto machine_frame = [&](uint64_t address, uint64_t frame_address, bool position_flag) {
    code_place at{};
    frm_frame* before = chain.tail;
    if (frm_address_position(address, &at.program, &at.section, &at.offset) != 0 &&
        frames_of(chain, at, frame_address, position_flag))
      return;
    if (before != nullptr) before->flags &= static_cast<uint8_t>(~kDirectCaller);
  };
  machine_frame(registers.ip, registers.frame_pointer, false);
  // Frame pointers never leave the thread's stack: one outside it (code
  // that uses the register for data, a damaged saved one) is not followed,
  // however readable the memory it points to.
  const stack_span stack = frm_stack_span(thread);
  for (uint64_t at = stack.holds_frame(registers.frame_pointer) ? registers.frame_pointer : 0; at != 0;) {
    uint64_t saved = 0, return_address = 0;
    if (!frm_read_word(at, &saved) || !frm_read_word(at + 8, &return_address)) break;
    machine_frame(return_address, saved, true);
    if (!frm_next_frame_pointer_plausible(at, saved) || !stack.holds_frame(saved)) break;
    at = saved;
  }
  if (chain.tail != nullptr) chain.tail->flags |= kDirectCaller;
  frm_merge_hidden(chain.head);
  frm_stack_set_head(holder, chain.head);
  return 1;
}

void frm_build_stacks(uint32_t thread) {
  if (thread != 0) {
    frm_build_stack(thread);
    return;
  }
  thr_visit(kThreadsLive, build_one, nullptr);
}

}  // namespace debugengine
