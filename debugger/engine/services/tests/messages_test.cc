/*
 * Queues messages inside `call` and examines the ERR it hands back, so that svc_add_message and
 * svc_make_err are tested together. Where a call ends early, the tests look at the status, the
 * error codes and the missing record instead.
 */
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

#include <cstring>
#include <string>

#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine::testing {
namespace {

using MessagesTest = EngineTest;
using ::testing::ElementsAre;

// Reads each insert up to its first zero, which suits single-byte texts and numbers.
std::vector<std::string> inserts_of(const ERR_ENTRY& entry) {
  std::vector<std::string> texts;
  for (int i = 0; i < entry.insert_count; ++i) texts.emplace_back(entry.inserts[i]);
  return texts;
}

TEST_F(MessagesTest, ConversionsMakeTheirInserts) {
  ERR* err = nullptr;
  ASSERT_EQ(call([] {
              svc_add_message(10, "%.*s%u", 3, "ABCDEF", 42u);
              svc_add_message(11, "%5u", 42u);
              svc_add_message(12, "%.5u", 42u);
              svc_add_message(13, "%d%u", -7, 4000000000u);
              svc_add_message(14, "%.4s%.*s", "ABCDEFG", 2, "XYZ");
              // A width of 0 still uses up its pointer argument, or -1 would not reach the second
              // conversion. 'x' is no known kind and is ignored, which leaves the signed default.
              svc_add_message(15, "%.0s%x", "ignored", -1);
            },
            &err),
            0);
  ASSERT_NE(err, nullptr);
  ASSERT_EQ(err->count, 6);
  EXPECT_EQ(err->zero, 0);
  EXPECT_THAT(inserts_of(err->entries[0]), ElementsAre("ABC", "42"));
  EXPECT_THAT(inserts_of(err->entries[1]), ElementsAre("   42"));
  EXPECT_THAT(inserts_of(err->entries[2]), ElementsAre("00042"));
  EXPECT_THAT(inserts_of(err->entries[3]), ElementsAre("-7", "4000000000"));
  EXPECT_THAT(inserts_of(err->entries[4]), ElementsAre("ABCD", "XY"));
  EXPECT_THAT(inserts_of(err->entries[5]), ElementsAre("", "-1"));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(err->entries[i].number, 10 + i);
  EXPECT_EQ(ses_services().messages, nullptr);
}

TEST_F(MessagesTest, ADoubleByteInsertTakesTwoBytesPerCharacterAndOneZero) {
  ERR* err = nullptr;
  ASSERT_EQ(call([] { svc_add_message(20, "%.1j", "\x82\xA0\x82\xA2"); }, &err), 0);
  ASSERT_EQ(err->entries[0].insert_count, 1);
  // The third byte compared is the terminator; the source goes on with a second character that
  // must not be copied.
  EXPECT_EQ(std::memcmp(err->entries[0].inserts[0], "\x82\xA0\0", 3), 0);
}

TEST_F(MessagesTest, ANullFormatGivesNoInsertsAndNothingQueuedGivesNoErr) {
  // Starts non-null, so a null afterwards shows that the call stored it.
  ERR* err = reinterpret_cast<ERR*>(1);
  ASSERT_EQ(call([] {}, &err), 0);
  EXPECT_EQ(err, nullptr);
  ASSERT_EQ(call([] { svc_add_message(30, nullptr); }, &err), 0);
  ASSERT_EQ(err->count, 1);
  EXPECT_EQ(err->entries[0].insert_count, 0);
  for (char* insert : err->entries[0].inserts) EXPECT_EQ(insert, nullptr);
}

TEST_F(MessagesTest, UpperCaseKindsAndAFifthInsertAreInternalErrors) {
  EXPECT_EQ(call([] { svc_add_message(1, "%S", "A"); }), -1);
  EXPECT_EQ(call([] { svc_add_message(1, "%u%u%u%u%u", 1u, 2u, 3u, 4u, 5u); }), -1);
  EXPECT_THAT(internal_errors(), ElementsAre(16400, 16400));
}

TEST_F(MessagesTest, AnExitLeavesNoErrAndAnItemWithoutMemoryEndsTheCallWithMinusThree) {
  ERR* err = nullptr;
  EXPECT_EQ(call([] {
              svc_add_message(40, nullptr);
              svc_alloc(0, kWorkPool, 0, 0);
            },
            &err),
            -1);
  EXPECT_EQ(err, nullptr);
  // The queue head is dropped before pool 2 is emptied, since the items live there. With no chunk
  // left in that pool, the next message has to ask the refusing source.
  ses_services().messages = nullptr;
  svc_free_work_pools();
  set_chunk_source([](size_t) -> void* { return nullptr; });
  EXPECT_EQ(call([] { svc_add_message(41, nullptr); }), -3);
}

}  // namespace
}  // namespace debugengine::testing
