/*
 * Keeps data traces and data checks in two lists of the session until a unit with their program
 * loads. chk_add copies an operand into the kept pool and hangs it on the item of the program or
 * class part it names, so that one item can carry several operands. chk_evaluate hands an item's
 * operands out one per call through the caller's cursors and frees the item on the call after its
 * last one. The lists own what they hold, and each access goes through head_of.
 */
#include "debugger/engine/checks/pending_checks/pending_checks.h"

#include <cstring>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"
#include "debugger/engine/entries/queries/check_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
// The key of a second name without the class form: it matches no item
// (a kind of its own, apart from the visits' kind 2 of nested programs).
constexpr uint32_t kMatchesNothing = 0x7FFF;
constexpr uint8_t kTraceCode = 12, kTraceDelete = 13, kCheckCode = 22, kCheckDelete = 23;

// Kinds 14 and 15 select slots 0 and 1. Any other kind aborts with the caller's own code, which
// tells the entry points apart in the report.
chk_item** head_of(uint16_t list, uint16_t refusal) {
  if (list != kPendingTraces && list != kPendingChecks) svc_abort(refusal);
  return &ses_pending().lists[list - kPendingTraces];
}

bool names_equal(const name_record* a, const name_record* b) {
  // Two missing names are equal and a missing one differs from any present one, so nam_compare
  // gets real names only.
  if (a == nullptr || b == nullptr) return a == b;
  return nam_compare(a, b) == 0;
}

bool text_is(const name_record* name, const char* text) {
  return name->length == std::strlen(text) && std::memcmp(name_bytes(name), text, name->length) == 0;
}

bool class_flag(const prog_qual* qual) {
  return (qual->flags & kQualColonForm) != 0 || qual->kind == kQualObject || qual->kind == kQualFactory ||
         qual->kind == kQualMethod;
}

// The key of an operand's qualification.
prg_visit key_of(const prog_qual* qual) {
  prg_visit key{1, qual->name, qual->second_name, nullptr};
  if (qual->second_name == nullptr) return key;
  // matches refuses this kind, so chk_add finds no item to share and each such operand starts one
  // of its own.
  if (!class_flag(qual)) key.kind = kMatchesNothing;
  else if (text_is(qual->second_name, "FACTORY")) key.kind = 5;
  else if (text_is(qual->second_name, "OBJECT")) key.kind = 7;
  else key.kind = 9;
  return key;
}

bool matches(const chk_item* item, const prg_visit& key) {
  const bool second = (item->flags & kChkSecondName) != 0;
  // A unit's outermost program, a program and a nested program are all
  // visited as programs.
  if (key.kind <= kNestedProgram) return !second && names_equal(item->program, key.first);
  // Kinds 5, 7 and 9 are not compared with the item itself; the second name decides. An item C
  // with FACTORY fails key {1, C} above because it has a second name, fails {7, C, OBJECT} below
  // on that name, and matches {5, C, FACTORY}.
  if (key.kind != 5 && key.kind != 7 && key.kind != 9) return false;
  return second && names_equal(item->program, key.first) && names_equal(item->second, key.second);
}

chk_item* first_match(chk_item* head, const prg_visit& key) {
  for (chk_item* item = head; item != nullptr; item = item->next)
    if (matches(item, key)) return item;
  return nullptr;
}

// One node or item out of its chain, freed with what it owns.
void free_node(chk_node* node) {
  // Cut off from its successors first, as those stay in the list.
  node->next = nullptr;
  qry_free_chain(node);
}

void free_item(chk_item* item) {
  item->next = nullptr;
  qry_free_nodes(item);
}

void unlink(chk_item** head, chk_item* item) {
  // Walks the links rather than the items, so the list's head needs no case of its own.
  for (chk_item** at = head; *at != nullptr; at = &(*at)->next)
    if (*at == item) {
      *at = item->next;
      return;
    }
}

}  // namespace

int chk_add(const parsed_cmd* operand, uint16_t subid, uint16_t value) {
  const uint16_t list = operand->code == kTraceCode ? kPendingTraces : operand->code == kCheckCode ? kPendingChecks : 0;
  if (list == 0) svc_abort(11850);
  // A data trace names its item (the parser keeps its data operand as an
  // expression tree, as LIST's); a data check's condition has no item of
  // its own, only the program qualification.
  if (list == kPendingTraces && operand->data_slot == nullptr && operand->condition == nullptr) svc_abort(11851);
  const prog_qual* qual = operand->in_qual;
  if (qual == nullptr || qual->name == nullptr) svc_abort(11852);
  chk_item** head = head_of(list, 11850);
  // With next cleared, the copy covers this operand alone and not the rest of the caller's chain.
  parsed_cmd single = *operand;
  single.next = nullptr;
  parsed_cmd* copy = nullptr;
  if (opr_copy_parse(&single, kKeptPool, &copy) != 0) return kNoMemory;
  auto* node = static_cast<chk_node*>(svc_alloc(sizeof(chk_node), kKeptPool, 1, 0));
  if (node == nullptr) {
    opr_free_parse(copy);
    return 0;
  }
  *node = {nullptr, copy, subid, value};
  const prg_visit key = key_of(qual);
  if (chk_item* item = first_match(*head, key); item != nullptr) {
    chk_node** at = &item->operands;
    while (*at != nullptr) at = &(*at)->next;
    *at = node;
    return 1;
  }
  auto* item = static_cast<chk_item*>(svc_alloc(sizeof(chk_item), kKeptPool, 1, 0));
  if (item == nullptr) {
    free_node(node);
    return 0;
  }
  // From here the item owns the node and the node its copy, so a failure frees the item alone. It
  // joins the list only once its names are copied, so there is nothing to unlink.
  item->operands = node;
  const bool with_second = qual->second_name != nullptr && class_flag(qual);
  if (svc_copy_name(qual->name, kKeptPool, &item->program) != 0 ||
      (with_second && svc_copy_name(qual->second_name, kKeptPool, &item->second) != 0)) {
    free_item(item);
    return 0;
  }
  if (with_second) item->flags = kChkSecondName;
  item->next = *head;
  *head = item;
  return 1;
}

int chk_delete(const parsed_cmd* operand, uint16_t subid) {
  const uint16_t list =
      operand->code == kTraceDelete ? kPendingTraces : operand->code == kCheckDelete ? kPendingChecks : 0;
  if (list == 0) svc_abort(11853);
  chk_item** head = head_of(list, 11853);
  for (chk_item* item = *head; item != nullptr; item = item->next) {
    for (chk_node** at = &item->operands; *at != nullptr; at = &(*at)->next) {
      if ((*at)->subid != subid) continue;
      // The link must move past the node before free_node clears the node's next.
      chk_node* found = *at;
      *at = found->next;
      free_node(found);
      if (item->operands == nullptr) {
        unlink(head, item);
        free_item(item);
      }
      return 1;
    }
  }
  return 0;
}

int chk_evaluate(uint16_t list, const prg_visit* key, parsed_cmd** operand, uint16_t* subid, uint16_t* value,
                 chk_item** item, chk_node** node) {
  if (key == nullptr || key->first == nullptr) svc_abort(11854);
  chk_item** head = head_of(list, 11854);
  const auto hand = [&](chk_node* at) {
    *node = at;
    *operand = at->operand;
    *subid = at->subid;
    *value = at->value;
    return 1;
  };
  if (*item != nullptr) {
    // The cursors point into the list, so the caller must not delete or clear between calls. With
    // IDs 3 and 5 waiting, the first call gives 3, the second 5, and the third frees the item with
    // both operands, so a handed-out operand must not be used after that.
    if (*node != nullptr && (*node)->next != nullptr) return hand((*node)->next);
    // The item is handed out wholly: it goes, and a second match is served.
    unlink(head, *item);
    free_item(*item);
    *item = nullptr;
    *node = nullptr;
  }
  for (;;) {
    chk_item* found = first_match(*head, *key);
    if (found == nullptr) return 0;
    *item = found;
    if (found->operands != nullptr) return hand(found->operands);
    unlink(head, found);
    free_item(found);
    *item = nullptr;
  }
}

int chk_list_ids(uint16_t list, chk_ids** ids) {
  *ids = nullptr;
  uint32_t count = 0;
  chk_item** head = head_of(list, 11857);
  for (chk_item* item = *head; item != nullptr; item = item->next)
    for (chk_node* n = item->operands; n != nullptr; n = n->next) ++count;
  if (count == 0) return 1;
  // One extra slot holds the count: three IDs take 4 * 2 = 8 bytes. The count is only incremented
  // below, so the storage must arrive zeroed.
  auto* out = static_cast<chk_ids*>(svc_alloc(static_cast<uint32_t>(sizeof(uint16_t) * (count + 1)), kWorkPool, 1, 0));
  if (out == nullptr) return kNoMemory;
  for (chk_item* item = *head; item != nullptr; item = item->next)
    for (chk_node* n = item->operands; n != nullptr; n = n->next) out->ids[out->count++] = n->subid;
  *ids = out;
  return 0;
}

// The operand returned still belongs to its node and goes when that node is deleted, handed out or
// cleared. An unknown ID aborts instead of giving null.
parsed_cmd* chk_find(uint16_t selector, uint16_t subid) {
  chk_item* head = *head_of(selector == 1 ? kPendingTraces : kPendingChecks, 11859);
  for (chk_item* item = head; item != nullptr; item = item->next)
    for (chk_node* n = item->operands; n != nullptr; n = n->next)
      if (n->subid == subid) return n->operand;
  svc_abort(11859);
}

void chk_clear(uint16_t list) {
  chk_item** head = head_of(list, 11858);
  while (*head != nullptr) {
    // The head moves on before the free, since free_item clears the item's next.
    chk_item* item = *head;
    *head = item->next;
    free_item(item);
  }
}

}  // namespace debugengine
