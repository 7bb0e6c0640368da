// READ next and previous by the short path (FileManagerReadInSequence): what
// it leaves to the message, and a held position that changes under it.
// Its answers for the read tests' scripts are checked in indexed_read_test.cc
// (the short-read variants), its readers beside another process's splits in
// indexed_sharing_test.cc.
#include <set>

#include "files/manager/indexed/tests/indexed_requests_support.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

class IndexedShortReadTest : public IndexedRequestsTest {
 protected:
  void SetUp() override {
    IndexedRequestsTest::SetUp();
    short_reads_ = true;
  }
  int32_t short_read(FmClient* client, uint32_t file, uint8_t function, std::string& area, FmReadAnswer* answer) {
    return FileManagerReadInSequence(client, file, function, area.data(), static_cast<uint32_t>(area.size()),
                                     kWithoutLock, answer);
  }
};

TEST_F(IndexedShortReadTest, DeclinesWhatMustGoAsAMessageAndTouchesNothing) {
  uint32_t file = open_ok();
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(write(file, make_record(i, "GGGG")).result, kFmOk);
  std::string record;
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  ASSERT_EQ(prime_of(record), "K0000001");
  FmClient* forged = reinterpret_cast<FmClient*>(&record);
  FmFile* shared = find_open_record(file)->file;
  static char log_name[] = "requests.log";
  struct Case {
    const char* what;
    FmClient* client;
    uint32_t file;
    uint8_t function;
    bool logged;
  } cases[] = {
      {"a file id whose slot moved on", client_, file + 0x10000, kFnReadNext, false},
      {"a file id never issued", client_, 0, kFnReadNext, false},
      {"a client that is not on the list", forged, file, kFnReadNext, false},
      {"a function other than READ next or previous", client_, file, kFnReadRandom, false},
      {"a file whose requests are logged", client_, file, kFnReadNext, true},
  };
  for (const Case& c : cases) {
    std::string area(40, ' ');
    FmReadAnswer answer{0x1234, 0x5678, 9};
    if (c.logged) shared->os.log_path = log_name;
    EXPECT_EQ(short_read(c.client, c.file, c.function, area, &answer), 0) << c.what;
    shared->os.log_path = nullptr;
    EXPECT_EQ(area, std::string(40, ' ')) << c.what;
    EXPECT_EQ(answer.result, 0x1234u) << c.what;
  }
  std::string area(40, ' ');
  EXPECT_EQ(FileManagerReadInSequence(client_, file, kFnReadNext, area.data(), 40, kWithoutLock, nullptr), 0);
  // None of them moved the position.
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), "K0000002");
}

TEST_F(IndexedShortReadTest, RefusalsAnswerAsTheMessagesDo) {
  uint32_t file = open_ok();
  ASSERT_EQ(write(file, make_record(1, "GGGG")).result, kFmOk);
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  FmReadAnswer answer{};
  ASSERT_EQ(FileManagerReadInSequence(client_, file, kFnReadNext, nullptr, 40, kWithoutLock, &answer), 1);
  EXPECT_EQ(answer.result, kFmBadParameter);
  std::string area(40, ' ');
  ASSERT_EQ(FileManagerReadInSequence(client_, file, kFnReadNext, area.data(), 0x10000, kWithoutLock, &answer), 1);
  EXPECT_EQ(answer.result, kFmBadParameter);
  ASSERT_EQ(close(client_, file), kFmOk);
  IndexedFile random_only;
  random_only.flags = kFlagReadRight | kFlagRandomAccess;
  file = open_ok(random_only);
  ASSERT_EQ(short_read(client_, file, kFnReadNext, area, &answer), 1);
  EXPECT_EQ(answer.result, kNotAllowedByMode);
  EXPECT_EQ(answer.length, 0u);
}

// A held position whose leaf changes between two short READs, in small
// blocks so that the writes split the leaf: through the same exclusive OPEN,
// or through a second OPEN of the same process. Every READ next must then
// give the record that follows the last one read in the file as it is now.
class IndexedShortReadChangesTest : public IndexedShortReadTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Writer, IndexedShortReadChangesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "SameExclusiveOpen" : "AnotherOpenOfTheProcess";
                         });

TEST_P(IndexedShortReadChangesTest, WritesAndDeletesUnderTheHeldLeafAreSeenAtOnce) {
  bool same_open = GetParam();
  IndexedFile spec;
  spec.block_bytes = 512;
  if (same_open) extra_open_flags_ = kFlagExclusive;
  uint32_t reader = open_ok(spec);
  uint32_t writer = same_open ? reader : open_ok(spec);
  std::set<int> present;
  for (int prime = 0; prime < 400; prime += 10) {
    ASSERT_EQ(write(writer, make_record(prime, "GGGG")).result, kFmOk);
    present.insert(prime);
  }
  ASSERT_EQ(start(reader, 0x00, "").result, kFmOk);
  std::string record;
  int last = -1;
  int step = 0;
  Reply reply;
  while ((reply = read_step(reader, record)).result == kFmOk) {
    int prime = std::atoi(record.substr(1, 7).c_str());
    auto expected = present.upper_bound(last);
    ASSERT_NE(expected, present.end()) << "after " << last;
    ASSERT_EQ(prime, *expected) << "after " << last;
    last = prime;
    // Every third READ: the next record goes, records come in just behind
    // the position (enough of them to split its leaf), and one far ahead.
    if (++step % 3 != 0) continue;
    if (auto next = present.upper_bound(last); next != present.end()) {
      ASSERT_EQ(erase(writer, make_record(*next, "")).result, kFmOk);
      present.erase(next);
    }
    for (int k = 1; k <= 6 && last + k < 400 && !present.count(last + k); ++k) {
      ASSERT_EQ(write(writer, make_record(last + k, "GGGG")).result, kFmOk);
      present.insert(last + k);
    }
  }
  EXPECT_EQ(reply.result, kEndOfFile);
  EXPECT_EQ(last, *present.rbegin());
  expect_sound(reader);
}

}  // namespace
}  // namespace filekeeper::indexed
