// Moving in the program trees of the loaded translation units and finding
// nodes in them: depth-first walks, relations, lookups by ID, by name and
// by code range, the kind walks behind name comparisons and the name pair
// of query results. Nothing here talks to the target, and only the name
// copies allocate.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/debug_info/reader/program_tree.h"  // prg_load_module, prg_module_name

namespace debugengine {

// ---- walking and relations ----

// The node after `node` in depth-first pre-order within the subtree of
// `root` (the first node below the root for a null node); null at the end.
// The root itself is never returned.
prg_node* prg_walk_next(prg_node* root, prg_node* node);
// Kinds 3-10 (for a unit root: the kind of its first child).
int prg_is_class_kind(const prg_node* node);
// Kinds 4, 6, 8 and 10: separately compiled forms of 3, 5, 7 and 9.
int prg_is_separate_kind(const prg_node* node);
// The node a separately compiled node belongs to, found by name; any other
// node is its own owner. Null when nothing is found.
prg_node* prg_owner(prg_node* node);

// ---- lookups by identifier ----

prg_node* prg_find_by_number(int16_t program_id, prg_node* root);
load_module* lm_find_by_id(uint16_t id);
prg_node* tu_find_by_id(const load_module* record, uint16_t ordinal);
// Same length and bytes; null for a null text.
load_module* lm_find_by_name(const counted_text* name);
// From `root` along `next`: the first root whose object name equals `name`.
prg_node* tu_find_by_object(prg_node* root, const counted_text* name);
// The program-section name cut at its last "."; the first root whose name
// has that length, flag byte 0 and those bytes.
prg_node* tu_find_by_program_id(const load_module* record, const counted_text* section_name);
// From the module after `record` (the first of the session for null): the
// first module with a unit whose points are not lifted.
load_module* lm_next_with_info(load_module* record);

// ---- code ranges ----

// The node whose code ranges hold the target location (load-module name,
// program-section name, offset) and that range's kind (when `range_kind`
// is not null): 1 found, 0 not.
int prg_find_by_address(const tgt_location* address, prg_node** found, int16_t* range_kind);

// The first node of the unit (walk order) with a range in `section` that
// holds `offset`, and that range's kind; 1 found, 0 not.
int prg_find_in_ranges(prg_node* root, int16_t section, uint32_t offset, prg_node** found, int16_t* range_kind);
// The entry ordinal of the node's range that holds the offset; 0 for none.
int32_t prg_range_ordinal(const prg_node* node, int16_t section, uint32_t offset);
// The node's range that holds the offset, or null.
const prg_range* prg_range_at(const prg_node* node, int16_t section, uint32_t offset);

// ---- walks with a callback ----

inline constexpr uint32_t kEntryNameBit = 0x80000000u;
inline constexpr uint32_t kEntryNameVisit = 255;

struct prg_visit {
  uint32_t kind;        // the node's prg_kind; 255 for an entry-name visit
  name_record* first;   // see prg_walk_kinds
  name_record* second;  // null when the node has none
  prg_node* node;
};
// Answers 1 continue, 0 stop, 100 memory shortage.
using prg_visitor = int (*)(const prg_visit& visit, void* user);

// Visits the root and then every node in walk order whose kind bit is in
// `mask`; with bit 31 each program is followed by one visit per secondary
// entry name. 0, or 100 when a visit or an entry-name copy runs short of
// memory. Internal errors 11305 (kind above 10), 11306 and 11307 (a visit
// answered something else).
int prg_walk_kinds(prg_node* root, uint32_t mask, prg_visitor visitor, void* user);
// The same visits over the programs of the thread's call stack (0: the
// selected thread), innermost first; a frame of the same node as the frame
// before it is passed over. Internal errors 11302-11304.
int prg_walk_frames(uint32_t thread, uint32_t mask, prg_visitor visitor, void* user);

// The internal errors of one walk: a kind above 10, a visit answering
// something else, an entry-name visit answering something else.
struct prg_walk_errors {
  uint16_t kind, answer, entry_answer;
};
// One node's visits (its entry names too): 1 go on, 0 stopped, 100.
int prg_visit_node(prg_node* node, uint32_t mask, prg_visitor visitor, void* user, const prg_walk_errors& errors);

// ---- names ----

struct prg_name_pair_record {
  char* first;   // NUL-terminated, or null
  char* second;
  uint16_t kind_code;  // 0x1000 program, 0x1100 nested, 0x2000 class, 0x2100 method, 0x2200 FACTORY, 0x2300 OBJECT
};
// 1 filled; 0 when a copy cannot be made (then both texts are null and the
// code is 0).
int prg_name_pair(prg_node* node, prg_name_pair_record* pair, uint16_t pool);

enum prg_search_result : int {
  kNameFound = 0, kNameNotFound = 2, kProgramWithoutSecond = 3, kNoSuchClass = 5, kClassWithoutSecond = 6,
  kOnlySeparateMatch = 7, kNoSuchParagraph = 8, kNameShortOfMemory = 100,
};
// Searches for a node named (first, second) of a kind in `mask`: the
// programs on the thread's call stack (0: the selected thread), innermost
// first, then the units holding them, then the units of every load module
// (modules in session order, units in module order).
int prg_find_by_name(uint32_t thread, const name_record* first, const name_record* second, uint32_t mask,
                     prg_node** found);
// The same for the selected thread.
int prg_find_by_name(const name_record* first, const name_record* second, uint32_t mask, prg_node** found);
// The FACTORY (factory != 0) or OBJECT paragraph of a class, searched along
// the call stack of `thread` (0: the selected thread) as prg_find_by_name
// does: 0, 5 no such class, 8 no such paragraph, 100. Internal errors
// 11300, 11301.
int prg_find_class(uint32_t thread, const name_record* class_name, int factory, prg_node** found);

}  // namespace debugengine
