// What a point command touched: the marked records reported per
// translation unit in BTU, then unmarked or deleted.
#include <string>

#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kClassFamily = 0x2000;

// The program name pair joined as the front end shows it: the sort key of
// a block.
std::string joined_name(const program_name_record& pair) {
  std::string text = pair.first != nullptr ? pair.first : "";
  if (pair.second != nullptr) {
    text += (pair.kind & 0xF000) == kClassFamily ? ':' : '.';
    text += pair.second;
  }
  return text;
}

void link_sorted(BTU*& chain, BTU* block) {
  const std::string key = joined_name(block->entries[0].position.program);
  BTU** link = &chain;
  while (*link != nullptr && joined_name((*link)->entries[0].position.program) < key) link = &(*link)->next;
  block->next = *link;
  *link = block;
}

}  // namespace

void btu_fill_entry(prg_node* program, const point_record* record, uint32_t thread, BTU_ENTRY* entry,
                    uint16_t point_kind) {
  if (point_kind != kBreakpointKind && point_kind != kCountPointKind) svc_abort(kBadPointKind);
  const point_family& family = point_kind == kBreakpointKind ? kBreakpoints : kCountPoints;
  if (record->location_kind < kAtStatement || record->location_kind > kAtKinds) svc_abort(kBadEntryKind);
  entry->location_kind = record->location_kind;
  entry->zero = 0;
  entry->name = record->name != nullptr ? svc_name_to_cstr(record->name, kCallerPool) : nullptr;
  if (family.takes_ids) {
    entry->flags = (record->state & kNoEffect) != 0 ? kBtuNoEffect : 0;
    entry->value = record->id;
  } else {
    entry->flags = 0;
    const hit_counter* counter = thread == 0 ? nullptr : pnt_counter(const_cast<point_record*>(record), thread);
    entry->value = counter != nullptr ? counter->count : 0;
  }
  stmt_pos position{};
  rec_get_statement(program, record->statement, &position);
  qry_stmt_position(&position, &entry->position);
}

BTU* pnt_unit_btu(const point_family& family, const load_module* module, prg_node* root, uint32_t thread,
                  bool marked_only) {
  const auto listed = [&](const point_record* record) { return !marked_only || (record->state & kMarked) != 0; };
  uint16_t count = 0;
  pnt_each_node(root, [&](prg_node* node) {
    for (const point_record* record = pnt_list(family, node); record != nullptr; record = record->next)
      if (listed(record)) ++count;
  });
  if (count == 0) return nullptr;
  auto* block = static_cast<BTU*>(alloc_or_leave(static_cast<uint32_t>(btu_size(count)), kCallerPool, 1, 0));
  *block = {nullptr, module->id, root->unit.tu_ordinal, thread, root->language, count, {}};
  BTU_ENTRY* entry = block->entries;
  pnt_each_node(root, [&](prg_node* node) {
    for (const point_record* record = pnt_list(family, node); record != nullptr; record = record->next)
      if (listed(record)) btu_fill_entry(node, record, thread, entry++, family.point_kind);
  });
  return block;
}

BTU* pnt_collect_btu(const point_family& family) {
  BTU* chain = nullptr;
  const uint32_t thread = pnt_selected_thread();
  pnt_each_unit([&](load_module* module, prg_node* root) {
    if (BTU* block = pnt_unit_btu(family, module, root, thread, true); block != nullptr) link_sorted(chain, block);
  });
  return chain;
}

void pnt_remove_record(const point_family& family, prg_node* program, point_record* record) {
  if (family.takes_ids) subid_unuse(record->id);
  pnt_delete(family.point_kind, program, record->section, record->address);
  if (record->name != nullptr) nam_free(record->name);
  pnt_free_counters(record);
  svc_free(record);
  pnt_remove_count(family.limit_kind, kPointSet);
}

bool pnt_sweep(const point_family& family, uint16_t mode) {
  bool any = false;
  pnt_each_unit([&](load_module*, prg_node* root) {
    pnt_each_node(root, [&](prg_node* node) {
      for (point_record** link = &pnt_list(family, node); *link != nullptr;) {
        point_record* record = *link;
        if ((record->state & kMarked) == 0) {
          link = &record->next;
          continue;
        }
        any = true;
        if (mode == 0) {
          record->state &= static_cast<uint8_t>(~kMarked);
          link = &record->next;
        } else if (mode == 1) {
          *link = record->next;
          pnt_remove_record(family, node, record);
        } else {
          svc_abort(kBadSweepMode);
        }
      }
    });
  });
  return any;
}

}  // namespace debugengine

namespace debugengine {

BTU* brk_collect_btu() { return pnt_collect_btu(kBreakpoints); }
BTU* cnt_collect_btu() { return pnt_collect_btu(kCountPoints); }
bool brk_sweep(uint16_t mode) { return pnt_sweep(kBreakpoints, mode); }
bool cnt_sweep(uint16_t mode) { return pnt_sweep(kCountPoints, mode); }

}  // namespace debugengine
