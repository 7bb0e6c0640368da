// Walking the flow trace back and forth for DBQ_BKTR.
#include "debugger/engine/points/run_control/back_trace.h"

#include <cstring>
#include <vector>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint8_t kDirectionMask = 0x18;
constexpr uint8_t kForward = 0x08;
constexpr uint8_t kEnd = 0x10;
constexpr uint16_t kUnknownThreadBit = 0x0100;

// A place in the trace buffer.
struct cursor {
  ftr_block* block = nullptr;
  uint32_t index = 0;
  bool valid() const { return block != nullptr; }
  const ftr_entry& entry() const { return block->entries[index]; }
};

cursor older_of(cursor at) {
  if (at.index > 0) return {at.block, at.index - 1};
  for (ftr_block* block = at.block->older; block != nullptr; block = block->older)
    if (block->used > 0) return {block, block->used - 1u};
  return {};
}
cursor newer_of(cursor at) {
  if (at.index + 1 < at.block->used) return {at.block, at.index + 1};
  for (ftr_block* block = at.block->newer; block != nullptr; block = block->newer)
    if (block->used > 0) return {block, 0};
  return {};
}
cursor newest_record() {
  for (ftr_block* block = ses_flow().newest; block != nullptr; block = block->older)
    if (block->used > 0) return {block, block->used - 1u};
  return {};
}

// What lets a record pass, and the depth limit that call-depth following
// lowers as the walk goes.
struct filter {
  uint16_t unit;
  uint8_t thread_kind;
  uint32_t thread;
  uint32_t depth_limit;

  bool passes(const ftr_entry& record) {
    const bool accepted = (unit == 0 || record.named == 1) && (!bktr_follow_depth() || record.depth <= depth_limit) &&
                          (bktr_level_limit() == 0 || record.range_level < bktr_level_limit()) &&
                          (thread_kind == kThreadsAll || record.thread == thread);
    if (bktr_follow_depth() && record.depth < depth_limit) depth_limit = record.depth;
    return accepted;
  }
};

uint32_t start_depth_limit(uint32_t thread) {
  if (ses_back_trace().depth != 0) return ses_back_trace().depth;
  if ((thr_attributes(thread) & (kUnknownThreadBit | kThreadEnded)) != 0) return 1;
  frm_frame* frame = frm_next_program(thread, nullptr);
  return frame != nullptr ? frm_count_depth(frame, nullptr) : 1;
}

// Result blocks for `n` records: blocks of 1000, then one with the rest.
std::vector<FTR*> make_blocks(uint32_t n) {
  std::vector<FTR*> blocks;
  for (uint32_t left = n; left > 0 || blocks.empty();) {
    const uint16_t count = static_cast<uint16_t>(left > kBlockEntries ? kBlockEntries : left);
    auto* block = static_cast<FTR*>(svc_alloc(static_cast<uint32_t>(ftr_size(count)), kCallerPool, 1, 0));
    block->count = count;
    if (!blocks.empty()) blocks.back()->next = block;
    blocks.push_back(block);
    left -= count;
    if (count == 0) break;
  }
  return blocks;
}

void fill_entry(const ftr_entry& record, FTR_ENTRY* out) {
  prg_node* root = prg_root(record.program);
  if (root->parent != nullptr) out->module_id = reinterpret_cast<const load_module*>(root->parent)->id;
  out->unit_id = root->unit.tu_ordinal;
  out->language = root->language;
  qry_stmt_position(record.position, &out->statement);
  out->range_level = record.range_level;
  out->generation = record.generation;
  if (record.position->section_name != nullptr)
    out->section_name = svc_name_to_cstr(record.position->section_name, kCallerPool);
  if (record.position->paragraph_name != nullptr)
    out->paragraph_name = svc_name_to_cstr(record.position->paragraph_name, kCallerPool);
  out->sys_thread_id = record.sys_thread_id;
  out->thread = record.thread;
}

FTR_ENTRY* entry_at(const std::vector<FTR*>& blocks, uint32_t i) {
  return &blocks[i / kBlockEntries]->entries[i % kBlockEntries];
}

int no_record() {
  svc_add_message(3874, "");
  return 0;
}

uint64_t available_base() {
  const flow_state& flow = ses_flow();
  return (flow.flags & kWrapped) != 0 ? flow.keep : flow.written;
}

int backward(filter pass, uint16_t n, FTR** out) {
  back_trace_state& back = ses_back_trace();
  cursor start;
  uint64_t available = available_base();
  if (back.block == nullptr) {
    start = newest_record();
  } else {
    start = older_of({back.block, back.index});
    if (!start.valid()) return no_record();
    available -= back.consumed;
  }
  const uint32_t limit = pass.depth_limit;
  uint32_t found = 0;
  uint32_t last_depth = 0;
  for (cursor at = start; at.valid() && found < n && available > 0; at = older_of(at), --available)
    if (pass.passes(at.entry())) {
      ++found;
      last_depth = at.entry().depth;
    }
  if (found == 0) return no_record();
  back.depth = last_depth;

  const std::vector<FTR*> blocks = make_blocks(found);
  pass.depth_limit = limit;
  uint32_t filled = 0;
  for (cursor at = start; filled < found; at = older_of(at)) {
    ++back.consumed;
    if (!pass.passes(at.entry())) continue;
    fill_entry(at.entry(), entry_at(blocks, filled++));
    if (filled == found) {
      back.block = at.block;
      back.index = at.index;
    }
  }
  *out = blocks.front();
  return 1;
}

int forward(filter pass, uint16_t n, FTR** out) {
  back_trace_state& back = ses_back_trace();
  if (back.block == nullptr) return no_record();
  const cursor start = newer_of({back.block, back.index});
  if (!start.valid()) return no_record();
  const uint32_t limit = pass.depth_limit;
  uint32_t found = 0;
  uint64_t walked = 0;
  uint64_t walked_to_last = 0;
  cursor last;
  cursor at = start;
  for (; at.valid() && found < n; at = newer_of(at)) {
    ++walked;
    if (!pass.passes(at.entry())) continue;
    ++found;
    walked_to_last = walked;
    last = at;
  }
  if (found == 0) return no_record();
  back.depth = last.entry().depth;
  if (found < n) {
    // The walk passed the newest record: the position rests on it, so
    // that later calls still answer from the trace.
    last = newest_record();
    walked_to_last = walked;
  }
  back.block = last.block;
  back.index = last.index;
  back.consumed -= walked_to_last;

  // Filled from the last entry backwards: the result too runs newest first.
  const std::vector<FTR*> blocks = make_blocks(found);
  pass.depth_limit = limit;
  uint32_t filled = 0;
  for (cursor each = start; filled < found; each = newer_of(each))
    if (pass.passes(each.entry())) fill_entry(each.entry(), entry_at(blocks, found - 1 - filled++));
  *out = blocks.front();
  return 1;
}

}  // namespace

void bktr_reset() {
  back_trace_state& back = ses_back_trace();
  if (back.started == 0) return;
  back.started = 0;
  back.block = nullptr;
  back.index = 0;
  back.consumed = 0;
  back.depth = 0;
}

int bktr_run(const parsed_cmd* command, uint16_t unit, uint16_t count, FTR** out) {
  flow_state& flow = ses_flow();
  back_trace_state& back = ses_back_trace();
  if (unit > 1) svc_abort(26201);
  if (count == 0) count = 65535;
  *out = nullptr;
  if ((flow.flags & kCollecting) == 0 && flow.newest == nullptr) {
    svc_add_message(3872, "");
    return 0;
  }
  const uint8_t direction = command->operand_flags & kDirectionMask;
  if (direction != 0 && back.started == 0) {
    if (direction == kForward)
      svc_add_message(3873, "%.1s", "+");
    else
      svc_add_message(3873, "%.3s", "END");
    return 0;
  }
  if (direction == kEnd) {
    bktr_reset();
    return 1;
  }
  if (direction != 0 && direction != kForward) svc_abort(26202);
  if (flow.written == 0) {
    if (direction == 0) back.started = 1;
    *out = make_blocks(0).front();
    return 1;
  }
  const uint32_t thread = thr_selected();
  const uint8_t kind =
      command->thread_operand != nullptr ? command->thread_operand->kind : static_cast<uint8_t>(kThreadsSelected);
  const filter pass{unit, kind, thread, start_depth_limit(thread)};
  if (direction == 0) {
    back.started = 1;
    return backward(pass, count, out);
  }
  return forward(pass, count, out);
}

}  // namespace debugengine
