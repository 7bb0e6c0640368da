// The deferred lists' records: heads, items, nodes, counting and copies,
// shared by parking, the search and the handing out.
#pragma once

#include "debugger/engine/points/deferred/deferred_points.h"

namespace debugengine {

inline constexpr uint16_t kNodeCounted = 0x02;  // counted against a maximum while parked

dfr_item** dfr_main_head(uint16_t list);
dfr_item** dfr_unqualified_head(uint16_t list);  // null for the run target
// The list kind of a subcommand code (BRK, DEL 11; CNT, DCNT 12; RUNT 16).
uint16_t dfr_list_of(uint16_t code, uint16_t refusal);

bool dfr_matches(const dfr_item* item, const dfr_key& key, bool any_second);
// A new item (pool 1) with copies of the key's names; null on a shortage.
dfr_item* dfr_new_item(const dfr_key* key, uint16_t flags);
void dfr_append(dfr_item* item, dfr_node* node);
// A node for the operand itself (taken over); null on a shortage.
dfr_node* dfr_wrap(parsed_cmd* operand, uint16_t subid);
// Counts a parked node when its code counts and its item is neither a
// deletion mark nor made by the engine; uncounts a counted one.
void dfr_count(dfr_node* node, const dfr_item* item);
void dfr_uncount(dfr_node* node);
// Frees a node: uncounted, its breakpoint ID released.
void dfr_free_node(dfr_node* node);
void dfr_free_item(dfr_item* item);
// Unlinks the item from the list at `head`.
void dfr_unlink(dfr_item** head, dfr_item* item);

// An item for a class as a whole (a class qualification without a second
// name).
bool dfr_whole_class(const dfr_item* item);
// The class-as-a-whole item of the class in the main list; null for none.
dfr_item* dfr_class_item(uint16_t list, const name_record* class_name);
// After the hand-out to the unit `walked` (null: outside a load), unless a
// later new unit of the same load still waits for its own: frees every
// class-as-a-whole item whose class is loaded and whose methods compiled
// apart all have their owners, so that every method has been served. 0, or
// 100 for a memory shortage.
int dfr_release_classes(uint16_t list, prg_node* walked);

}  // namespace debugengine
