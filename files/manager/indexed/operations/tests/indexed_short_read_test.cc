// READ next and previous by the short path (FileManagerReadInSequence): what
// it leaves to the message, and a held position that changes under it. READ
// by key by its short path (FileManagerReadByKey): what it leaves to the
// message, and its answers beside the message's. WRITE by key by its short
// path (FileManagerWriteByKey): its answers and the records it stores
// beside the message's.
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
  // READ by key as a message whose record area, record length and key
  // description (none when empty) are given apart.
  Reply read_by_key_message(uint32_t file, void* area, uint32_t length, const std::vector<uint8_t>& description) {
    return send_with_area(file, kFnReadRandom, area, [&] {
      BldNumParm(kParmRecordLength, length);
      if (!description.empty()) {
        BldStrParm(kParmKeyOfReference, static_cast<uint32_t>(description.size()), description.data());
      }
      BldNumParm(kParmReadOptions, kWithoutLock);
    });
  }
  int32_t short_read(FmClient* client, uint32_t file, uint8_t function, std::string& area, FmReadAnswer* answer) {
    return FileManagerReadInSequence(client, file, function, area.data(), static_cast<uint32_t>(area.size()),
                                     kWithoutLock, answer);
  }
};

// Both short entries: READ next, and READ by key (`by_key`) with the prime
// key's description unless the case gives none.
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
    bool by_key = false;
    const uint8_t* description = kPrimeKey.data();
  } cases[] = {
      {"a file id whose slot moved on", client_, file + 0x10000, kFnReadNext, false},
      {"a file id never issued", client_, 0, kFnReadNext, false},
      {"a client that is not on the list", forged, file, kFnReadNext, false},
      {"a function other than READ next or previous", client_, file, kFnReadRandom, false},
      {"a file whose requests are logged", client_, file, kFnReadNext, true},
      {"by key: a file id never issued", client_, 0, kFnReadRandom, false, true},
      {"by key: a client that is not on the list", forged, file, kFnReadRandom, false, true},
      {"by key: no key description", client_, file, kFnReadRandom, false, true, nullptr},
      {"by key: a file whose requests are logged", client_, file, kFnReadRandom, true, true},
  };
  for (const Case& c : cases) {
    std::string area = make_record(3, "");
    FmReadAnswer answer{0x1234, 0x5678, 9};
    if (c.logged) shared->os.log_path = log_name;
    int32_t served = c.by_key ? FileManagerReadByKey(c.client, c.file, area.data(), 40, kWithoutLock, c.description,
                                                     4, &answer)
                              : short_read(c.client, c.file, c.function, area, &answer);
    EXPECT_EQ(served, 0) << c.what;
    shared->os.log_path = nullptr;
    EXPECT_EQ(area, make_record(3, "")) << c.what;
    EXPECT_EQ(answer.result, 0x1234u) << c.what;
  }
  std::string area = make_record(3, "");
  EXPECT_EQ(FileManagerReadInSequence(client_, file, kFnReadNext, area.data(), 40, kWithoutLock, nullptr), 0);
  EXPECT_EQ(FileManagerReadByKey(client_, file, area.data(), 40, kWithoutLock, kPrimeKey.data(), 4, nullptr), 0);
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


// Each READ by key sent as a message and then by the short path, from the
// same position, on a file opened for every access and on one opened for
// sequential reading only:
// the same result, information, length and record, and the same position
// for the READ next that follows (sent as a message).
TEST_F(IndexedShortReadTest, ReadByKeyAnswersAsTheMessageDoes) {
  uint32_t writer = open_ok();
  for (int i : {3, 1, 2}) ASSERT_EQ(write(writer, make_record(i, i == 3 ? "HHHH" : "GGGG")).result, kFmOk);
  ASSERT_EQ(close(client_, writer), kFmOk);
  const std::vector<uint8_t> kWrongOffset = key_description(0, 1, 8);
  const std::vector<uint8_t> kShortPrime = key_description(0, 0, 7);
  const std::vector<uint8_t> kNoSuchKey = key_description(5, 0, 8);
  struct Case {
    const char* what;
    std::string area;
    std::vector<uint8_t> description;
    uint32_t length = 40;
    bool null_area = false;
  } cases[] = {
      {"a record of the prime key", make_record(2, ""), kPrimeKey},
      {"a prime key no record has", make_record(9, ""), kPrimeKey},
      {"a group with a duplicate after it", make_record(0, "GGGG"), kGroupKey},
      {"the last record of its group", make_record(0, "HHHH"), kGroupKey},
      {"a description with a wrong offset", make_record(2, ""), kWrongOffset},
      {"a description shorter than the key", make_record(2, ""), kShortPrime},
      {"a key number the file does not have", make_record(2, ""), kNoSuchKey},
      {"an empty description", make_record(2, ""), {}},
      {"a record length past 0xFFFF", make_record(2, ""), kPrimeKey, 0x10000},
      {"a record area too short for the key", make_record(2, ""), kPrimeKey, 6},
      {"no record area", make_record(2, ""), kPrimeKey, 40, true},
  };
  for (uint32_t flags : {kAllRights, kFlagReadRight | kFlagSequentialAccess}) {
    IndexedFile spec;
    spec.flags = flags;
    uint32_t file = open_ok(spec);
    for (const Case& c : cases) {
      std::string areas[2] = {c.area, c.area};
      Reply replies[2];
      std::string next[2];
      Reply next_replies[2];
      for (int way = 0; way < 2; ++way) {
        std::string& area = areas[way];
        area.resize(std::max<size_t>(area.size(), 40), '.');
        void* data = c.null_area ? nullptr : area.data();
        ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
        if (way == 0) {
          replies[0] = read_by_key_message(file, data, c.length, c.description);
        } else {
          FmReadAnswer answer{};
          const uint8_t* description = c.description.empty() ? kPrimeKey.data() : c.description.data();
          ASSERT_EQ(FileManagerReadByKey(client_, file, data, c.length, kWithoutLock, description,
                                         static_cast<uint32_t>(c.description.size()), &answer),
                    1)
              << c.what;
          replies[1] = {answer.result, answer.information, answer.length};
        }
        next_replies[way] = read_step(file, next[way]);
      }
      SCOPED_TRACE(::testing::Message() << c.what << ", open flags " << std::hex << flags);
      EXPECT_EQ(replies[1].result, replies[0].result);
      EXPECT_EQ(replies[1].information, replies[0].information);
      EXPECT_EQ(replies[1].length, replies[0].length);
      EXPECT_EQ(areas[1], areas[0]);
      EXPECT_EQ(next_replies[1].result, next_replies[0].result);
      EXPECT_EQ(next[1], next[0]);
    }
    ASSERT_EQ(close(client_, file), kFmOk);
  }
}

// The same WRITEs into two files, one by the message and one by the short
// path: the same result and information for each, the same records stored;
// and on a file opened for reading, the same refusal. A file whose requests
// are logged is left to the message.
TEST_F(IndexedShortReadTest, WriteByKeyAnswersAsTheMessageDoes) {
  struct Case {
    const char* what;
    std::string record;
    uint32_t length = 40;
    bool null_area = false;
  } cases[] = {
      {"a new record", make_record(5, "GGGG")},
      {"a second record of its group", make_record(6, "GGGG")},
      {"a prime key already written", make_record(5, "HHHH")},
      {"a record shorter than its keys", make_record(7, "GGGG"), 10},
      {"no record area", make_record(8, "GGGG"), 40, true},
  };
  for (uint32_t flags : {kAllRights, kFlagReadRight}) {
    uint32_t files[2];
    for (int way = 0; way < 2; ++way) {
      IndexedFile spec;
      spec.name = way == 0 ? "message.vxk" : "short.vxk";
      spec.flags = flags;
      files[way] = open_ok(spec);
    }
    for (const Case& c : cases) {
      Reply replies[2];
      for (int way = 0; way < 2; ++way) {
        std::string area = c.record;
        void* data = c.null_area ? nullptr : area.data();
        if (way == 0) {
          replies[0] = send_with_area(files[0], kFnWriteRandom, data, [&] { BldNumParm(kParmRecordLength, c.length); });
        } else {
          FmWriteAnswer answer{};
          ASSERT_EQ(FileManagerWriteByKey(client_, files[1], data, c.length, &answer), 1) << c.what;
          replies[1] = {answer.result, answer.information, 0};
        }
      }
      SCOPED_TRACE(::testing::Message() << c.what << ", open flags " << std::hex << flags);
      EXPECT_EQ(replies[1].result, replies[0].result);
      EXPECT_EQ(replies[1].information, replies[0].information);
    }
    if (flags == kAllRights) {
      EXPECT_EQ(walk(files[1]), walk(files[0]));
      FmFile* shared = find_open_record(files[1])->file;
      static char log_name[] = "requests.log";
      shared->os.log_path = log_name;
      std::string area = make_record(9, "GGGG");
      FmWriteAnswer answer{0x1234, 0};
      EXPECT_EQ(FileManagerWriteByKey(client_, files[1], area.data(), 40, &answer), 0);
      EXPECT_EQ(answer.result, 0x1234u);
      shared->os.log_path = nullptr;
    }
    for (uint32_t file : files) ASSERT_EQ(close(client_, file), kFmOk);
  }
}

}  // namespace
}  // namespace filekeeper::indexed
