#include "debugger/target/threads/thread_list.h"

#include "debugger/target/common/target_memory.h"

namespace dbgtarget {

namespace {

uint32_t after(uint32_t number) { return number == UINT32_MAX ? 1 : number + 1; }

}  // namespace

thrdinf* tgt_find_thread(const dbginf* info, uint32_t number, int32_t kind) {
  if (info == nullptr || (kind != kByNumber && kind != kBySystemId)) return nullptr;
  for (thrdinf* entry = info->threads; entry != nullptr; entry = entry->next)
    if ((kind == kByNumber ? entry->dwDBGThreadId : entry->dwSysThreadId) == number) return entry;
  return nullptr;
}

uint32_t tgt_dbg_id_of(const dbginf* info, uint32_t system_id) {
  const thrdinf* entry = tgt_find_thread(info, system_id, kBySystemId);
  return entry == nullptr ? 0 : entry->dwDBGThreadId;
}

uint32_t tgt_new_thread_id(dbginf* info) {
  tgtstate* state = info->state;
  const uint32_t first = after(state->last_thread_number);
  uint32_t candidate = first;
  // Numbers keep rising after threads end; a freed one comes back only
  // after the wrap.
  while (tgt_find_thread(info, candidate, kByNumber) != nullptr) {
    candidate = after(candidate);
    if (candidate == first) return 0;
  }
  state->last_thread_number = candidate;
  return candidate;
}

thrdinf* tgt_new_thread(dbginf* info, uint32_t system_id) {
  uint32_t number = tgt_new_thread_id(info);
  if (number == 0) return nullptr;
  auto* entry = allocate_record<thrdinf>();
  if (entry == nullptr) return nullptr;
  entry->dwSysThreadId = system_id;
  entry->handle = system_id;
  entry->dwDBGThreadId = number;
  return entry;
}

void tgt_insert_thread(dbginf* info, thrdinf* entry) {
  thrdinf** link = &info->threads;
  while (*link != nullptr && (*link)->dwDBGThreadId <= entry->dwDBGThreadId) link = &(*link)->next;
  entry->next = *link;
  *link = entry;
}

int32_t tgt_remove_thread(dbginf* info, uint32_t number) {
  for (thrdinf** link = &info->threads; *link != nullptr; link = &(*link)->next) {
    if ((*link)->dwDBGThreadId != number) continue;
    thrdinf* entry = *link;
    *link = entry->next;
    release(entry);
    return 0;
  }
  return -1;
}

void tgt_free_threads(dbginf* info) {
  while (thrdinf* entry = info->threads) {
    info->threads = entry->next;
    release(entry);
  }
}

bool tgt_is_ended_number(const tgtstate* state, uint32_t number) {
  return number != 0 && (number == state->pending_removal || number == state->held_back_end);
}

int32_t tgt_suspend_thread(thrdinf* entry) {
  if (entry == nullptr || entry->handle == 0 || entry->suspend_count >= kMostSuspensions) return -1;
  return static_cast<int32_t>(entry->suspend_count++);
}

int32_t tgt_resume_thread(thrdinf* entry) {
  if (entry == nullptr || entry->handle == 0) return -1;
  uint32_t previous = entry->suspend_count;
  if (previous > 0) --entry->suspend_count;
  return static_cast<int32_t>(previous);
}

void tgt_suspend_others(dbginf* info, uint32_t spared) {
  for (thrdinf* entry = info->threads; entry != nullptr; entry = entry->next) {
    if (tgt_is_ended_number(info->state, entry->dwDBGThreadId) || entry->suspended_by_debugger) continue;
    if (spared != 0 && entry->dwSysThreadId == spared) continue;
    if (tgt_suspend_thread(entry) >= 0) entry->suspended_by_debugger = 1;
  }
}

void tgt_suspend_all(dbginf* info) { tgt_suspend_others(info, 0); }

void tgt_resume_marked(dbginf* info) {
  for (thrdinf* entry = info->threads; entry != nullptr; entry = entry->next) {
    if (!entry->suspended_by_debugger) continue;
    entry->suspended_by_debugger = 0;
    if (!tgt_is_ended_number(info->state, entry->dwDBGThreadId)) tgt_resume_thread(entry);
  }
}

}  // namespace dbgtarget
