// One engine call's memory: many records of 8 to 200 bytes in pools 0 and
// 2, a few of them freed singly, the rest released with the work pools at
// the end of the call. The same pattern through malloc and free (every
// block freed at the end of the call) is the reference; the goal is a time
// ratio (pools / malloc) of at most 0.8.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/session_blocks.h"

namespace {

using namespace debugengine;

constexpr int kCalls = 20000;
constexpr int kRounds = 5;
constexpr int kBlocksPerCall = 300;
constexpr int kFreedSingly = 1;  // one block in kFreedEvery
constexpr int kFreedEvery = 10;

struct request {
  uint32_t size;
  uint16_t pool;
  bool freed_singly;
};

std::vector<request> pattern() {
  std::mt19937 random(116);
  std::uniform_int_distribution<uint32_t> size(8, 200);
  std::vector<request> requests;
  for (int i = 0; i < kBlocksPerCall; ++i)
    requests.push_back({size(random), static_cast<uint16_t>(i % 3 == 0 ? 2 : 0), i % kFreedEvery < kFreedSingly});
  return requests;
}

template <typename Call>
double seconds(Call&& call) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCalls; ++i) call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  std::vector<request> requests = pattern();
  std::vector<void*> blocks(requests.size());
  const owned_session_block session(ses_make_block());
  ses_enter(session.get());
  unsigned long sink = 0;

  auto through_pools = [&] {
    for (size_t i = 0; i < requests.size(); ++i) {
      blocks[i] = svc_alloc(requests[i].size, requests[i].pool, 0, 0);
      static_cast<char*>(blocks[i])[0] = 1;
    }
    for (size_t i = 0; i < requests.size(); ++i)
      if (requests[i].freed_singly) svc_free(blocks[i]);
    sink += reinterpret_cast<uintptr_t>(blocks[0]);
    svc_free_work_pools();
  };
  auto through_malloc = [&] {
    for (size_t i = 0; i < requests.size(); ++i) {
      blocks[i] = std::malloc(requests[i].size);
      static_cast<char*>(blocks[i])[0] = 1;
    }
    for (size_t i = 0; i < requests.size(); ++i)
      if (requests[i].freed_singly) std::free(blocks[i]);
    sink += reinterpret_cast<uintptr_t>(blocks[0]);
    for (size_t i = 0; i < requests.size(); ++i)
      if (!requests[i].freed_singly) std::free(blocks[i]);
  };
  // Rounds in turn, the best of each: the machine's other load falls on both.
  double pools = 1e9, system = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    pools = std::min(pools, seconds(through_pools));
    system = std::min(system, seconds(through_malloc));
  }
  std::printf("%d calls of %d blocks: pools %.3f s, malloc %.3f s, ratio %.2f (goal <= 0.80) [%lu]\n", kCalls,
              kBlocksPerCall, pools, system, pools / system, sink % 7);
  return 0;
}
