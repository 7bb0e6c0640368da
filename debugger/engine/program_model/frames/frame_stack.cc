// The thread's frame-list holder and the item list of a frame.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

// Bits of the holder's flags; frm_drop_all clears the first two and keeps 0x4.
constexpr uint32_t kParked = 0x1;
constexpr uint32_t kPositionSaved = 0x2;
constexpr uint32_t kFrameMark = 0x4;

}  // namespace

uint8_t frm_range_state(uint32_t range_kind) {
  static constexpr uint8_t kStates[] = {1, 5, 2, 6, 3, 2, 4, 7};
  // Kind 3 gives state 6; kind 9 is past the table and gives 1. State 0 is never returned, as it
  // means no position.
  return range_kind < 8 ? kStates[range_kind] : 1;
}

// Overwrites the frame's next link, so the frame must not be on a list already.
void frm_stack_push(frm_stack* holder, frm_frame* frame) {
  frame->next = frm_stack_head(holder);
  holder->head = frame;
}

frm_frame* frm_stack_unlink(frm_stack* holder, frm_frame* frame) {
  // Walks the links rather than the frames, starting with the holder's head field itself, so that
  // removing the first frame needs no special case.
  for (frm_frame** link = reinterpret_cast<frm_frame**>(&holder->head); *link != nullptr; link = &(*link)->next) {
    if (*link != frame) continue;
    *link = frame->next;
    frame->next = nullptr;
    return frame;
  }
  return nullptr;
}

void frm_stack_push_temporary(frm_stack* holder, frm_frame* frame) {
  frame->flags |= kTemporary;
  frm_stack_push(holder, frame);
}

frm_frame* frm_stack_pop_temporary(frm_stack* holder) {
  frm_frame* head = frm_stack_head(holder);
  // Only the head is looked at: a temporary frame below an ordinary one is not found. The popped
  // frame keeps its flag and passes to the caller.
  if (head == nullptr || (head->flags & kTemporary) == 0) return nullptr;
  return frm_stack_unlink(holder, head);
}

// Makes the exited frame the innermost one again, so the walks see it. Both checks come before the
// first change.
void frm_stack_park(frm_stack* holder) {
  if ((holder->flags & kParked) != 0) svc_abort(11600);
  frm_frame* exited = frm_stack_exited(holder);
  if (exited == nullptr) svc_abort(11601);
  frm_stack_push(holder, exited);
  // The slot is emptied so that frm_stack_unpark can tell whether another frame has exited
  // meanwhile.
  holder->exited = nullptr;
  holder->flags |= kParked;
}

void frm_stack_unpark(frm_stack* holder) {
  if ((holder->flags & kParked) == 0) return;
  if (holder->exited != nullptr) svc_abort(11602);
  // Takes whatever frame is the head, so frames pushed after the parking have to be off the list
  // by now.
  holder->exited = frm_stack_unlink(holder, frm_stack_head(holder));
  holder->flags &= ~kParked;
}

void frm_stack_save(frm_stack* holder, const frm_frame* frame) {
  if ((holder->flags & kPositionSaved) != 0) svc_abort(11603);
  holder->saved_state = frame->state;
  // The statement fields hold section numbers here. The cast to unsigned is reversed in
  // frm_stack_restore: -1 is kept as 65535 and comes back as -1.
  holder->saved_from_statement = static_cast<uint16_t>(frame->from.section);
  holder->saved_to_statement = static_cast<uint16_t>(frame->to.section);
  holder->saved_from_offset = frame->from.offset;
  holder->saved_to_offset = frame->to.offset;
  holder->flags |= kPositionSaved;
}

// Does nothing when no position is kept. The holder does not record whose position it is, so the
// caller must pass the frame that was saved.
void frm_stack_restore(frm_stack* holder, frm_frame* frame) {
  if ((holder->flags & kPositionSaved) == 0) return;
  holder->flags &= ~kPositionSaved;
  frame->state = holder->saved_state;
  frame->from = {static_cast<int16_t>(holder->saved_from_statement), holder->saved_from_offset};
  frame->to = {static_cast<int16_t>(holder->saved_to_statement), holder->saved_to_offset};
}

void frm_stack_set_mark(frm_stack* holder, bool on) {
  holder->flags = on ? (holder->flags | kFrameMark) : (holder->flags & ~kFrameMark);
}
bool frm_stack_marked(const frm_stack* holder) { return (holder->flags & kFrameMark) != 0; }

frm_item* frm_item_push(frm_frame* frame, const sw_point* entry) {
  stmt_pos statement{};
  uint32_t scope_depth = 0;
  if (rec_get_statement(frame->program, static_cast<uint32_t>(entry->value), &statement) != 0) {
    uint8_t scope[16];
    // The depth byte is signed. If the statement or its scope is not found, the scope depth stays
    // 0 and the item still counts one level.
    if (rec_paragraph_name(&statement, 0, scope) != 0) scope_depth = static_cast<int8_t>(scope[1]);
  }
  auto* item = static_cast<frm_item*>(alloc_or_leave(sizeof(frm_item), kSessionPool, 1, 0));
  item->id = static_cast<uint32_t>(entry->value);
  item->offset = entry->offset;
  item->section = static_cast<uint16_t>(entry->section);
  // Read before the new item is linked, while the first item is still the enclosing one: depth 3
  // outside and scope depth 1 give 3 + 1 + 1 = 5.
  item->depth = static_cast<uint16_t>(frm_item_flags(frame) + scope_depth + 1);
  item->next = frame->item;
  frame->item = item;
  return item;
}

// Returns the depth of the newest item, 0 for a frame without items.
uint32_t frm_item_flags(const frm_frame* frame) { return frame->item != nullptr ? frame->item->depth : 0; }

void frm_item_pop(frm_frame* frame, const sw_point* entry) {
  for (frm_item** link = &frame->item; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id != static_cast<uint32_t>(entry->value)) continue;
    frm_item* found = *link;
    *link = nullptr;  // the items opened after it go with it
    frm_item_free_chain(found);
    return;
  }
}

// Compares with the first item only: ids 12, 40, 12 give 1, while 12, 40, 40 give 0.
int frm_item_repeated(const frm_frame* frame) {
  if (frame->item == nullptr) return 0;
  for (const frm_item* at = frame->item->next; at != nullptr; at = at->next)
    if (at->id == frame->item->id) return 1;
  return 0;
}

void frm_item_free_chain(frm_item* item) {
  if (item != nullptr) svc_free_chain(item);
}

}  // namespace debugengine
