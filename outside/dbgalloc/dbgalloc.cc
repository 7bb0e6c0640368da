// The live blocks are kept in a set (allocated from the heap like the
// blocks themselves); all calls come from the one thread that drives the
// debuggee, so no lock guards it.
#include "outside/dbgalloc/dbgalloc.h"

#include <cstdlib>
#include <unordered_set>

namespace {

struct Ledger {
  std::unordered_set<void*> live;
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
  if (l.allowed == 0) return nullptr;
  if (l.allowed > 0) --l.allowed;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  l.live.insert(block);
  l.counts.live_blocks = static_cast<uint32_t>(l.live.size());
  return block;
}

void dbgalloc_free(void* block) {
  if (block == nullptr) return;
  Ledger& l = ledger();
  if (l.live.erase(block) == 0) {
    ++l.counts.bad_frees;
    return;
  }
  std::free(block);
  l.counts.live_blocks = static_cast<uint32_t>(l.live.size());
}

void dbgalloc_clean_up() {
  Ledger& l = ledger();
  for (void* block : l.live) std::free(block);
  l.counts.released_by_clean_up += static_cast<uint32_t>(l.live.size());
  l.live.clear();
  l.counts.live_blocks = 0;
}

dbgalloc_counts dbgalloc_counters() { return ledger().counts; }

void dbgalloc_reset_counters() {
  Ledger& l = ledger();
  l.counts.bad_frees = 0;
  l.counts.released_by_clean_up = 0;
}

void dbgalloc_fail_after(int32_t allowed) { ledger().allowed = allowed; }
}
