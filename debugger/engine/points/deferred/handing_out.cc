// Handing parked operands out, one at a time, to the change hooks when a
// unit with their program is loaded. An item handed out wholly goes; the
// item of a class as a whole serves each of the class's methods in turn.
#include "debugger/engine/points/deferred/deferred_lists.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadList = 11803;

// The operand handed out last is done with: it goes from its item.
void drop_handed_out(dfr_item* item, dfr_node** node) {
  if (*node == nullptr) return;
  for (dfr_node** at = &item->operands; *at != nullptr; at = &(*at)->next) {
    if (*at == *node) {
      *at = (*node)->next;
      dfr_free_node(*node);
      break;
    }
  }
  *node = nullptr;
}

// A new item for a loaded program made of copies of the unqualified
// operands; null when there are none (or no memory, in *short).
dfr_item* from_unqualified(uint16_t list, const dfr_key* key, bool* short_of_memory) {
  dfr_item** unqualified = dfr_unqualified_head(list);
  if (unqualified == nullptr) svc_abort(kBadList);
  if (*unqualified == nullptr || (*unqualified)->operands == nullptr) return nullptr;
  dfr_item* item = dfr_new_item(key, kItemMadeByEngine);
  if (item == nullptr) {
    *short_of_memory = true;
    return nullptr;
  }
  for (const dfr_node* source = (*unqualified)->operands; source != nullptr; source = source->next) {
    dfr_node* copy = dfr_copy_operand(source->operand, key, nullptr, source->subid);
    if (copy == nullptr) {
      dfr_free_item(item);
      *short_of_memory = true;
      return nullptr;
    }
    // The copy carries the unqualified operand's ID for the points it
    // sets, without a use of its own: that operand's pinned use holds the
    // ID, and releasing a pinned ID leaves it as it is.
    dfr_append(item, copy);
  }
  item->next = *dfr_main_head(list);
  *dfr_main_head(list) = item;
  return item;
}

// The next operand of a class as a whole for one of its methods. Its
// operands stay for the methods still to come, and the item itself until
// its class is complete (dfr_release_classes); handing out uncounts them.
int serve_class(dfr_item** item, dfr_node** node, parsed_cmd** operand, uint16_t* subid, uint16_t program_node) {
  for (dfr_node* next = *node == nullptr ? (*item)->operands : (*node)->next; next != nullptr; next = next->next) {
    if (program_node == 0 && (next->flags & kNodeUnqualifiedCopy) != 0) continue;
    dfr_uncount(next);
    *node = next;
    *operand = next->operand;
    *subid = next->subid;
    return 1;
  }
  *item = nullptr;
  *node = nullptr;
  return 0;
}

}  // namespace

int dfr_add(uint16_t list, const dfr_key* key, parsed_cmd** operand, dfr_item** item, dfr_node** node,
            uint16_t* subid, uint16_t program_node) {
  *operand = nullptr;
  *subid = 0;
  if (*item == nullptr) {
    dfr_node* unused = nullptr;
    parsed_cmd* first = nullptr;
    uint16_t first_id = 0;
    dfr_item* found = nullptr;
    if (dfr_find(list, key, &first, &found, &unused, &first_id, true, false, false) != 0) {
      // Nothing parked for the program itself: FACTORY and OBJECT get
      // nothing; a method is served from its class's item; a program, or a
      // method without one, gets the operands given for every program.
      found = nullptr;
      if (program_node == 0 || (key->kind > kNestedProgram && key->kind != kMethod)) return 0;
      if (key->kind == kMethod) found = dfr_class_item(list, key->first);
      if (found == nullptr) {
        if (list == kDeferredRunTarget) return 0;
        bool short_of_memory = false;
        found = from_unqualified(list, key, &short_of_memory);
        if (found == nullptr) return short_of_memory ? 100 : 0;
      }
    }
    *item = found;
    *node = nullptr;
  }
  if (dfr_whole_class(*item)) return serve_class(item, node, operand, subid, program_node);
  dfr_item* at = *item;
  drop_handed_out(at, node);
  // An entry-name visit takes no copies of unqualified operands.
  for (dfr_node** link = &at->operands; *link != nullptr;) {
    if (program_node == 0 && ((*link)->flags & kNodeUnqualifiedCopy) != 0) {
      dfr_node* dropped = *link;
      *link = dropped->next;
      dfr_free_node(dropped);
      continue;
    }
    dfr_node* handed = *link;
    dfr_uncount(handed);
    *node = handed;
    *operand = handed->operand;
    *subid = handed->subid;
    return 1;
  }
  dfr_unlink(dfr_main_head(list), at);
  dfr_free_item(at);
  *item = nullptr;
  return 0;
}

}  // namespace debugengine
