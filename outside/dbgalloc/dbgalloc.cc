// The live blocks are kept in a map to the thread that allocated them,
// under one lock: two debuggees may be driven from two threads of one
// process at once. The clean-up releases the calling thread's blocks alone,
// so one session's end never frees what another session still uses.
#include "outside/dbgalloc/dbgalloc.h"

#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

struct Ledger {
  std::mutex lock;
  std::unordered_map<void*, std::thread::id> live;
  dbgalloc_counts counts{};
  int32_t allowed = -1;
};

Ledger& ledger() {
  static Ledger* kept = new Ledger;  // never destroyed: freed blocks may arrive at exit
  return *kept;
}

}  // namespace

extern "C" {

void* dbgalloc_allocate(uint32_t size, const char*) {
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  if (l.allowed == 0) return nullptr;
  if (l.allowed > 0) --l.allowed;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  try {
    l.live.emplace(block, std::this_thread::get_id());
  } catch (...) {
    std::free(block);
    return nullptr;
  }
  l.counts.live_blocks = static_cast<uint32_t>(l.live.size());
  return block;
}

void dbgalloc_free(void* block) {
  if (block == nullptr) return;
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  if (l.live.erase(block) == 0) {
    ++l.counts.bad_frees;
    return;
  }
  std::free(block);
  l.counts.live_blocks = static_cast<uint32_t>(l.live.size());
}

void dbgalloc_clean_up() {
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  const std::thread::id own = std::this_thread::get_id();
  for (auto block = l.live.begin(); block != l.live.end();) {
    if (block->second != own) {
      ++block;
      continue;
    }
    std::free(block->first);
    ++l.counts.released_by_clean_up;
    block = l.live.erase(block);
  }
  l.counts.live_blocks = static_cast<uint32_t>(l.live.size());
}

dbgalloc_counts dbgalloc_counters() {
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  return l.counts;
}

void dbgalloc_reset_counters() {
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  l.counts.bad_frees = 0;
  l.counts.released_by_clean_up = 0;
}

void dbgalloc_fail_after(int32_t allowed) {
  Ledger& l = ledger();
  std::lock_guard guard(l.lock);
  l.allowed = allowed;
}
}
