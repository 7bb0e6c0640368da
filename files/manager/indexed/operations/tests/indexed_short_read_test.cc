// READ next and previous by the short path (FileManagerReadInSequence): what
// it leaves to the message, and a held position that changes under it. READ
// by key by its short path (FileManagerReadByKey): what it leaves to the
// message, and its answers beside the message's. WRITE by key, REWRITE and
// DELETE by their short paths (FileManagerWriteByKey, FileManagerRewrite,
// FileManagerDelete): their answers and the records they leave beside the
// message's.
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

// The short entries of READ next, READ by key (with the prime key's
// description unless the case gives none), REWRITE and DELETE by key.
enum class ShortEntry { kNext, kByKey, kRewrite, kDelete };

TEST_F(IndexedShortReadTest, DeclinesWhatMustGoAsAMessageAndTouchesNothing) {
  uint32_t file = open_ok();
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(write(file, make_record(i, "GGGG")).result, kFmOk);
  std::string record;
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  ASSERT_EQ(prime_of(record), "K0000001");
  FmClient* forged = reinterpret_cast<FmClient*>(&record);
  FmFile* shared = find_open_record(file)->file;
  static char log_name[] = "requests.log";
  using enum ShortEntry;
  struct Case {
    const char* what;
    FmClient* client;
    uint32_t file;
    uint8_t function;
    bool logged;
    ShortEntry entry = kNext;
    const uint8_t* description = kPrimeKey.data();
  } cases[] = {
      {"a file id whose slot moved on", client_, file + 0x10000, kFnReadNext, false},
      {"a file id never issued", client_, 0, kFnReadNext, false},
      {"a client that is not on the list", forged, file, kFnReadNext, false},
      {"a function other than READ next or previous", client_, file, kFnReadRandom, false},
      {"a file whose requests are logged", client_, file, kFnReadNext, true},
      {"by key: a file id never issued", client_, 0, kFnReadRandom, false, kByKey},
      {"by key: a client that is not on the list", forged, file, kFnReadRandom, false, kByKey},
      {"by key: no key description", client_, file, kFnReadRandom, false, kByKey, nullptr},
      {"by key: a file whose requests are logged", client_, file, kFnReadRandom, true, kByKey},
      {"REWRITE: a file id whose slot moved on", client_, file + 0x10000, kFnRewriteRandom, false, kRewrite},
      {"REWRITE: a client that is not on the list", forged, file, kFnRewriteRandom, false, kRewrite},
      {"REWRITE: a function other than REWRITE", client_, file, kFnDeleteRandom, false, kRewrite},
      {"REWRITE: a file whose requests are logged", client_, file, kFnRewriteRandom, true, kRewrite},
      {"DELETE: a file id never issued", client_, 0, kFnDeleteRandom, false, kDelete},
      {"DELETE: a client that is not on the list", forged, file, kFnDeleteRandom, false, kDelete},
      {"DELETE: a function other than DELETE", client_, file, kFnRewriteRandom, false, kDelete},
      {"DELETE: a file whose requests are logged", client_, file, kFnDeleteRandom, true, kDelete},
  };
  for (const Case& c : cases) {
    std::string area = make_record(3, "");
    FmReadAnswer answer{0x1234, 0x5678, 9};
    FmWriteAnswer change{0x1234, 0x5678};
    if (c.logged) shared->os.log_path = log_name;
    int32_t served = 0;
    switch (c.entry) {
      case kNext:
        served = short_read(c.client, c.file, c.function, area, &answer);
        break;
      case kByKey:
        served = FileManagerReadByKey(c.client, c.file, area.data(), 40, kWithoutLock, c.description, 4, &answer);
        break;
      case kRewrite:
        served = FileManagerRewrite(c.client, c.file, c.function, area.data(), 40, 0, &change);
        break;
      case kDelete:
        served = FileManagerDelete(c.client, c.file, c.function, area.data(), 0, &change.result);
        break;
    }
    EXPECT_EQ(served, 0) << c.what;
    shared->os.log_path = nullptr;
    EXPECT_EQ(area, make_record(3, "")) << c.what;
    EXPECT_EQ(answer.result, 0x1234u) << c.what;
    EXPECT_EQ(change.result, 0x1234u) << c.what;
  }
  std::string area = make_record(3, "");
  EXPECT_EQ(FileManagerReadInSequence(client_, file, kFnReadNext, area.data(), 40, kWithoutLock, nullptr), 0);
  EXPECT_EQ(FileManagerReadByKey(client_, file, area.data(), 40, kWithoutLock, kPrimeKey.data(), 4, nullptr), 0);
  EXPECT_EQ(FileManagerRewrite(client_, file, kFnRewriteRandom, area.data(), 40, 0, nullptr), 0);
  EXPECT_EQ(FileManagerDelete(client_, file, kFnDeleteRandom, area.data(), 0, nullptr), 0);
  // None of them moved the position or changed a record.
  EXPECT_EQ(walk(file), (std::vector<std::string>{make_record(2, "GGGG"), make_record(3, "GGGG")}));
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

// The same REWRITEs and DELETEs, each with what comes before it, on two
// files alike: on one sent as messages, on the other by the short paths.
// The same result and information for each (the message's answer is also
// the one the case is about), and the same records left, by every key.
TEST_F(IndexedShortReadTest, RewriteAndDeleteAnswerAsTheMessagesDo) {
  IndexedFile spec;
  spec.keys.insert(spec.keys.end(), {6, 0, 12, 0});  // a third key, without duplicates: the record's code
  auto coded = [](int prime, const std::string& group, size_t size = 40) {
    char code[8];
    std::snprintf(code, sizeof code, "C%05d", prime);
    return make_record(prime, group, code, size);
  };
  auto key = [](int prime) { return make_record(prime, "").substr(0, 8); };
  constexpr uint32_t kNoWait = 0x02;
  constexpr uint32_t kLockAndKeep = 0x08;
  struct Opens {
    IndexedFile spec;
    uint32_t file, holder;  // the OPEN that changes, and another that takes locks
  };
  // A change while the holder keeps the record of `prime` locked; its UNLOCK
  // follows the change.
  auto locked = [&](const Opens& o, int prime, const std::function<Reply()>& change) {
    std::string record = key(prime);
    EXPECT_EQ(read_key(o.holder, record, kPrimeKey, kLockAndKeep).result, kFmOk);
    Reply reply = change();
    EXPECT_EQ(unlock(o.holder).result, kFmOk);
    return reply;
  };
  // A change after a READ by key of `prime` made it the current record.
  auto current = [&](const Opens& o, int prime, const std::function<Reply()>& change) {
    std::string record = key(prime);
    EXPECT_EQ(read_key(o.file, record).result, kFmOk);
    return change();
  };
  // A change through another OPEN of the file, with only `flags`.
  auto opened_with = [&](const Opens& o, uint32_t flags, const std::function<Reply(uint32_t)>& change) {
    IndexedFile other = o.spec;
    other.flags = flags;
    uint32_t file = open_ok(other);
    Reply reply = change(file);
    EXPECT_EQ(close(client_, file), kFmOk);
    return reply;
  };
  struct Case {
    const char* what;
    FmResultCode expected;
    FmResultCode information;
    std::function<Reply(const Opens&)> change;
  } cases[] = {
      {"REWRITE by key", kFmOk, 0, [&](const Opens& o) { return rewrite(o.file, coded(40, "BBBB")); }},
      {"REWRITE by key into a group that has records", kFmOk, 0x02,
       [&](const Opens& o) { return rewrite(o.file, coded(20, "AAAA")); }},
      {"REWRITE by key of a prime key no record has", kRecordNotFound, 0,
       [&](const Opens& o) { return rewrite(o.file, coded(45, "BBBB")); }},
      {"REWRITE to a code another record has", kDuplicateKey, 0,
       [&](const Opens& o) { return rewrite(o.file, make_record(40, "BBBB", "C00070")); }},
      {"REWRITE longer than the longest record", 0x0497, 0,
       [&](const Opens& o) { return rewrite(o.file, coded(40, "BBBB", 41)); }},
      {"REWRITE shorter than the shortest record", 0x0397, 0,
       [&](const Opens& o) { return rewrite(o.file, coded(40, "BBBB", 39)); }},
      {"REWRITE of the record read, with another prime key", kSequenceError, 0,
       [&](const Opens& o) { return current(o, 50, [&] { return rewrite(o.file, coded(51, "CCCC"), true); }); }},
      {"REWRITE of the record read", kFmOk, 0,
       [&](const Opens& o) { return current(o, 50, [&] { return rewrite(o.file, coded(50, "CCCC"), true); }); }},
      {"REWRITE of the current record after a change ended it", kNoCurrentRecord, 0,
       [&](const Opens& o) { return rewrite(o.file, coded(50, "DDDD"), true); }},
      {"REWRITE of a record another OPEN keeps locked, without waiting", kRecordLocked, 0,
       [&](const Opens& o) { return locked(o, 60, [&] { return rewrite(o.file, coded(60, "EEEE"), false, kNoWait); }); }},
      {"DELETE of a record another OPEN keeps locked, without waiting", kRecordLocked, 0,
       [&](const Opens& o) { return locked(o, 60, [&] { return erase(o.file, key(60), false, kNoWait); }); }},
      {"DELETE by key", kFmOk, 0, [&](const Opens& o) { return erase(o.file, key(70)); }},
      {"DELETE by key of a record no longer there", kRecordNotFound, 0,
       [&](const Opens& o) { return erase(o.file, key(70)); }},
      {"DELETE of the record read", kFmOk, 0,
       [&](const Opens& o) { return current(o, 80, [&] { return erase(o.file, "", true); }); }},
      {"DELETE of the current record with none", kNoCurrentRecord, 0,
       [&](const Opens& o) { return erase(o.file, "", true); }},
      {"REWRITE through an OPEN for reading", kUpdatesRefused, 0,
       [&](const Opens& o) {
         return opened_with(o, kFlagReadRight, [&](uint32_t file) { return rewrite(file, coded(10, "FFFF")); });
       }},
      {"DELETE through an OPEN for reading and writing", kNotAllowedByMode, 0,
       [&](const Opens& o) {
         return opened_with(o, kFlagReadRight | kFlagWriteRight, [&](uint32_t file) { return erase(file, key(10)); });
       }},
  };
  Opens opens[2];
  for (int way = 0; way < 2; ++way) {
    opens[way].spec = spec;
    opens[way].spec.name = way == 0 ? "message.vxk" : "short.vxk";
    opens[way].file = open_ok(opens[way].spec);
    for (int i : {7, 2, 9, 4, 1, 10, 5, 3, 8, 6}) {
      ASSERT_EQ(write(opens[way].file, coded(i * 10, i % 3 == 0 ? "AAAA" : "BBBB")).result, kFmOk);
    }
    opens[way].holder = open_ok(opens[way].spec);
  }
  for (const Case& c : cases) {
    Reply replies[2];
    int served = short_changes_served_;
    for (int way = 0; way < 2; ++way) {
      short_changes_ = way == 1;
      replies[way] = c.change(opens[way]);
      short_changes_ = false;
    }
    SCOPED_TRACE(c.what);
    EXPECT_EQ(short_changes_served_, served + 1);
    EXPECT_EQ(replies[0].result, c.expected);
    EXPECT_EQ(replies[0].information, c.information);
    EXPECT_EQ(replies[1].result, replies[0].result);
    EXPECT_EQ(replies[1].information, replies[0].information);
  }
  std::vector<std::string> left[2][3];
  for (int way = 0; way < 2; ++way) {
    uint32_t file = opens[way].file;
    for (uint8_t number = 0; number < 3; ++number) {
      static const std::vector<uint8_t> kKeys[3] = {kPrimeKey, kGroupKey, key_description(2, 12, 6)};
      ASSERT_EQ(start(file, 0x00, "", kKeys[number]).result, kFmOk);
      left[way][number] = walk(file);
    }
    expect_sound(file);
  }
  for (int number = 0; number < 3; ++number) EXPECT_EQ(left[1][number], left[0][number]) << "key " << number;
  EXPECT_EQ(left[0][0].size(), 8u);
}

}  // namespace
}  // namespace filekeeper::indexed
