// Parking operands for programs not loaded yet, deleting them, and the
// command layer's entry that sorts a parsed chain into those operations.
#include <cstring>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/deferred/deferred_lists.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// The parking helpers and dfr_park share these results: 0 parked, 1 refused at a maximum, 100 no
// memory. pnt_apply turns them into its own 0, 1, 2 and 100.
constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kLimit = 1;
constexpr uint16_t kNoQualification = 11801;
constexpr uint16_t kBadParkCode = 11805;
constexpr uint16_t kBadDeleteCode = 11806;
constexpr uint16_t kNoLocation = 11807;
constexpr uint8_t kAllLocations = 9;  // loc_node kind "*"

// Frees a single operand. opr_free_parse takes a whole chain, as at the end of pnt_apply, so the
// link to the next operand is cut first.
void free_operand(parsed_cmd* operand) {
  operand->next = nullptr;
  opr_free_parse(operand);
}

// Registers a breakpoint operand's ID with its deferred use.
bool register_id(const dfr_node* node, uint16_t pinned) {
  // Only a breakpoint with a nonzero ID needs a use; count points, deletions and ID 0 pass
  // straight through.
  return node->operand->code != kPointBreak || node->subid == 0 || subid_add(node->subid, pinned) != 0;
}

// Appends a node, registered and counted: 0, or 100. A copy of an
// operand given for every program needs no registration: the pinned use
// of the original holds its ID.
int park_node(dfr_item* item, dfr_node* node, uint16_t pinned, bool registered = true) {
  if (registered && !register_id(node, pinned)) {
    // No use of the ID was registered for this node, so the ID is cleared before the node is
    // freed. The node owns its operand, so callers must not free that operand after a failure
    // here.
    node->subid = 0;
    dfr_free_node(node);
    return kNoMemory;
  }
  dfr_append(item, node);
  dfr_count(node, item);
  return 0;
}

bool marked(const dfr_item* item) { return (item->flags & kItemDeletionMark) != 0; }

// A new item's operands from copies of the unqualified ones: 0, 1 at a
// maximum, 100.
int seed(uint16_t list, dfr_item* item) {
  dfr_item** unqualified = dfr_unqualified_head(list);
  if (unqualified == nullptr || *unqualified == nullptr) return 0;
  for (const dfr_node* source = (*unqualified)->operands; source != nullptr; source = source->next) {
    // The maximum is checked before each copy, so a refusal midway leaves the earlier copies in
    // the item, already counted. dfr_park deals with such a half-filled item.
    if (pnt_report_limit(source->operand->code) == 0) return kLimit;
    dfr_node* copy = dfr_copy_operand(source->operand, nullptr, item, source->subid);
    if (copy == nullptr) return kNoMemory;
    if (int parked = park_node(item, copy, 0, false); parked != 0) return parked;
  }
  return 0;
}

// Tests the first location only. The low four bits of its kind must be 9, and none of the given
// selector bits may be set in the operand's option flags.
bool all_locations(const parsed_cmd* operand, uint8_t selector_bits) {
  const loc_node* location = operand->locations;
  return location != nullptr && (location->kind & 0x0F) == kAllLocations &&
         (operand->option_flags & selector_bits) == 0;
}

// Compares length and bytes exactly, so any other name, a lower-case one included, is a method.
// `second` must not be null.
uint8_t part_kind(const name_record* second) {
  if (second->length == 7 && std::memcmp(name_bytes(second), "FACTORY", 7) == 0) return kQualFactory;
  if (second->length == 6 && std::memcmp(name_bytes(second), "OBJECT", 6) == 0) return kQualObject;
  return kQualMethod;
}

// A copy of `operand` for one part of class `class_name` (its FACTORY,
// OBJECT or a method named `second`), parked by a nested call; a
// breakpoint copy gets a point record of its own. 0, 1, 100.
int park_for_part(uint16_t code, const parsed_cmd* operand, uint16_t subid, const name_record* class_name,
                  const name_record* second) {
  dfr_key part{3, const_cast<name_record*>(class_name), nullptr, nullptr};
  dfr_node* copy = dfr_copy_operand(operand, &part, nullptr, subid);
  if (copy == nullptr) return kNoMemory;
  parsed_cmd* parsed = copy->operand;
  // Only the node's shell is freed. The operand lives on in `parsed`, and dfr_park wraps it in a
  // node again.
  svc_free(copy);
  prog_qual* qual = parsed->in_qual != nullptr ? parsed->in_qual : parsed->proc_list;
  qual->kind = part_kind(second);
  if (svc_copy_name(second, kKeptPool, &qual->second_name) != 0) {
    free_operand(parsed);
    return kNoMemory;
  }
  // With a class breakpoint under ID 1 and a statement breakpoint for its method M1 under ID 2,
  // the class breakpoint's copy for M1 gets ID 3, with the settings of ID 1's record.
  uint16_t id = subid;
  if (code == kPointBreak && subid != 0) {
    const subid_record* record = subid_find(subid);
    id = record == nullptr ? 0
                           : pnt_make_record(record->location_kind, record->stmt_kinds, record->condition, parsed,
                                             record->level, record->interval);
    if (id == 0) {
      free_operand(parsed);
      return kNoMemory;
    }
  }
  // The nested flag keeps dfr_park from calling take_from_class, which would lead back here
  // without end.
  return dfr_park(code, parsed, id, true);
}

// A class as a whole reaches every part of that class already parked.
int spread_to_parts(uint16_t list, uint16_t code, const parsed_cmd* operand, uint16_t subid, const dfr_key& key) {
  for (dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next) {
    // Items with a deletion mark are not skipped: the nested dfr_park revives them.
    if (item->second == nullptr || !dfr_matches(item, key, true)) continue;
    if (int parked = park_for_part(code, operand, subid, item->program, item->second); parked != 0) return parked;
  }
  return 0;
}

// A part of a class not parked yet takes the operands of the class as a
// whole: 0 none to take or all taken, 1, 100.
int take_from_class(uint16_t list, uint16_t code, const dfr_key& key) {
  dfr_key whole{3, key.first, nullptr, nullptr};
  for (dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next) {
    // A class item with a deletion mark has nothing to pass on to its parts.
    if (!dfr_matches(item, whole, false) || marked(item)) continue;
    for (const dfr_node* node = item->operands; node != nullptr; node = node->next) {
      if (int parked = park_for_part(code, node->operand, node->subid, key.first, key.second); parked != 0)
        return parked;
    }
    return 0;
  }
  return 0;
}

}  // namespace

// Takes the operand over on every path. Each item already in the main list gets its own qualified
// copy first; the original then goes to the unqualified item, from which seed fills items made
// later.
int dfr_park_all(uint16_t code, parsed_cmd* operand, uint16_t subid) {
  const uint16_t list = dfr_list_of(code, kBadParkCode);
  dfr_item** unqualified = dfr_unqualified_head(list);
  if (unqualified == nullptr) svc_abort(kBadParkCode);
  for (dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next) {
    // Operands of an item with a deletion mark are not counted, so adding one there cannot exceed
    // the maximum.
    if (!marked(item) && pnt_report_limit(code) == 0) {
      free_operand(operand);
      return kLimit;
    }
    dfr_node* copy = dfr_copy_operand(operand, nullptr, item, subid);
    if (copy == nullptr || park_node(item, copy, 0) != 0) {
      free_operand(operand);
      return kNoMemory;
    }
  }
  if (pnt_report_limit(code) == 0) {
    free_operand(operand);
    return kLimit;
  }
  if (*unqualified == nullptr && (*unqualified = dfr_new_item(nullptr, 0)) == nullptr) {
    free_operand(operand);
    return kNoMemory;
  }
  operand->next = nullptr;
  dfr_node* node = dfr_wrap(operand, subid);
  if (node == nullptr) {
    free_operand(operand);
    return kNoMemory;
  }
  // The original is registered as pinned, which lets copies made by seed carry its ID without a
  // use of their own.
  return park_node(*unqualified, node, 1);
}

// Takes the operand over whatever the result. It finds or makes the item for the operand's
// program, brings that item up to date with the class and unqualified operands, and only then
// appends the new operand.
int dfr_park(uint16_t code, parsed_cmd* operand, uint16_t subid, bool nested) {
  const uint16_t list = dfr_list_of(code, kBadParkCode);
  dfr_key key{};
  if (!dfr_operand_key(operand, &key)) svc_abort(kNoQualification);
  // The parts are served while the operand is still whole and owned here, since each copy is made
  // from it.
  if (key.kind == 3 && !nested) {
    if (int spread = spread_to_parts(list, code, operand, subid, key); spread != 0) {
      free_operand(operand);
      return spread;
    }
  }
  dfr_item* item = nullptr;
  dfr_node* cursor = nullptr;
  parsed_cmd* first = nullptr;
  uint16_t first_id = 0;
  bool found = dfr_find(list, &key, &first, &item, &cursor, &first_id, true, false, false) == 0;
  // Kinds 5 to 9 are parts of a class. The nested calls may have made this part's item and seeded
  // it, so the search is repeated; finding it then avoids seeding it twice.
  if (!found && key.kind >= 5 && key.kind <= 9 && !nested) {
    if (int taken = take_from_class(list, code, key); taken != 0) {
      free_operand(operand);
      return taken;
    }
    item = nullptr;
    cursor = nullptr;
    found = dfr_find(list, &key, &first, &item, &cursor, &first_id, true, false, false) == 0;
  }
  bool fresh = false;
  if (!found) {
    item = dfr_new_item(&key, 0);
    if (item == nullptr) {
      free_operand(operand);
      return kNoMemory;
    }
    fresh = true;
    if (int seeded = seed(list, item); seeded != 0) {
      free_operand(operand);
      // An empty item can simply go, but one holding counted copies must be linked, or those
      // copies would be counted yet unreachable.
      if (item->operands == nullptr) {
        dfr_free_item(item);
      } else {
        item->next = *dfr_main_head(list);
        *dfr_main_head(list) = item;
      }
      return seeded;
    }
  } else if (marked(item)) {
    // Revived: its operands count again.
    item->flags &= static_cast<uint16_t>(~kItemDeletionMark);
    // dfr_park_all may have added uncounted copies since the deletion. If the maximum is met at
    // the second of three, the first stays counted, the second and third are freed, and the new
    // operand is refused.
    for (dfr_node** at = &item->operands; *at != nullptr;) {
      if (pnt_report_limit((*at)->operand->code) == 0) {
        while (*at != nullptr) {
          dfr_node* dropped = *at;
          *at = dropped->next;
          dfr_free_node(dropped);
        }
        free_operand(operand);
        return kLimit;
      }
      dfr_count(*at, item);
      at = &(*at)->next;
    }
  }
  // A new item stays out of the list until its fate is known, so a failure can free it without
  // unlinking it.
  const auto link_fresh = [&] {
    if (!fresh) return;
    item->next = *dfr_main_head(list);
    *dfr_main_head(list) = item;
  };
  if (pnt_report_limit(code) == 0) {
    free_operand(operand);
    if (fresh && item->operands == nullptr) dfr_free_item(item);
    else link_fresh();
    return kLimit;
  }
  operand->next = nullptr;
  dfr_node* node = dfr_wrap(operand, subid);
  const int parked = node == nullptr ? kNoMemory : park_node(item, node, 0);
  // Without a node the operand is still owned here; with one, park_node has already freed both on
  // failure.
  if (node == nullptr) free_operand(operand);
  if (parked != 0 && fresh && item->operands == nullptr) {
    dfr_free_item(item);
    return parked;
  }
  link_fresh();
  return parked;
}

// Empties every matching item, including all parts when the key is a class as a whole. The operand
// is only read, so the caller still frees it.
int dfr_delete_program(uint16_t code, const parsed_cmd* operand) {
  if (code != kPointBreakDelete && code != kPointCountDelete) svc_abort(kBadDeleteCode);
  const uint16_t list = dfr_list_of(code, kBadDeleteCode);
  dfr_key key{};
  if (!dfr_operand_key(operand, &key)) svc_abort(kNoQualification);
  bool any = false;
  for (dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next) {
    if (!dfr_matches(item, key, key.kind == 3)) continue;
    any = true;
    while (item->operands != nullptr) {
      dfr_node* next = item->operands->next;
      dfr_free_node(item->operands);
      item->operands = next;
    }
    // The emptied item stays as a marker. dfr_add finds it, hands nothing out and stops there;
    // without it, the program would be given copies of the unqualified operands when it loads.
    item->flags |= kItemDeletionMark;
  }
  if (any) return 0;
  // Nothing was parked for this program, but an empty marked item is still needed to hold off the
  // unqualified operands.
  dfr_item* mark = dfr_new_item(&key, kItemDeletionMark);
  if (mark == nullptr) return kNoMemory;
  mark->next = *dfr_main_head(list);
  *dfr_main_head(list) = mark;
  return 0;
}

void dfr_delete_all(uint16_t code) {
  if (code != kPointBreakDelete && code != kPointCountDelete) svc_abort(kBadDeleteCode);
  dfr_clear(dfr_list_of(code, kBadDeleteCode));
}

// Sorts each operand by code and qualification, and stops at the first one that fails. The chain
// must not be null.
int pnt_apply(parsed_cmd* chain, uint16_t subid) {
  if (chain == nullptr) svc_abort(kNoLocation);
  bool applied = false, deferred_only = false;
  int result = 0;
  parsed_cmd* operand = chain;
  for (; operand != nullptr && result == 0;) {
    // The link and the code are read before the switch, because every branch parks or frees the
    // operand.
    parsed_cmd* next = operand->next;
    operand->next = nullptr;
    dfr_key key{};
    const bool qualified = dfr_operand_key(operand, &key);
    const uint16_t code = operand->code;
    const uint8_t selector = code == kPointBreakDelete ? 0x03 : 0x04;
    switch (code) {
      case kPointBreak:
      case kPointCount:
        result = qualified ? dfr_park(code, operand, subid, false) : dfr_park_all(code, operand, subid);
        if (result == 0) applied = true;
        break;
      case kPointBreakDelete:
      case kPointCountDelete:
        if (!qualified && all_locations(operand, selector)) {
          dfr_delete_all(code);
          free_operand(operand);
          deferred_only = true;
        } else if (!qualified) {
          // A deletion of particular locations is itself parked, with ID 0, and waits to be handed
          // out when a program loads.
          if ((result = dfr_park_all(code, operand, 0)) == 0) applied = true;
        } else if ((key.kind == 1 || key.kind == 3) && key.second == nullptr && all_locations(operand, selector)) {
          result = dfr_delete_program(code, operand);
          free_operand(operand);
          if (result == 0) deferred_only = true;
        } else if ((result = dfr_park(code, operand, 0, false)) == 0) {
          applied = true;
        }
        break;
      case kPointRunUntil:
        if (qualified) {
          if ((result = dfr_park(code, operand, subid, false)) == 0) applied = true;
        } else {
          // An unqualified run target has no program to wait for, so nothing is parked, yet it
          // counts as applied.
          free_operand(operand);
          applied = true;
        }
        break;
      default:
        free_operand(operand);
        applied = true;
        break;
    }
    operand = next;
  }
  // After a failure the operands not yet reached are still owned here; the failing one was already
  // freed.
  if (operand != nullptr) opr_free_parse(operand);
  if (result == kNoMemory) return kNoMemory;
  // Operands parked before the maximum was met stay parked, hence 2 rather than 1.
  if (result == kLimit) return applied ? 2 : 1;
  if (!applied) return 1;
  // A deletion of all locations sets only deferred_only. Alone it therefore gives 1 above;
  // together with a parked operand it gives 2.
  return deferred_only ? 2 : 0;
}

}  // namespace debugengine
