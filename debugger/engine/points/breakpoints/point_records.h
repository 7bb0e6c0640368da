// The breakpoints and count points of the loaded programs: one record per
// statement that carries a point, in a list per program node ascending by
// statement index, planted through the program's point table. The two
// families work alike; a `point_family` names which list, point kind and
// counter a routine works on. The records live in pool 1.
#pragma once

#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/program_model/programs/program_tree.h"

namespace debugengine {

// Point-table kinds of the two families.
inline constexpr uint16_t kBreakpointKind = 11;
inline constexpr uint16_t kCountPointKind = 12;

// Location kinds of a record and of a BTU entry.
enum : uint8_t { kAtStatement = 1, kAtEntry = 2, kAtExit = 3, kAtKinds = 4 };

// State bits of a record.
inline constexpr uint8_t kNoEffect = 0x01;
inline constexpr uint8_t kMarked = 0x02;

// The passes of one thread over one point.
struct hit_counter {
  hit_counter* next;
  uint32_t thread;
  uint32_t count;
};

struct point_record {
  point_record* next;  // higher statement index
  uint16_t id;         // the DBQ_BRK call that set it last; 0 for count points
  uint16_t section;
  uint32_t address;
  uint32_t statement;  // index in the unit's statement table; the list key
  name_record* name;   // the location text that named the statement, or null
  uint8_t location_kind;
  uint8_t state;
  hit_counter* counters;
};

struct point_family {
  uint16_t point_kind;    // 11 or 12
  uint16_t limit_kind;    // the counting kind (kPointBreak or kPointCount)
  int list_slot;          // the program node's chain that holds the records
  bool takes_ids;         // breakpoints carry subcommand IDs and set uses
};
inline constexpr point_family kBreakpoints{kBreakpointKind, kPointBreak, 0, true};
inline constexpr point_family kCountPoints{kCountPointKind, kPointCount, 1, false};

// The program's list head. A program "has points" of a family while its
// list is not empty.
inline point_record*& pnt_list(const point_family& family, prg_node* program) {
  return reinterpret_cast<point_record*&>(program->caches[family.list_slot]);
}

// The thread's counter on the record, or null.
hit_counter* pnt_counter(point_record* record, uint32_t thread);
void pnt_free_counters(point_record* record);
// Unlinks and frees one thread's counter, when the record has one.
void pnt_drop_counter(point_record* record, uint32_t thread);

// Every translation-unit root of every load module, in the session's order.
template <typename Visit>
void pnt_each_unit(Visit&& visit) {
  for (load_module* module = ses_modules().first; module != nullptr; module = module->next)
    for (auto* root = static_cast<prg_node*>(module->first_unit); root != nullptr; root = root->next)
      visit(module, root);
}
// Every program node of the unit in tree order.
template <typename Visit>
void pnt_each_node(prg_node* root, Visit&& visit) {
  for (prg_node* node = prg_walk_next(root, nullptr); node != nullptr; node = prg_walk_next(root, node)) visit(node);
}

}  // namespace debugengine
