// The upper-limit list: a chain of entries keyed by 6 bytes, 16 made at
// the open and one more each time a key finds no free entry; a new page
// cuts the chain back to 16.
#include <cstring>

#include "forms/engine/layout/field_limits_calls.h"

namespace formengine {
namespace {

// The allocator fills `entry` through the list, whose end is marked by the null item. The handle
// is kept inside the entry because ExZqMemSpdel releases by handle, not by address. Zeroing also
// leaves `next` null, so a new entry can end the chain as it is.
UlmtEntry* make_entry(uint32_t* error) {
  UlmtEntry* entry = nullptr;
  printplatform::ZqSpgetList list[] = {{&entry, sizeof(UlmtEntry)}, {nullptr, printplatform::kSpgetListEnd}};
  const MemHandle handle = ExZqMemSpget(list, error);
  if (handle == nullptr) return nullptr;
  std::memset(entry, 0, sizeof *entry);
  entry->handle = handle;
  return entry;
}

// Follows `index` links from the first entry, so index 0 is the first itself; null when the chain
// is shorter than that.
UlmtEntry* entry_at(const UpperLimits& limits, uint32_t index) {
  UlmtEntry* entry = limits.first;
  for (uint32_t i = 0; i < index && entry != nullptr; ++i) entry = entry->next;
  return entry;
}

}  // namespace

// Frees an existing chain before building a new one, so a repeated open leaks nothing. If an
// allocation fails midway, the entries made so far are released as well and the list is left
// empty.
int32_t zqccm404_UlmtInit(ZqErrCtx* ctx, Ditbl* ditbl) {
  UpperLimits& limits = ditbl->field_limits.limits;
  zqccm405_UlmtFree(ditbl);
  UlmtEntry** tail = &limits.first;
  for (uint32_t i = 0; i < kUpperLimitEntries; ++i) {
    uint32_t error = 0;
    UlmtEntry* entry = make_entry(&error);
    if (entry == nullptr) {
      zqccm405_UlmtFree(ditbl);
      set_error(ctx, result_code("21", 0x001B), "ExZqMemSpget", error);
      layout_trace(ctx, __LINE__, "zqccm404_UlmtInit", "ExZqMemSpget", error);
      return -1;
    }
    *tail = entry;
    tail = &entry->next;
    ++limits.made;
  }
  return 0;
}

// Entries in use form the front part of the chain: with in_use 3 and made 16, three keys are
// compared and a new key takes the entry at index 3. Entries behind them may still hold old keys,
// which is why the search stops at in_use. With `create` false, a null result means not found and
// sets no error.
UlmtEntry* zqccm406_UlmtGetInfo(ZqErrCtx* ctx, Ditbl* ditbl, const uint8_t key[kUpperLimitKey], bool create) {
  UpperLimits& limits = ditbl->field_limits.limits;
  UlmtEntry* entry = limits.first;
  for (uint32_t i = 0; i < limits.in_use && entry != nullptr; ++i, entry = entry->next)
    if (std::memcmp(entry->key, key, kUpperLimitKey) == 0) return entry;
  if (!create) return nullptr;
  entry = limits.in_use < limits.made ? entry_at(limits, limits.in_use) : nullptr;
  if (entry == nullptr) {
    uint32_t error = 0;
    entry = make_entry(&error);
    if (entry == nullptr) {
      set_error(ctx, result_code("21", 0x0092), "ExZqMemSpget", error);
      layout_trace(ctx, __LINE__, "zqccm406_UlmtGetInfo", "ExZqMemSpget", error);
      return nullptr;
    }
    // Reached when in_use has caught up with made. The new entry goes to the end of the chain, so
    // at 16 of 16 it becomes index 16 and the used entries stay contiguous.
    UlmtEntry** tail = &limits.first;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
    ++limits.made;
  }
  std::memcpy(entry->key, key, kUpperLimitKey);
  // A reused entry may still carry the values of an earlier page.
  entry->values[0] = entry->values[1] = 0;
  ++limits.in_use;
  return entry;
}

// Null is accepted, so the result of a lookup can be passed on unchecked.
void zqccm407_UlmtSetInfo(UlmtEntry* entry, uint32_t first, uint32_t second) {
  if (entry == nullptr) return;
  entry->values[0] = first;
  entry->values[1] = second;
}

// Changes the entries in use at the time of the call; a key added later starts from 0, 0.
void zqccm408_UlmtSetAll(Ditbl* ditbl, uint32_t first, uint32_t second) {
  const UpperLimits& limits = ditbl->field_limits.limits;
  UlmtEntry* entry = limits.first;
  for (uint32_t i = 0; i < limits.in_use && entry != nullptr; ++i, entry = entry->next)
    zqccm407_UlmtSetInfo(entry, first, second);
}

// With 20 entries made, the four behind index 15 are freed and made returns to 16. Pointers to
// those entries, handed out earlier by the lookup, are invalid afterwards. With fewer than 16 in
// the chain nothing is freed.
void zqccm409_UlmtCut(Ditbl* ditbl) {
  UpperLimits& limits = ditbl->field_limits.limits;
  UlmtEntry* last = entry_at(limits, kUpperLimitEntries - 1);
  if (last != nullptr) {
    for (UlmtEntry* entry = last->next; entry != nullptr;) {
      UlmtEntry* next = entry->next;
      ExZqMemSpdel(entry->handle);
      entry = next;
    }
    last->next = nullptr;
    limits.made = kUpperLimitEntries;
  }
  // The keys of a page do not carry over to the next.
  limits.in_use = 0;
}

void zqccm405_UlmtFree(Ditbl* ditbl) {
  UpperLimits& limits = ditbl->field_limits.limits;
  for (UlmtEntry* entry = limits.first; entry != nullptr;) {
    // The link lies in the memory about to be released, so it is read first.
    UlmtEntry* next = entry->next;
    ExZqMemSpdel(entry->handle);
    entry = next;
  }
  // Clearing first and both counts makes a second call harmless and lets the open start afresh.
  limits = UpperLimits{};
}

}  // namespace formengine
