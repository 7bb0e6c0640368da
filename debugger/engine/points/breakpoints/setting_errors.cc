// Setting errors waiting for the next stop, one list per category of
// points (11 breakpoints, 12 count points, 14 data traces, 15 data checks,
// 16 run until): a deferred operand that finds nothing when its program
// loads is reported with the stop, in the order the errors arose.
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

pending_error*& list_of(uint16_t category) {
  static constexpr uint16_t kCategories[kSettingErrorLists] = {11, 12, 14, 15, 16};
  for (int i = 0; i < kSettingErrorLists; ++i)
    if (kCategories[i] == category) return ses_points().setting_errors[i];
  svc_abort(kBadErrorCategory);
}

}  // namespace

void ler_add(uint16_t category, uint16_t id, ERR* err) {
  pending_error** link = &list_of(category);
  while (*link != nullptr) link = &(*link)->next;
  auto* entry = static_cast<pending_error*>(alloc_or_leave(sizeof(pending_error), kKeptPool, 0, 0));
  *entry = {nullptr, id, err};
  *link = entry;
}

LER* ler_take(uint16_t category) {
  pending_error*& list = list_of(category);
  uint32_t count = 0;
  for (const pending_error* e = list; e != nullptr; e = e->next) ++count;
  if (count == 0) return nullptr;
  auto* ler = static_cast<LER*>(svc_alloc(static_cast<uint32_t>(ler_size(count)), kCallerPool, 1, 0));
  ler->count = static_cast<uint16_t>(count);
  LER_ENTRY* out = ler->entries;
  while (list != nullptr) {
    pending_error* entry = list;
    *out++ = {entry->id, 0, entry->err};
    list = entry->next;
    svc_free(entry);
  }
  return ler;
}

}  // namespace debugengine
