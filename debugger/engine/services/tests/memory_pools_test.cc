/*
 * Checks the pools by allocating and freeing, directly or inside `call`, and then reading the
 * chunks back through pool_chunks. Layout cases use kSparePool, while the cases about call ends
 * and work scopes use the pools that are emptied wholesale. Errors are seen as the status `call`
 * returns together with the codes in internal_errors(). The expected sizes follow from the 16-byte
 * chunk head, the 8-byte block head and rounding up to 8.
 */
#include "debugger/engine/services/memory_pools.h"

#include <algorithm>
#include <array>
#include <vector>

#include "debugger/engine/services/cleanup_list.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine::testing {
namespace {

using PoolsTest = EngineTest;
using ::testing::ElementsAre;


TEST_F(PoolsTest, FreshChunksFollowTheBlockArithmetic) {
  // The first free size is the chunk less its head and the block. A request of 4048 takes 4056 and
  // leaves 4096 - 16 - 4056 = 24. One byte more takes 4064 and moves to an 8192 chunk, leaving
  // 8192 - 16 - 4064 = 4112.
  struct Case {
    uint32_t request, block, chunk;
    std::vector<uint32_t> free_after;
  } cases[] = {
      {1, 16, 4096, {4064}},
      {8, 16, 4096, {4064}},
      {9, 24, 4096, {4056}},
      {4048, 4056, 4096, {24}},
      {4049, 4064, 8192, {4112}},
      {4056, 4064, 8192, {4112}},
      {4057, 4072, 8192, {4104}},
      {8112, 8120, 8192, {56}},
      {8113, 8128, 12288, {4144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* block = svc_alloc(c.request, kSparePool, 1, 0x5A);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_EQ(pool_block_size(block), c.block);
    auto chunks = pool_chunks(kSparePool);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size, c.chunk);
    EXPECT_EQ(chunks[0].free_sizes, c.free_after);
    EXPECT_EQ(chunks[0].largest_free, c.free_after[0]);
    auto* bytes = static_cast<unsigned char*>(block);
    EXPECT_TRUE(std::all_of(bytes, bytes + c.request, [](unsigned char b) { return b == 0x5A; }));
    // Freeing the only block returns its chunk, so the next case starts with an empty pool and
    // sees a fresh chunk again.
    svc_free(block);
    EXPECT_TRUE(pool_chunks(kSparePool).empty());
  }
}

TEST_F(PoolsTest, RequestsUpTo4064BytesSearchTheChunksAndLargerOnesNever) {
  void* small = svc_alloc(16, kSparePool, 0, 0);  // leaves a free block of 4056
  void* fits = svc_alloc(4048, kSparePool, 0, 0);  // needs exactly 4056: taken whole
  EXPECT_EQ(pool_chunks(kSparePool).size(), 1u);
  EXPECT_TRUE(pool_chunks(kSparePool)[0].free_sizes.empty());
  EXPECT_EQ(pool_chunks(kSparePool)[0].largest_free, 0u);

  void* searched = svc_alloc(4049, kSparePool, 0, 0);  // new 8192 chunk, rest 4112
  // 4056 + 8 = 4064 is the largest block still searched for; it is cut from the 4112 and leaves
  // 48.
  void* also_searched = svc_alloc(4056, kSparePool, 0, 0);  // fits that rest
  EXPECT_EQ(pool_chunks(kSparePool).size(), 2u);
  void* never_searched = svc_alloc(4057, kSparePool, 0, 0);  // the rest (48) is too small anyway
  // The chunk made just before has 4104 bytes free, enough for the 4072 needed here. A fourth
  // chunk therefore shows that the search was skipped, not that it failed.
  void* again = svc_alloc(4057, kSparePool, 0, 0);
  ASSERT_EQ(pool_chunks(kSparePool).size(), 4u);
  EXPECT_THAT(pool_chunks(kSparePool)[0].free_sizes, ElementsAre(4104));
  EXPECT_THAT(pool_chunks(kSparePool)[1].free_sizes, ElementsAre(4104));
  for (void* block : {small, fits, searched, also_searched, never_searched, again}) svc_free(block);
  EXPECT_TRUE(pool_chunks(kSparePool).empty());
}

TEST_F(PoolsTest, AFreeBlockEightBytesLargerIsHandedOutWholeAndComesBackWhole) {
  void* big = svc_alloc(4048, kSparePool, 0, 0);  // leaves 24
  // Cutting 16 from the 24 free bytes would leave 8, less than the smallest block of 16, so all 24
  // are handed out. The size word must say 24, or the free would give back too little.
  void* small = svc_alloc(8, kSparePool, 0, 0);   // needs 16
  EXPECT_EQ(pool_block_size(small), 24u);
  EXPECT_TRUE(pool_chunks(kSparePool)[0].free_sizes.empty());
  svc_free(small);
  EXPECT_THAT(pool_chunks(kSparePool)[0].free_sizes, ElementsAre(24));
  svc_free(big);
  EXPECT_TRUE(pool_chunks(kSparePool).empty());
}

TEST_F(PoolsTest, TheChunkGoesBackAtTheLastFreeInAnyOrder) {
  // Must start sorted: next_permutation then goes through all 24 orders before it returns false.
  std::array<int, 4> order = {0, 1, 2, 3};
  do {
    std::vector<void*> blocks;
    for (uint32_t size : {100, 200, 300, 400}) blocks.push_back(svc_alloc(size, kSparePool, 0, 0));
    ASSERT_EQ(pool_chunks(kSparePool).size(), 1u);
    // Frees all but the last block of the order; that one alone must keep the chunk in the pool.
    for (size_t i = 0; i + 1 < order.size(); ++i) svc_free(blocks[order[i]]);
    auto chunks = pool_chunks(kSparePool);
    ASSERT_EQ(chunks.size(), 1u);
    // Neighbouring free blocks are merged: never more free blocks than the
    // gaps around the one block still in use.
    EXPECT_LE(chunks[0].free_sizes.size(), 2u);
    svc_free(blocks[order.back()]);
    EXPECT_TRUE(pool_chunks(kSparePool).empty());
  } while (std::next_permutation(order.begin(), order.end()));
}

// Handed to each misuse as an argument, because lambdas held as plain function pointers cannot
// capture.
struct Blocks {
  void* shared;    // its chunk holds another block in use
  void* alone;     // the only block of its chunk
  void* foreign;   // a block of the system's own: the 8 bytes before it are outside it
};

TEST_F(PoolsTest, MisusesAreInternalErrors) {
  std::vector<char> foreign(16);
  Blocks blocks{svc_alloc(32, kSparePool, 0, 0), svc_alloc(32, kWorkPool, 0, 0), foreign.data()};
  // Keeps the chunk of `shared` in the pool after its first free. The second free then finds the
  // chunk and fails on the block's missing "ARA", whereas `alone` fails because its address is in
  // no chunk.
  svc_alloc(32, kSparePool, 0, 0);
  struct Case {
    const char* what;
    void (*misuse)(const Blocks&);
    uint16_t code;
  } cases[] = {
      {"size 0", [](const Blocks&) { svc_alloc(0, kWorkPool, 0, 0); }, 16100},
      {"size too large", [](const Blocks&) { svc_alloc(kLargestRequest + 1, kWorkPool, 0, 0); }, 16101},
      {"pool 6", [](const Blocks&) { svc_alloc(8, 6, 0, 0); }, 16102},
      {"null", [](const Blocks&) { svc_free(nullptr); }, 16110},
      {"second free", [](const Blocks& b) { svc_free(b.shared); svc_free(b.shared); }, 16111},
      {"free after the chunk went back", [](const Blocks& b) { svc_free(b.alone); svc_free(b.alone); }, 16111},
      {"foreign address", [](const Blocks& b) { svc_free(b.foreign); }, 16111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case expects exactly one code, so those of the case before must go first.
    front_end::messages.clear();
    EXPECT_EQ(call([&] { c.misuse(blocks); }), -1);
    EXPECT_THAT(internal_errors(), ElementsAre(c.code));
  }
}

TEST_F(PoolsTest, ACorruptedHeadIsRefusedBeforeTheFreeListIsTouched) {
  auto* block = static_cast<unsigned char*>(svc_alloc(32, kSparePool, 0, 0));
  // The head is the 8 bytes before the address: "ARA" from -8, the pool byte at -5, the size word
  // from -4.
  block[-5] = 7;  // pool byte
  EXPECT_EQ(call([&] { svc_free(block); }), -1);
  block[-5] = 3;  // a pool that does not hold the chunk
  EXPECT_EQ(call([&] { svc_free(block); }), -1);
  // The right pool is put back so that only the size word is wrong in the last free.
  block[-5] = kSparePool;
  block[-4] = 0xFF;  // a size running past the chunk
  EXPECT_EQ(call([&] { svc_free(block); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(16113, 16112, 16111));
}

TEST_F(PoolsTest, ACallerAllocatorWithoutMemoryEndsTheCallWithMinusTwoAndNoMessage) {
  front_end::refuses = true;
  ERR* err = nullptr;
  // No ERR can be expected here: svc_make_err would need memory from the same allocator that
  // refuses.
  EXPECT_EQ(call([] { svc_alloc(10, kCallerPool, 0, 0); }, &err), -2);
  EXPECT_EQ(err, nullptr);
  EXPECT_TRUE(front_end::messages.empty());
  EXPECT_EQ(ses_services().messages, nullptr);
}

TEST_F(PoolsTest, ASystemWithoutMemoryGivesNullOrEndsTheCallWithMinusThree) {
  set_chunk_source([](size_t) -> void* { return nullptr; });
  // Called outside `call`: svc_alloc reports the shortage by null, and only alloc_or_leave turns
  // it into an exit.
  EXPECT_EQ(svc_alloc(10, kSparePool, 0, 0), nullptr);
  EXPECT_EQ(call([] { alloc_or_leave(10, kSparePool, 0, 0); }), -3);
}

TEST_F(PoolsTest, TheFrameFreesTheWorkPoolsHoweverTheCallEnds) {
  EXPECT_EQ(call([] {
              for (uint16_t pool : {0, 1, 2, 3}) svc_alloc(10, pool, 0, 0);
            }),
            0);
  for (uint16_t pool : {0, 2}) EXPECT_TRUE(pool_chunks(pool).empty()) << pool;
  for (uint16_t pool : {1, 3}) EXPECT_EQ(pool_chunks(pool).size(), 1u) << pool;

  // The first block gives pool 0 a chunk, then the size of 0 ends the call with -1; the chunk must
  // be gone all the same.
  EXPECT_EQ(call([] {
              svc_alloc(10, kWorkPool, 0, 0);
              svc_alloc(0, kWorkPool, 0, 0);
            }),
            -1);
  EXPECT_TRUE(pool_chunks(0).empty());
  EXPECT_EQ(ses_services().messages, nullptr);
}

// A work scope's own blocks go when it ends; the work blocks of before
// stay, and those freed meanwhile (the last of a chunk too) go back.
TEST_F(PoolsTest, AWorkScopeGivesBackWhatItTookAndKeepsWhatCameBefore) {
  // The fill is a pattern to compare at the end, showing that neither scope wrote over a block
  // taken before it.
  auto* kept = static_cast<unsigned char*>(svc_alloc(40, kWorkPool, 1, 0x11));
  void* alone = svc_alloc(5000, kWorkPool, 0, 0);   // the only block of its chunk
  void* shared = svc_alloc(100, kWorkPool, 0, 0);   // beside `kept`
  ASSERT_EQ(pool_chunks(0).size(), 2u);
  {
    work_memory_scope outer;
    // The scope has set the earlier chunks aside, so pool 0 looks empty although three blocks are
    // still in use.
    EXPECT_TRUE(pool_chunks(0).empty());
    svc_alloc(100, kWorkPool, 0, 0);
    svc_free(alone);
    {
      work_memory_scope inner;
      svc_alloc(4000, kWorkPool, 0, 0);
      // `shared` was taken before both scopes, so this free has to look beyond the inner scope's
      // chunks and the outer's, into those the outer one set aside.
      svc_free(shared);
      EXPECT_EQ(pool_chunks(0).size(), 1u);
    }
    // The 4000-byte block was never freed; the end of the inner scope gave its chunk back.
    EXPECT_EQ(pool_chunks(0).size(), 1u);  // the outer scope's own chunk
    EXPECT_EQ(ses_services().work_scopes, &outer);
  }
  EXPECT_EQ(ses_services().work_scopes, nullptr);
  const auto chunks = pool_chunks(0);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].free_sizes.size(), 1u);  // `shared` merged with the rest
  EXPECT_TRUE(std::all_of(kept, kept + 40, [](unsigned char b) { return b == 0x11; }));
  svc_free(kept);
  EXPECT_TRUE(pool_chunks(0).empty());
  EXPECT_THAT(internal_errors(), ::testing::IsEmpty());
}

TEST_F(PoolsTest, ACallLeftInsideAWorkScopeGivesPoolZeroBackWhole) {
  EXPECT_EQ(call([] {
              svc_alloc(10, kWorkPool, 0, 0);
              work_memory_scope work;
              svc_alloc(10, kWorkPool, 0, 0);
              // Gives pool 2 a chunk that the exit must free too. It has to come before the chunk
              // source is cut off.
              alloc_or_leave(0x10000, kCallPool, 0, 0);
              set_chunk_source([](size_t) -> void* { return nullptr; });
              // 5000 bytes are above the searched sizes, so a new chunk is needed whatever is
              // free. The source refuses it and the call leaves with `work` still open, which the
              // unwinding must close.
              alloc_or_leave(5000, kWorkPool, 0, 0);
            }),
            -3);
  set_chunk_source(nullptr);
  EXPECT_EQ(ses_services().work_scopes, nullptr);
  for (uint16_t pool : {0, 2}) EXPECT_TRUE(pool_chunks(pool).empty()) << pool;
}

TEST_F(PoolsTest, CleanUpProceduresRunNewestFirstAtSessionEnd) {
  // Static so that the clean-up lambdas can reach it without a capture; it outlives the test,
  // hence the clear.
  static std::vector<int> ran;
  ran.clear();
  ses_add_cleanup([] { ran.push_back(1); });
  ses_add_cleanup([] { ran.push_back(2); });
  ses_free_block_list();
  EXPECT_THAT(ran, ElementsAre(2, 1));
  EXPECT_EQ(ses_services().cleanup, nullptr);
  EXPECT_TRUE(pool_chunks(3).empty());

  set_chunk_source([](size_t) -> void* { return nullptr; });
  // A clean-up node without memory is internal error 9999 with status -1, not the -3 of
  // alloc_or_leave.
  EXPECT_EQ(call([] { ses_add_cleanup(svc_noop); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(9999));
}

}  // namespace
}  // namespace debugengine::testing
