/*
 * Builds the caller's list of one thread or of the whole table. thr_list_build counts first,
 * gathers the IDs in ascending order through sorted_insert, allocates one block for the count and
 * lets thr_fill_info write each entry. Answers that contradict the thread table end in svc_abort;
 * work memory running out while the IDs are gathered comes back as 0.
 */
#include "debugger/engine/entries/commands/thread_list.h"

#include <algorithm>
#include <new>
#include <vector>

#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kVisitMiscounted = 14002;
constexpr uint16_t kNeitherLiveNorEnded = 14003;
constexpr uint16_t kThreadVanished = 14004;
constexpr uint16_t kCurrentThread = 0x1000;

// Inserts each visited ID into an ascending chain; an equal ID goes after
// those already there.
int sorted_insert(uint32_t thread, void* data) {
  auto& ids = *static_cast<std::vector<uint32_t>*>(data);
  try {
    // With 3 and 7 present, 5 goes in before the 7.
    ids.insert(std::upper_bound(ids.begin(), ids.end(), thread), thread);
  } catch (const std::bad_alloc&) {
    return 100;
  }
  return 1;
}

}  // namespace

void thr_fill_info(thread_info* info, uint32_t thread) {
  thr_fill_rpo(&info->rpo, thread, kCallerPool, 0);
  const uint16_t attributes = thr_attributes(thread);
  if ((attributes & (kThreadLive | kThreadEnded)) == 0 && (attributes & kThreadStopped) != 0)
    svc_abort(kNeitherLiveNorEnded);
  int32_t priority = 0;
  if (thr_state_id(thread, &info->sys_thread_id) == 0 || thr_suspend_count(thread, &info->suspend_count) == 0 ||
      thr_state_pair(thread, &info->thread_words[0], &info->thread_words[1]) == 0 ||
      thr_state_value(thread, &priority) == 0)
    svc_abort(kThreadVanished);
  info->priority = priority;
  info->effect = (attributes & kThreadHold) != 0 ? 1 : 0;
  // Live wins when both bits are set; 0 is left for a thread with neither bit.
  info->state = (attributes & kThreadLive) != 0 ? 1 : (attributes & kThreadEnded) != 0 ? 2 : 0;
  info->current = (attributes & kCurrentThread) != 0 ? 1 : 0;
}

int thr_list_build(uint32_t thread, thread_info_list** list) {
  *list = nullptr;
  const uint32_t count =
      thread != 0 ? ((thr_attributes(thread) & (kThreadLive | kThreadEnded)) != 0 ? 1 : 0) : thr_count(0);
  if (count == 0) return 1;
  std::vector<uint32_t> ids;
  if (thread != 0) {
    ids.push_back(thread);
  } else {
    const int visited = thr_visit(0, sorted_insert, &ids);
    if (visited < 0) return 0;
    // The loop below reads count IDs, so a visit that found fewer would make it read past the end
    // of ids.
    if (static_cast<uint32_t>(visited) != count) svc_abort(kVisitMiscounted);
  }
  auto* built =
      static_cast<thread_info_list*>(svc_alloc(static_cast<uint32_t>(thread_info_list_size(count)), kCallerPool, 1, 0));
  built->count = count;
  // The caller's pointer is set only after the loop, so it stays null if filling an entry aborts.
  for (uint32_t i = 0; i < count; ++i) thr_fill_info(&built->threads[i], ids[i]);
  *list = built;
  return 1;
}

}  // namespace debugengine
