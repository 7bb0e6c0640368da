// Entering and removing points: the table of a program node, its buckets
// ordered by section then offset, one entry per address.
#include "debugger/engine/points/point_table/point_table.h"

#include "debugger/engine/points/point_table/point_target.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Maintains, per program node, a hashed table of code addresses, each entry holding the bits and
// data of the point kinds set there. pnt_set creates the table and entry on demand and plants the
// instruction; the deletes clear kinds, then lift, unlink and free an entry left without any, and
// finally the table once its buckets are empty. The lookup keeps a cached entry in the same table,
// so unlinking has to correct it. Misuse by a caller ends in svc_abort with a number of its own,
// while a shortage or a refused address makes pnt_set return 0.
constexpr pnt_address_errors kSetErrors{10704, 0, 10705};
constexpr pnt_address_errors kDeleteErrors{10760, 9999, 10761};
constexpr pnt_address_errors kDeleteProgramErrors{10775, 9999, 10776};

bool has_data(uint16_t kind) { return pnt_data_index(kind) >= 0; }
// These kinds carry no data pointer: pnt_set insists on null for them and lets them be set again
// with kPointAgain.
bool is_collection(uint16_t kind) { return kind >= 13 && kind <= 16; }

// The internal error of a kind entered twice.
uint16_t set_twice_error(uint16_t kind) {
  // Kind 1 gives 10706, kind 9 10714, kind 13 10718. Kinds without a bit must be refused
  // beforehand: 10 would fall through to the last line and yield 10715, the number of kind 18.
  if (kind <= 9) return static_cast<uint16_t>(10705 + kind);
  if (kind == 18) return 10715;
  if (kind == 11) return 10716;
  if (kind == 12) return 10717;
  return static_cast<uint16_t>(10718 + (kind - 13));
}

// The internal error of a kind deleted that is absent.
uint16_t absent_error(uint16_t kind) {
  // Kind 11 gives 10743 and 16 gives 10748, with 1 to 9 following as 10749 to 10757. pnt_delete
  // also comes here with kinds that have no bit, which end at 10759.
  if (kind >= 1 && kind <= 9) return static_cast<uint16_t>(10748 + kind);
  if (kind == 18) return 10758;
  if (kind >= 11 && kind <= 16) return static_cast<uint16_t>(10743 + (kind - 11));
  return 10759;
}

bool table_empty(const pnt_table* table) {
  for (const pnt_entry* head : table->buckets)
    if (head != nullptr) return false;
  return true;
}

// Call this last: the caller's table pointer may be dangling afterwards.
void free_table_if_empty(prg_node* program) {
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr || !table_empty(table)) return;
  svc_free(table);
  program->point_table = nullptr;
}

// Unlinks the entry after `link` and frees it; a cache naming it moves to
// its predecessor (null when it was first in its bucket).
void unlink_entry(pnt_table* table, pnt_entry** link, pnt_entry** head) {
  pnt_entry* entry = *link;
  // When not the head, link is the address of the predecessor's next field, so stepping back by
  // that field's offset yields the predecessor. It sorts before the removed entry, so a forward
  // search may still start there; a cache left alone would point to freed memory.
  if (table->cache == entry)
    table->cache = link == head ? nullptr : reinterpret_cast<pnt_entry*>(reinterpret_cast<char*>(link) -
                                                                         offsetof(pnt_entry, next));
  *link = entry->next;
  svc_free(entry);
}

// Clears one kind (0: every kind) in both bit sets.
void clear_kind(pnt_entry* entry, uint16_t kind) {
  // The data slots keep their old pointers here; pnt_fill_hit copies a slot only if its kind bit
  // is set, so they are not handed out.
  if (kind == 0) {
    entry->kinds = entry->all_thread_kinds = 0;
    return;
  }
  const uint16_t bit = pnt_kind_bit(kind);
  entry->kinds &= static_cast<uint16_t>(~bit);
  entry->all_thread_kinds &= static_cast<uint16_t>(~bit);
  if (has_data(kind)) entry->data[pnt_data_index(kind)] = nullptr;
}

// The entry at (section, offset) and its link, or null.
pnt_entry** find_link(pnt_table* table, uint16_t section, uint32_t offset, pnt_entry*** head) {
  *head = &table->buckets[pnt_bucket(section, offset)];
  // The position may hold a later address or null, hence the exact comparison.
  pnt_entry** link = pnt_find_position(section, offset, *head);
  pnt_entry* at = *link;
  return at != nullptr && at->section == section && at->offset == offset ? link : nullptr;
}

}  // namespace

uint16_t pnt_kind_bit(uint16_t kind) {
  // The sixteen kinds fill the 16 bits exactly: 1-9 take bits 0-8, 18 takes bit 9, 11-16 take bits
  // 10-15. Kind 13, for example, is 0x1000.
  if (kind >= 1 && kind <= 9) return static_cast<uint16_t>(1u << (kind - 1));
  if (kind == 18) return 0x0200;
  if (kind >= 11 && kind <= 16) return static_cast<uint16_t>(0x0400u << (kind - 11));
  return 0;
}

int pnt_data_index(uint16_t kind) {
  if (kind >= 1 && kind <= 9) return kind - 1;
  if (kind == 18) return 9;
  if (kind == 11) return 10;
  if (kind == 12) return 11;
  return -1;
}

// Section 2, offset 0x5010 gives 5 + 2 = bucket 7, as does section 3, offset 0x4000. One page of a
// section stays within one bucket, which the lookup's cached start relies on.
uint32_t pnt_bucket(uint16_t section, uint32_t offset) { return ((offset >> 12) + section) % kPointBuckets; }

pnt_entry** pnt_find_position(uint16_t section, uint32_t offset, pnt_entry** head) {
  pnt_entry** link = head;
  while (*link != nullptr &&
         ((*link)->section < section || ((*link)->section == section && (*link)->offset < offset)))
    link = &(*link)->next;
  return link;
}

int pnt_set(uint16_t kind, prg_node* program, uint16_t section, uint32_t offset, void* data, uint16_t flags) {
  if (pnt_kind_bit(kind) == 0) svc_abort(10703);
  if (program == nullptr) svc_abort(10700);
  if (is_collection(kind) && data != nullptr) svc_abort(10701);
  if (!is_collection(kind) && data == nullptr) svc_abort(10702);

  if (program->point_table == nullptr) {
    program->point_table = svc_alloc(sizeof(pnt_table), kSessionPool, 1, 0);
    if (program->point_table == nullptr) return 0;
  }
  pnt_table* table = pnt_table_of(program);
  pnt_entry** head = &table->buckets[pnt_bucket(section, offset)];
  pnt_entry** link = pnt_find_position(section, offset, head);
  pnt_entry* entry = *link;
  if (entry == nullptr || entry->section != section || entry->offset != offset) {
    // kinds, all_thread_kinds and data are not initialised below, so the memory must come back
    // zeroed.
    entry = static_cast<pnt_entry*>(svc_alloc(sizeof(pnt_entry), kSessionPool, 1, 0));
    if (entry == nullptr) {
      free_table_if_empty(program);
      return 0;
    }
    entry->section = section;
    entry->offset = offset;
    // While the module is away the address is only checked.
    const int planted = program->points_lifted ? pnt_check_address(program, entry, kSetErrors) * 2
                                               : pnt_plant(program, entry, kSetErrors);
    // Zero means refused in both cases. Doubling the check's result keeps it from ever being 1, so
    // an entry made while the points are lifted is stored as not planted. The entry is not linked
    // yet and can simply be freed.
    if (planted == 0) {
      svc_free(entry);
      free_table_if_empty(program);
      return 0;
    }
    entry->planted = planted == 1 ? 1 : 0;
    entry->next = *link;
    *link = entry;
  }

  const uint16_t bit = pnt_kind_bit(kind);
  const bool present = ((entry->kinds | entry->all_thread_kinds) & bit) != 0;
  // A second kind 5 at one address ends in 10710.
  if (present && (!is_collection(kind) || (flags & kPointAgain) == 0)) svc_abort(set_twice_error(kind));
  entry->kinds |= bit;
  // all_thread_kinds stays a subset of kinds. Setting a kind again without the flag does not take
  // its bit away.
  if ((flags & kPointAllThreads) != 0) entry->all_thread_kinds |= bit;
  if (has_data(kind)) entry->data[pnt_data_index(kind)] = data;
  return 1;
}

void pnt_delete(uint16_t kind, prg_node* program, uint16_t section, uint32_t offset) {
  if (program == nullptr) svc_abort(10740);
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr) svc_abort(10741);
  pnt_entry** head = nullptr;
  pnt_entry** link = find_link(table, section, offset, &head);
  if (link == nullptr) svc_abort(10742);
  pnt_entry* entry = *link;
  const uint16_t bit = pnt_kind_bit(kind);
  if (bit == 0 || ((entry->kinds | entry->all_thread_kinds) & bit) == 0) svc_abort(absent_error(kind));
  clear_kind(entry, kind);
  if ((entry->kinds | entry->all_thread_kinds) != 0) return;
  // Lifting needs the entry, so it comes before unlink_entry frees it.
  pnt_lift_emptied(program, entry, kDeleteErrors);
  unlink_entry(table, link, head);
  free_table_if_empty(program);
}

// Unlike pnt_delete, a missing table or absent kind is no error here. Without lift, emptied
// entries stay in the table, and a later call with lift removes them.
void pnt_delete_program(uint16_t kind, prg_node* program, bool lift) {
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr) return;
  if (kind != 0 && pnt_kind_bit(kind) == 0) svc_abort(10759);
  // The reference matters: link must hold the address of the bucket head itself, or unlinking the
  // first entry would change a copy.
  for (pnt_entry*& head : table->buckets) {
    pnt_entry** link = &head;
    while (*link != nullptr) {
      pnt_entry* entry = *link;
      clear_kind(entry, kind);
      if (!lift || (entry->kinds | entry->all_thread_kinds) != 0) {
        link = &entry->next;
        continue;
      }
      pnt_lift_emptied(program, entry, kDeleteProgramErrors);
      // link does not advance, since it already leads to the following entry.
      unlink_entry(table, link, &head);
    }
  }
  free_table_if_empty(program);
}

// Frees memory only; planted instructions are not lifted.
void pnt_free_table(prg_node* program) {
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr) return;
  for (pnt_entry* head : table->buckets) {
    while (head != nullptr) {
      pnt_entry* next = head->next;
      svc_free(head);
      head = next;
    }
  }
  svc_free(table);
  program->point_table = nullptr;
}

}  // namespace debugengine
