// The uses that keep a subcommand ID alive: the breakpoint records that
// carry it (set uses, state bit 0) and the operands of it that wait in a
// deferred list (deferred uses, state bit 1). The first use of a kind marks
// the ID, the last one released unmarks it.
#include <cstdint>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/points/breakpoints/point_errors.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// The link of the first entry whose ID is not below `id`.
template <typename Entry>
Entry** link_at(Entry** head, uint16_t id) {
  Entry** link = head;
  while (*link != nullptr && (*link)->id < id) link = &(*link)->next;
  return link;
}

}  // namespace

int subid_use(uint16_t id) {
  set_use** link = link_at(&ses_points().set_uses, id);
  if (*link == nullptr || (*link)->id != id) {
    auto* entry = static_cast<set_use*>(svc_alloc(sizeof(set_use), kKeptPool, 1, 0));
    if (entry == nullptr) return 0;
    *entry = {*link, id, 0};
    *link = entry;
    subid_mark(id, 0);
  }
  ++(*link)->count;
  return 1;
}

void subid_unuse(uint16_t id) {
  set_use** link = link_at(&ses_points().set_uses, id);
  set_use* entry = *link;
  if (entry == nullptr || entry->id != id || entry->count == 0) svc_abort(kNoSetUse);
  if (--entry->count != 0) return;
  *link = entry->next;
  svc_free(entry);
  subid_unmark(id, 0);
}

int subid_add(uint16_t id, uint16_t pinned) {
  deferred_use** link = link_at(&ses_points().deferred_uses, id);
  deferred_use* entry = *link;
  if (entry == nullptr || entry->id != id) {
    entry = static_cast<deferred_use*>(svc_alloc(sizeof(deferred_use), kKeptPool, 1, 0));
    if (entry == nullptr) return 0;
    *entry = {*link, id, static_cast<uint16_t>(pinned == 0 ? 1 : 0), static_cast<uint16_t>(pinned == 0 ? 0 : 1)};
    *link = entry;
    subid_mark(id, 1);
    return 1;
  }
  if (entry->pinned != 0) svc_abort(kPinnedTwice);
  if (pinned == 0) {
    ++entry->count;
  } else {
    entry->count = 0;
    entry->pinned = 1;
  }
  return 1;
}

void subid_release(uint16_t id) {
  deferred_use** link = link_at(&ses_points().deferred_uses, id);
  deferred_use* entry = *link;
  if (entry == nullptr || entry->id != id) svc_abort(kNoDeferredUse);
  if (entry->pinned != 0) return;
  if (entry->count == 0) svc_abort(kNoDeferredUse);
  if (--entry->count == 0) subid_unlink(link);
}

void subid_unlink(deferred_use** link) {
  if (link == nullptr || *link == nullptr) svc_abort(kNothingToUnlink);
  deferred_use* entry = *link;
  *link = entry->next;
  subid_unmark(entry->id, 1);
  svc_free(entry);
}

void subid_clear() {
  while (ses_points().deferred_uses != nullptr) subid_unlink(&ses_points().deferred_uses);
}

}  // namespace debugengine
