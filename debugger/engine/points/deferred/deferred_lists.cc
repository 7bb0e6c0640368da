/*
 * Stores parked operands in three lists, each a chain of items named by a program or class, and
 * each item owning a chain of nodes that own one parsed operand apiece. The break and count lists
 * also have a separate head for operands without a qualification. An operand's key selects or
 * creates an item, a wrapped or copied operand is appended to it, and dfr_count enters the node in
 * the point counts. dfr_find walks the result, keeping its position in the caller's item and node
 * pointers. Freeing runs from item to node, so that counts and breakpoint IDs are given back.
 */
#include "debugger/engine/points/deferred/deferred_lists.h"

#include <initializer_list>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/points/deferred/deferred_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadList = 11803;

// The run target has to keep index 2: dfr_unqualified_head takes every index below 2 as having an
// unqualified head.
int list_index(uint16_t list) {
  switch (list) {
    case kDeferredBreak: return 0;
    case kDeferredCount: return 1;
    case kDeferredRunTarget: return 2;
    default: svc_abort(kBadList);
  }
}

// Two absent names are equal, but an absent name never equals a present one, so nam_compare is not
// called with a null.
bool names_equal(const name_record* a, const name_record* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return nam_compare(a, b) == 0;
}

bool counts(uint16_t code) { return code == kPointBreak || code == kPointCount; }

// The name of a qualification in pool 1: 0, or 100.
int copy_name(const name_record* name, name_record** copy) {
  *copy = nullptr;
  return name == nullptr ? 0 : svc_copy_name(name, kKeptPool, copy);
}

// The qualification a copy gets: the program's name (and what it holds),
// as a class as a whole when the item or key is a class qualification.
int qualify(parsed_cmd* copy, const name_record* name, bool is_class) {
  if (copy->in_qual == nullptr && copy->proc_list != nullptr) {
    // A PROC operand for every program names the program in its entry.
    prog_qual* entry = copy->proc_list;
    if (entry->name != nullptr) nam_free(entry->name);
    if (entry->second_name != nullptr) nam_free(entry->second_name);
    // Cleared right after the frees: if copy_name then fails, the record holds no stale names when
    // dfr_copy_operand releases the copy.
    entry->name = entry->second_name = nullptr;
    entry->kind = is_class ? kQualClassStar : kQualNameStar;
    return copy_name(name, &entry->name);
  }
  if (copy->in_qual == nullptr) {
    copy->in_qual = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kKeptPool, 1, 0));
    if (copy->in_qual == nullptr) return 100;
    copy->in_qual->kind_code = kProgQualRecord;
  }
  prog_qual* qual = copy->in_qual;
  if (qual->name != nullptr) nam_free(qual->name);
  if (qual->second_name != nullptr) nam_free(qual->second_name);
  qual->second_name = nullptr;
  qual->kind = is_class ? kQualClassStar : kQualNameStar;
  return copy_name(name, &qual->name);
}

}  // namespace

// Every item of the main list, then the unqualified item: the one after
// `at` (the first for null).
static dfr_item* walk_next(uint16_t list, dfr_item* at);

dfr_item** dfr_main_head(uint16_t list) { return &ses_deferred().lists[list_index(list)]; }

dfr_item** dfr_unqualified_head(uint16_t list) {
  const int index = list_index(list);
  return index < 2 ? &ses_deferred().unqualified[index] : nullptr;
}

uint16_t dfr_list_of(uint16_t code, uint16_t refusal) {
  switch (code) {
    case kPointBreak:
    case kPointBreakDelete: return kDeferredBreak;
    case kPointCount:
    case kPointCountDelete: return kDeferredCount;
    case kPointRunUntil: return kDeferredRunTarget;
    default: svc_abort(refusal);
  }
}

// False means that no single name can be drawn from the operand. The key borrows the operand's
// names without copying them, so it is valid only as long as the operand is.
bool dfr_operand_key(const parsed_cmd* operand, dfr_key* key) {
  // The IN qualifier, or the one PROC entry of the operand's record.
  const prog_qual* qual = operand->in_qual != nullptr ? operand->in_qual : operand->proc_list;
  if (qual == nullptr || qual->kind == kQualAll || qual->name == nullptr) return false;
  *key = {};
  key->first = qual->name;
  key->second = qual->second_name;
  // Only object, factory and method keys keep the second name. A class as a whole (3) and a
  // program (1) drop it, whatever the record holds.
  switch (qual->kind) {
    case kQualClassStar: key->kind = 3; key->second = nullptr; break;
    case kQualObject: key->kind = 7; break;
    case kQualFactory: key->kind = 5; break;
    case kQualMethod: key->kind = 9; break;
    default: key->kind = 1; key->second = nullptr; break;
  }
  return true;
}

// For class C, a kind 9 key with second name M matches the item C/M but not the item for C as a
// whole; with any_second it matches both. A kind 3 key without any_second matches only the
// whole-class item.
bool dfr_matches(const dfr_item* item, const dfr_key& key, bool any_second) {
  const bool is_class = (item->flags & kItemClass) != 0;
  // A unit's outermost program, a program and a nested program are all
  // visited as programs.
  if (key.kind <= kNestedProgram || key.kind == kEntryNameVisit) return !is_class && names_equal(item->program, key.first);
  if (key.kind < 3 || key.kind > 9) return false;
  if (!is_class || !names_equal(item->program, key.first)) return false;
  return any_second || names_equal(item->second, key.kind == 3 ? nullptr : key.second);
}

dfr_item* dfr_new_item(const dfr_key* key, uint16_t flags) {
  auto* item = static_cast<dfr_item*>(svc_alloc(sizeof(dfr_item), kKeptPool, 1, 0));
  if (item == nullptr) return nullptr;
  item->flags = flags;
  // Without a key the item stays nameless, as the unqualified one is. The new item is not linked
  // into a list here; that is left to the caller.
  if (key != nullptr) {
    const bool is_class = key->kind >= 3 && key->kind <= 9;
    if (is_class) item->flags |= kItemClass;
    if (copy_name(key->first, &item->program) != 0 ||
        (is_class && key->kind != 3 && copy_name(key->second, &item->second) != 0)) {
      dfr_free_item(item);
      return nullptr;
    }
  }
  return item;
}

// Nodes go to the end of the chain, so dfr_find hands them out in the order they were appended.
void dfr_append(dfr_item* item, dfr_node* node) {
  dfr_node** at = &item->operands;
  while (*at != nullptr) at = &(*at)->next;
  *at = node;
}

dfr_node* dfr_wrap(parsed_cmd* operand, uint16_t subid) {
  auto* node = static_cast<dfr_node*>(svc_alloc(sizeof(dfr_node), kKeptPool, 1, 0));
  // On a shortage the operand still belongs to the caller, who has to free it.
  if (node == nullptr) return nullptr;
  node->operand = operand;
  node->subid = subid;
  return node;
}

dfr_node* dfr_copy_operand(const parsed_cmd* operand, const dfr_key* key, const dfr_item* item, uint16_t subid) {
  // A local copy with its link cut lets one operand be copied without the records chained after
  // it, and without changing the original.
  parsed_cmd single = *operand;
  single.next = nullptr;
  parsed_cmd* copy = nullptr;
  if (opr_copy_parse(&single, kKeptPool, &copy) != 0) return nullptr;
  // The key's name takes precedence over the item's. With neither, the copy keeps its own
  // qualification, since qualify is skipped.
  const name_record* name = key != nullptr ? key->first : item != nullptr ? item->program : nullptr;
  const bool is_class = key != nullptr ? key->kind >= 3 && key->kind <= 9
                                       : item != nullptr && (item->flags & kItemClass) != 0;
  // A kind 9 key for method M of class C gives is_class, so the copy is qualified by C as a class
  // as a whole and M is dropped.
  dfr_node* node = name != nullptr && qualify(copy, name, is_class) != 0 ? nullptr : dfr_wrap(copy, subid);
  if (node == nullptr) {
    opr_free_parse(copy);
    return nullptr;
  }
  node->flags = kNodeUnqualifiedCopy;
  return node;
}

// Call it once per node after the operand is set: the flag is not tested first, and dfr_uncount
// takes off just one count.
void dfr_count(dfr_node* node, const dfr_item* item) {
  if (!counts(node->operand->code) || (item->flags & (kItemMadeByEngine | kItemDeletionMark)) != 0) return;
  pnt_add_count(node->operand->code, kPointDeferred);
  node->flags |= kNodeCounted;
}

// The flag makes a repeated call harmless and leaves nodes that were not counted alone.
void dfr_uncount(dfr_node* node) {
  if ((node->flags & kNodeCounted) == 0) return;
  pnt_remove_count(node->operand->code, kPointDeferred);
  node->flags &= static_cast<uint16_t>(~kNodeCounted);
}

void dfr_free_node(dfr_node* node) {
  // Must come before the operand is freed, because the code in the operand tells which count to
  // lower.
  dfr_uncount(node);
  if (node->operand->code == kPointBreak && node->subid != 0) subid_release(node->subid);
  opr_free_parse(node->operand);
  svc_free(node);
}

// Does not touch the list, so the item has to be unlinked first, as dfr_clear does by advancing
// the head.
void dfr_free_item(dfr_item* item) {
  while (item->operands != nullptr) {
    dfr_node* next = item->operands->next;
    dfr_free_node(item->operands);
    item->operands = next;
  }
  if (item->program != nullptr) nam_free(item->program);
  if (item->second != nullptr) nam_free(item->second);
  svc_free(item);
}

// Walking the links instead of the items treats the first item like any other. The item is not
// freed, and one that is not in the list changes nothing.
void dfr_unlink(dfr_item** head, dfr_item* item) {
  for (dfr_item** at = head; *at != nullptr; at = &(*at)->next) {
    if (*at == item) {
      *at = item->next;
      return;
    }
  }
}

void dfr_clear(uint16_t list) {
  for (dfr_item** head : {dfr_main_head(list), dfr_unqualified_head(list)}) {
    if (head == nullptr) continue;
    while (*head != nullptr) {
      dfr_item* item = *head;
      *head = item->next;
      dfr_free_item(item);
    }
  }
  // Comes last, after the freed nodes have released their own IDs one by one.
  if (list == kDeferredBreak) subid_clear();
}

static dfr_item* walk_next(uint16_t list, dfr_item* at) {
  dfr_item** head = dfr_unqualified_head(list);
  dfr_item* unqualified = head != nullptr ? *head : nullptr;
  if (at == nullptr) return *dfr_main_head(list) != nullptr ? *dfr_main_head(list) : unqualified;
  // Tested before at->next is followed, so the walk ends at the unqualified item.
  if (at == unqualified) return nullptr;
  return at->next != nullptr ? at->next : unqualified;
}

// Returns 0 for a first hit, 1 for a further node and -1 at the end, when node, operand and subid
// are cleared but *item stays. Iterating over items A (n1, n2) and B (n3) from null pointers gives
// 0 with n1, 1 with n2, 1 with n3, then -1.
int dfr_find(uint16_t list, const dfr_key* key, parsed_cmd** operand, dfr_item** item, dfr_node** node,
             uint16_t* subid, bool include_marks, bool restart, bool any_second) {
  const auto hand = [&](dfr_node* at, int result) {
    *node = at;
    *operand = at != nullptr ? at->operand : nullptr;
    *subid = at != nullptr ? at->subid : 0;
    return result;
  };
  if (key == kIterateAll) {
    // The caller's current node is read again here, so it must not be freed between two calls of
    // an iteration.
    dfr_node* next = *node != nullptr ? (*node)->next : nullptr;
    // Taken before *item is overwritten, as it decides between 0 and 1 below.
    const bool first = *item == nullptr;
    if (next == nullptr) {
      dfr_item* at = walk_next(list, *item);
      while (at != nullptr && at->operands == nullptr) at = walk_next(list, at);
      if (at == nullptr) return hand(nullptr, -1);
      *item = at;
      next = at->operands;
    }
    return hand(next, first ? 0 : 1);
  }
  // Without restart the search stays inside the current item and gives -1 after its last node,
  // even if a later item matches too.
  if (!restart && *item != nullptr && *node != nullptr) {
    return (*node)->next != nullptr ? hand((*node)->next, 1) : hand(nullptr, -1);
  }
  dfr_item* at = nullptr;
  if (key == nullptr) {
    dfr_item** unqualified = dfr_unqualified_head(list);
    // There is one unqualified item at most, so a restart from a found item has nothing further to
    // offer.
    at = unqualified != nullptr && (!restart || *item == nullptr) ? *unqualified : nullptr;
  } else {
    // A restart resumes behind the current item: in a list P, Q, P, key P finds the first P, then
    // the third item, then -1.
    at = restart && *item != nullptr ? (*item)->next : *dfr_main_head(list);
    while (at != nullptr && (!dfr_matches(at, *key, any_second) ||
                             (!include_marks && (at->flags & kItemDeletionMark) != 0)))
      at = at->next;
  }
  if (at == nullptr) return hand(nullptr, -1);
  *item = at;
  // An item without operands still counts as found: the result is 0 with a null node, whereas the
  // iteration above skips such items.
  return hand(at->operands, 0);
}

}  // namespace debugengine
