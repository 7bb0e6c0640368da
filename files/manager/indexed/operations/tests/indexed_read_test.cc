// READ by key, next and previous, and START, through the file manager's
// requests.
#include "files/manager/indexed/tests/indexed_requests_support.h"

namespace filekeeper::indexed {
namespace {

class IndexedReadTest : public IndexedRequestsTest {
 protected:
  // Primes 10, 20, ..., 100 written in a scrambled order; groups "AAAA" for
  // the multiples of 30, "BBBB" for the others.
  uint32_t filled() {
    uint32_t file = open_ok();
    for (int i : {7, 2, 9, 4, 1, 10, 5, 3, 8, 6}) {
      EXPECT_EQ(write(file, make_record(i * 10, i % 3 == 0 ? "AAAA" : "BBBB")).result, kFmOk);
    }
    return file;
  }
  static std::string key(int prime) { return make_record(prime, "").substr(0, 8); }
};

// The same requests on a file other processes may share and on an
// exclusive OPEN, where the file manager takes no locks and a READ by key
// copies its leaf only when a READ next or previous needs it; and each with
// READ by key, next and previous sent by the short paths instead of as
// messages.
struct ReadMode {
  bool exclusive;
  bool short_reads;
};
class IndexedReadSharingTest : public IndexedReadTest, public ::testing::WithParamInterface<ReadMode> {
 protected:
  void SetUp() override {
    IndexedReadTest::SetUp();
    if (GetParam().exclusive) extra_open_flags_ = kFlagExclusive;
    short_reads_ = GetParam().short_reads;
  }
};
INSTANTIATE_TEST_SUITE_P(Sharing, IndexedReadSharingTest,
                         ::testing::Values(ReadMode{false, false}, ReadMode{true, false}, ReadMode{false, true},
                                           ReadMode{true, true}),
                         [](const ::testing::TestParamInfo<ReadMode>& info) {
                           std::string name = info.param.exclusive ? "Exclusive" : "Shared";
                           return info.param.short_reads ? name + "ShortReads" : name;
                         });

TEST_P(IndexedReadSharingTest, ReadNextAndPreviousWalkTheKeyAndItsEnds) {
  uint32_t file = filled();
  ASSERT_EQ(close(client_, file), kFmOk);
  file = open_ok();
  std::string record;
  // Right after OPEN: READ previous is at the end, and leaves no position.
  EXPECT_EQ(read_step(file, record, true).result, kEndOfFile);
  EXPECT_EQ(read_step(file, record).result, kNoValidPosition);
  ASSERT_EQ(close(client_, file), kFmOk);
  file = open_ok();
  FmResultCode ended = 0;
  std::vector<std::string> forward = primes(walk(file, false, &ended));
  EXPECT_EQ(ended, kEndOfFile);
  ASSERT_EQ(forward.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(forward[i], key((i + 1) * 10));
  // Past the end only READ previous goes on: it returns the last record.
  ASSERT_EQ(read_step(file, record, true).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(100));
  std::vector<std::string> backward = primes(walk(file, true, &ended));
  EXPECT_EQ(ended, kEndOfFile);
  ASSERT_EQ(backward.size(), 9u);
  EXPECT_EQ(backward.front(), key(90));
  EXPECT_EQ(backward.back(), key(10));
  // Before the beginning only READ next goes on, from the first record.
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(10));
  EXPECT_EQ(read_step(file, record, true).result, kEndOfFile);
  EXPECT_EQ(read_step(file, record, true).result, kNoValidPosition);
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_P(IndexedReadSharingTest, ReadByKeyThenNext) {
  uint32_t file = filled();
  std::string record = key(40);
  Reply reply = read_key(file, record);
  ASSERT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.length, 40u);
  EXPECT_EQ(record, make_record(40, "BBBB"));
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(50));
  ASSERT_EQ(read_step(file, record, true).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(40));
  record = key(45);
  EXPECT_EQ(read_key(file, record).result, kRecordNotFound);
  EXPECT_EQ(read_step(file, record).result, kNoValidPosition);
  // A key description that does not cover the whole key is refused.
  record = key(40);
  EXPECT_EQ(read_key(file, record, key_description(0, 0, 4)).result, kFmBadParameter);
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_P(IndexedReadSharingTest, ReadNextAfterReadByKeySeesTheChangesMadeSince) {
  uint32_t file = filled();
  std::string record = key(40);
  ASSERT_EQ(read_key(file, record).result, kFmOk);
  ASSERT_EQ(write(file, make_record(45, "CCCC")).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(45));
  record = key(70);
  ASSERT_EQ(read_key(file, record).result, kFmOk);
  ASSERT_EQ(erase(file, make_record(80, "")).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(90));
  record = key(90);
  ASSERT_EQ(read_key(file, record).result, kFmOk);
  ASSERT_EQ(read_step(file, record, true).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(70));
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_P(IndexedReadSharingTest, ReadNextAndPreviousFromEveryRecordReadByKey) {
  // Enough records for many leaves: the neighbours of the first and last
  // entry of a leaf lie in the next leaf.
  IndexedFile small_blocks;
  small_blocks.block_bytes = 512;
  uint32_t file = open_ok(small_blocks);
  constexpr int kCount = 600;
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(write(file, make_record((i * 7919) % kCount, "BBBB")).result, kFmOk);
  std::string record;
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    record = key(i);
    ASSERT_EQ(read_key(file, record).result, kFmOk);
    bool previous = i % 2 == 1;
    Reply reply = read_step(file, record, previous);
    int expected = previous ? i - 1 : i + 1;
    if (expected == kCount) {
      EXPECT_EQ(reply.result, kEndOfFile);
    } else {
      ASSERT_EQ(reply.result, kFmOk);
      EXPECT_EQ(prime_of(record), key(expected));
    }
  }
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_P(IndexedReadSharingTest, StartWithEachRelation) {
  uint32_t file = filled();
  struct Case {
    const char* name;
    uint32_t relation;
    int key;
    FmResultCode result;
    int first;  // prime the next READ next returns
  } cases[] = {
      {"equal", 0x20, 40, kFmOk, 40},
      {"equal, absent", 0x20, 45, kRecordNotFound, 0},
      {"greater", 0x10, 40, kFmOk, 50},
      {"greater than the last", 0x10, 100, kRecordNotFound, 0},
      {"greater or equal, absent", 0x30, 45, kFmOk, 50},
      {"less", 0x40, 40, kFmOk, 30},
      {"less than the first", 0x40, 10, kRecordNotFound, 0},
      {"less or equal", 0x60, 40, kFmOk, 40},
      {"less or equal, absent", 0x60, 45, kFmOk, 40},
      {"first record", 0x00, 77, kFmOk, 10},
      {"last record", 0x70, 77, kFmOk, 100},
      {"refused relation", 0x50, 40, kFmBadParameter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(start(file, c.relation, key(c.key)).result, c.result);
    std::string record;
    if (c.result != kFmOk) {
      EXPECT_EQ(read_step(file, record).result, kNoValidPosition);
      continue;
    }
    ASSERT_EQ(read_step(file, record).result, kFmOk);
    EXPECT_EQ(prime_of(record), key(c.first));
  }
  // A shorter key: the first key that begins with it, or for "less or
  // equal" the last one.
  ASSERT_EQ(start(file, 0x30, "K00000", key_description(0, 0, 6)).result, kFmOk);
  std::string record;
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(10));
  ASSERT_EQ(start(file, 0x60, "K00000", key_description(0, 0, 6)).result, kFmOk);
  ASSERT_EQ(read_step(file, record, true).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(90));
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_P(IndexedReadSharingTest, DuplicatesComeInTheOrderTheyWereWritten) {
  uint32_t file = filled();
  std::string record = std::string(8, ' ') + "AAAA";
  Reply reply = read_key(file, record, kGroupKey);
  ASSERT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.information, 0x02u);  // another "AAAA" follows
  EXPECT_EQ(prime_of(record), key(90));  // written first
  std::vector<std::string> rest;
  while ((reply = read_step(file, record)).result == kFmOk && record.substr(8, 4) == "AAAA") {
    rest.push_back(prime_of(record));
    EXPECT_EQ(reply.information, rest.size() < 2 ? 0x02u : 0u);
  }
  EXPECT_EQ(rest, (std::vector<std::string>{key(30), key(60)}));
  // START on the group, then its last duplicate.
  ASSERT_EQ(start(file, 0x20 | 0x06, std::string(8, ' ') + "AAAA", kGroupKey).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(60));
  // START "less or equal" from above the group lands on its last
  // duplicate; with 0x08 on its first.
  ASSERT_EQ(start(file, 0x60 | 0x08, std::string(8, ' ') + "AAAZ", kGroupKey).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(90));
  EXPECT_EQ(close(client_, file), kFmOk);
}

// On a file other processes may share, READ next takes the held leaf's next
// entry only if it lies beyond the position, key and serial: a leaf read in
// the middle of another process's change may hold the position's own entry
// again there, or an older duplicate (played here by changing the held
// copy), and the search then starts from the root.
TEST_F(IndexedReadTest, ReadNextOfASharedFilePassesOverAnEntryNotBeyondThePosition) {
  uint32_t file = filled();
  for (uint32_t serial_less : {0u, 1u}) {
    SCOPED_TRACE(serial_less);
    std::string record = std::string(8, ' ') + "AAAA";
    ASSERT_EQ(read_key(file, record, kGroupKey).result, kFmOk);
    ASSERT_EQ(read_step(file, record).result, kFmOk);  // the leaf is held from here on
    ASSERT_EQ(prime_of(record), key(30));
    OpenOperations& ops = operations();
    ASSERT_TRUE(ops.leaf_held);
    std::vector<IndexEntry>& entries = ops.place.block.entries;
    uint32_t at = ops.place.position;
    ASSERT_LT(at + 1, entries.size());
    ASSERT_GE(entries[at].serial, serial_less);
    entries[at + 1] = entries[at];
    entries[at + 1].serial -= serial_less;
    ASSERT_EQ(read_step(file, record).result, kFmOk);
    EXPECT_EQ(prime_of(record), key(60));
  }
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_F(IndexedReadTest, OperationsTheOpenModeDoesNotAllow) {
  filled();
  IndexedFile reader;
  reader.flags = kFlagReadRight | kFlagSequentialAccess;
  uint32_t file = open_ok(reader);
  std::string record = key(40);
  EXPECT_EQ(read_key(file, record).result, kNotAllowedByMode);
  EXPECT_EQ(write(file, make_record(5, "CCCC")).result, kUpdatesRefused);
  EXPECT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(send(file, kFnReadNext, nullptr).result, kFmBadParameter);  // no record area
}

}  // namespace
}  // namespace filekeeper::indexed
