// WRITE, REWRITE, DELETE and UNLOCK of indexed files through the file
// manager's requests, with the locks of several opens in one process and
// the held-in-update mark a process leaves when it ends without CLOSE.
#include <map>

#include "files/manager/indexed/operations/indexed_attributes.h"
#include "files/manager/indexed/tests/indexed_requests_support.h"

namespace filekeeper::indexed {
namespace {

class IndexedChangeTest : public IndexedRequestsTest {
 protected:
  // A third key without duplicates: 6 bytes at 12, the record's "code".
  static IndexedFile with_code() {
    IndexedFile file;
    file.keys.insert(file.keys.end(), {6, 0, 12, 0});
    return file;
  }
  static std::string coded(int prime, const std::string& group) {
    char code[8];
    std::snprintf(code, sizeof code, "C%05d", prime);
    return make_record(prime, group, code);
  }
  uint32_t filled(const IndexedFile& spec = with_code()) {
    uint32_t file = open_ok(spec);
    for (int i : {7, 2, 9, 4, 1, 10, 5, 3, 8, 6}) {
      EXPECT_EQ(write(file, coded(i * 10, i % 3 == 0 ? "AAAA" : "BBBB")).result, kFmOk);
    }
    return file;
  }
  static std::string key(int prime) { return make_record(prime, "").substr(0, 8); }
  // The primes of the records whose group is `group`, through the group key.
  std::vector<std::string> group(uint32_t file, const std::string& name) {
    std::vector<std::string> found;
    if (start(file, 0x20, std::string(8, ' ') + name, kGroupKey).result != kFmOk) return found;
    for (const std::string& record : walk(file)) {
      if (record.substr(8, 4) != name) break;
      found.push_back(prime_of(record));
    }
    return found;
  }
};

TEST_F(IndexedChangeTest, RewriteAndDeleteWithAlternateKeys) {
  uint32_t file = filled();
  EXPECT_EQ(group(file, "AAAA"), (std::vector<std::string>{key(90), key(30), key(60)}));
  // A REWRITE that moves a record to another group: it comes last there.
  ASSERT_EQ(rewrite(file, coded(40, "AAAA")).result, kFmOk);
  EXPECT_EQ(group(file, "AAAA"), (std::vector<std::string>{key(90), key(30), key(60), key(40)}));
  std::string record = key(40);
  ASSERT_EQ(read_key(file, record).result, kFmOk);
  EXPECT_EQ(record, coded(40, "AAAA"));
  // DELETE by key takes the record out of every key.
  ASSERT_EQ(erase(file, key(30)).result, kFmOk);
  record = key(30);
  EXPECT_EQ(read_key(file, record).result, kRecordNotFound);
  EXPECT_EQ(group(file, "AAAA"), (std::vector<std::string>{key(90), key(60), key(40)}));
  record = std::string(12, ' ') + "C00030";
  EXPECT_EQ(read_key(file, record, key_description(2, 12, 6)).result, kRecordNotFound);
  EXPECT_EQ(erase(file, key(30)).result, kRecordNotFound);
  // DELETE of the current record, then READ next: the record that followed.
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(20));
  ASSERT_EQ(erase(file, "", true).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(40));
  // REWRITE of the current record keeps its prime key; the current record
  // ends with the change.
  EXPECT_EQ(rewrite(file, coded(41, "BBBB"), true).result, kSequenceError);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  ASSERT_EQ(rewrite(file, coded(50, "CCCC"), true).result, kFmOk);
  EXPECT_EQ(rewrite(file, coded(50, "DDDD"), true).result, kNoCurrentRecord);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(60));
  EXPECT_EQ(group(file, "CCCC"), (std::vector<std::string>{key(50)}));
  expect_sound(file);
  EXPECT_EQ(close(client_, file), kFmOk);
}

// The index keeps a file's keys weighted by its collating sequence (here the
// EBCDIC order of native records), and the current record a READ leaves is
// named by its weighted prime key, whichever key it was read by.
TEST_F(IndexedChangeTest, TheCurrentRecordOfAFileInACollatingSequenceIsChanged) {
  IndexedFile spec = with_code();
  spec.collating = std::vector<uint8_t>{4};
  uint32_t file = filled(spec);
  std::string record;
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(10));
  ASSERT_EQ(rewrite(file, coded(10, "CCCC"), true).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  ASSERT_EQ(erase(file, "", true).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(30));
  // By the group key: the record of the group's first entry.
  ASSERT_EQ(start(file, 0x20, std::string(8, ' ') + "AAAA", kGroupKey).result, kFmOk);
  ASSERT_EQ(read_step(file, record).result, kFmOk);
  EXPECT_EQ(prime_of(record), key(90));
  ASSERT_EQ(rewrite(file, coded(90, "CCCC"), true).result, kFmOk);
  EXPECT_EQ(group(file, "CCCC"), (std::vector<std::string>{key(10), key(90)}));
  record = key(20);
  EXPECT_EQ(read_key(file, record).result, kRecordNotFound);
  expect_sound(file);
  EXPECT_EQ(close(client_, file), kFmOk);
}

// On a file no other process may use, a DELETE or REWRITE changes the prime
// key's entry from the place its search found (no second descent) while
// the tree is unchanged. Many changes across the leaves and levels of small
// blocks, in an order unlike the records', with REWRITEs that move records
// to other groups between them: the tree stays sound and holds exactly the
// records left.
TEST_F(IndexedChangeTest, ChangesOfAnExclusiveFileAcrossManyLeavesLeaveASoundTree) {
  IndexedFile spec = with_code();
  spec.flags |= kFlagExclusive;
  spec.block_bytes = 512;
  uint32_t file = open_ok(spec);
  constexpr int kRecords = 600;
  auto prime_at = [](int i) { return (i * 337) % kRecords + 1; };
  for (int i = 0; i < kRecords; ++i) ASSERT_EQ(write(file, coded(prime_at(i), "AAAA")).result, kFmOk);
  std::map<int, std::string> left;
  for (int i = 0; i < kRecords; ++i) left[prime_at(i)] = coded(prime_at(i), "AAAA");
  for (int i = 0; i < kRecords; i += 2) {
    int prime = prime_at((i * 7) % kRecords);
    if (i % 4 == 0) {
      ASSERT_EQ(rewrite(file, coded(prime, "BBBB")).result, kFmOk) << prime;
      left[prime] = coded(prime, "BBBB");
    } else if (left.count(prime) != 0) {
      ASSERT_EQ(erase(file, key(prime)).result, kFmOk) << prime;
      left.erase(prime);
    }
  }
  expect_sound(file);
  for (const auto& [prime, record] : left) {
    std::string read = key(prime);
    ASSERT_EQ(read_key(file, read).result, kFmOk) << prime;
    EXPECT_EQ(read, record);
  }
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  EXPECT_EQ(walk(file).size(), left.size());
  EXPECT_EQ(close(client_, file), kFmOk);
}

// A DELETE searches its record's prime key entry through the pool, where
// the removal takes the leaf from. On a file other processes may share,
// with small blocks and more records than the pool holds, and a group key
// whose values each span several leaves: scattered DELETEs leave a sound
// tree, the group key's duplicates in the order they were written, and a
// DELETE of a missing key (before the first, between two, past the last)
// leaves the file byte for byte as it was.
TEST_F(IndexedChangeTest, DeletesOfASharedFileWithDuplicatesRemoveExactlyTheirEntries) {
  IndexedFile spec;
  spec.block_bytes = 512;
  uint32_t file = open_ok(spec);
  constexpr int kRecords = 3000;
  auto prime_at = [](int i) { return (i * 1237) % kRecords + 1; };
  auto group_of = [](int prime) {
    char name[8];
    std::snprintf(name, sizeof name, "G%03d", prime % 7);
    return std::string(name);
  };
  std::map<std::string, std::vector<int>> groups;  // primes in the order written
  for (int i = 0; i < kRecords; ++i) {
    int prime = prime_at(i) * 2;  // even: the odd ones are missing
    ASSERT_EQ(write(file, make_record(prime, group_of(prime))).result, kFmOk) << prime;
    groups[group_of(prime)].push_back(prime);
  }
  std::map<int, bool> gone;
  for (int i = 0; i < kRecords; i += 3) {
    int prime = prime_at((i * 7) % kRecords) * 2;
    if (gone[prime]) continue;
    ASSERT_EQ(erase(file, key(prime)).result, kFmOk) << prime;
    gone[prime] = true;
    std::string record = key(prime);
    ASSERT_EQ(read_key(file, record).result, kRecordNotFound) << prime;
  }
  expect_sound(file);
  for (auto& [name, primes] : groups) {
    std::vector<std::string> left;
    for (int prime : primes) {
      if (!gone[prime]) left.push_back(key(prime));
    }
    EXPECT_EQ(group(file, name), left) << name;
  }
  std::string before = contents();
  for (int missing : {0, 1001, 2 * kRecords + 1}) {
    EXPECT_EQ(erase(file, key(missing)).result, kRecordNotFound) << missing;
    EXPECT_EQ(contents(), before) << missing;
  }
  EXPECT_EQ(close(client_, file), kFmOk);
}

TEST_F(IndexedChangeTest, RefusedDuplicatesLeaveTheFileByteIdentical) {
  uint32_t file = filled();
  std::string before = contents();
  struct Case {
    const char* name;
    std::function<Reply()> change;
  } cases[] = {
      {"WRITE of a prime key that is there", [&] { return write(file, coded(40, "ZZZZ")); }},
      {"WRITE of a code that is there", [&] { return write(file, make_record(45, "AAAA", "C00070")); }},
      {"REWRITE to a code that is there", [&] { return rewrite(file, make_record(40, "AAAA", "C00070")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.change().result, kDuplicateKey);
    EXPECT_EQ(contents(), before);
  }
  // A duplicate of a key that allows them is stored and reported.
  Reply reply = write(file, coded(45, "AAAA"));
  EXPECT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.information, 0x02u);
  EXPECT_EQ(group(file, "AAAA"), (std::vector<std::string>{key(90), key(30), key(60), key(45)}));
  expect_sound(file);
}

TEST_F(IndexedChangeTest, WriteNextContinuesAboveTheLastKey) {
  IndexedFile output;
  output.flags = kFlagOutput | kFlagWriteRight | kFlagSequentialAccess;
  uint32_t file = open_ok(output);
  EXPECT_EQ(write(file, coded(10, "AAAA"), true).result, kFmOk);
  EXPECT_EQ(write(file, coded(20, "AAAA"), true).result, kFmOk);
  EXPECT_EQ(write(file, coded(15, "AAAA"), true).result, kSequenceError);
  EXPECT_EQ(write(file, coded(20, "AAAA"), true).result, kSequenceError);
  EXPECT_EQ(write(file, coded(30, "AAAA"), true).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  IndexedFile extend;
  extend.flags = kFlagExtend | kFlagWriteRight | kFlagSequentialAccess;
  file = open_ok(extend);
  EXPECT_EQ(write(file, coded(25, "AAAA"), true).result, kSequenceError);
  EXPECT_EQ(write(file, coded(40, "AAAA"), true).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  file = open_ok();
  EXPECT_EQ(primes(walk(file)), (std::vector<std::string>{key(10), key(20), key(30), key(40)}));
}

TEST_F(IndexedChangeTest, RecordLocksOfTwoOpensInOneProcess) {
  uint32_t a = filled();
  uint32_t b = open_ok(with_code());
  std::string record = key(40);
  ASSERT_EQ(read_key(a, record, kPrimeKey, 0).result, kFmOk);  // locked until A's next change
  record = key(40);
  EXPECT_EQ(read_key(b, record, kPrimeKey, 0).result, kRecordLocked);
  EXPECT_EQ(read_key(b, record, kPrimeKey, kWithoutLock).result, kFmOk);
  EXPECT_EQ(rewrite(b, coded(40, "BBBB")).result, kRecordLocked);
  ASSERT_EQ(rewrite(a, coded(40, "CCCC")).result, kFmOk);
  ASSERT_EQ(read_key(b, record, kPrimeKey, 0).result, kFmOk);
  EXPECT_EQ(record, coded(40, "CCCC"));
  // A lock kept with 0x08 outlives the next READ, until UNLOCK.
  record = key(50);
  ASSERT_EQ(read_key(a, record, kPrimeKey, 0x08).result, kFmOk);
  record = key(60);
  ASSERT_EQ(read_key(a, record, kPrimeKey, 0).result, kFmOk);
  record = key(50);
  EXPECT_EQ(read_key(b, record, kPrimeKey, 0).result, kRecordLocked);
  ASSERT_EQ(unlock(a).result, kFmOk);
  EXPECT_EQ(read_key(b, record, kPrimeKey, 0).result, kFmOk);
  record = key(60);
  EXPECT_EQ(read_key(a, record, kPrimeKey, 0).result, kFmOk);
  // B's lock on 40 went with its READ of 50; 50 stays locked until B's CLOSE.
  record = key(40);
  EXPECT_EQ(read_key(a, record, kPrimeKey, 0).result, kFmOk);
  record = key(50);
  EXPECT_EQ(read_key(a, record, kPrimeKey, 0).result, kRecordLocked);
  ASSERT_EQ(close(client_, b), kFmOk);
  EXPECT_EQ(read_key(a, record, kPrimeKey, 0).result, kFmOk);
}

TEST_F(IndexedChangeTest, AStoredRecordShorterThanTheMinimumIsNotChanged) {
  IndexedFile variable;
  variable.flags |= kFlagVariableRecords;
  uint32_t file = open_ok(variable);
  ASSERT_EQ(write(file, make_record(10, "AAAA", "", 20)).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  std::string bytes = contents();
  bytes[16] = 0;
  bytes[17] = 30;  // the minimum record length is now 30
  scratch_.write("data.vxk", bytes);
  file = open_ok(variable);
  EXPECT_EQ(rewrite(file, make_record(10, "BBBB")).result, kStoredRecordTooShort);
  EXPECT_EQ(erase(file, key(10)).result, kStoredRecordTooShort);
  std::string record = key(10);
  EXPECT_EQ(read_key(file, record).result, kFmOk);
}

TEST_F(IndexedChangeTest, TheLastClientsEndClosesWhatIsStillOpen) {
  filled();
  ASSERT_EQ(TermFileManager(client_), kFmOk);
  client_ = start_client();
  IndexedFile exclusive = with_code();
  exclusive.flags |= kFlagExclusive;
  uint32_t file = open_ok(exclusive);  // not held in update any more
  EXPECT_EQ(walk(file).size(), 10u);
}

// A program that ends with its files open ends the file manager at exit,
// after the static objects are gone: the pool's decoded views must not be
// handed back into storage that no longer exists.
TEST_F(IndexedChangeTest, AProcessThatExitsWithFilesOpenEndsCleanly) {
  ASSERT_EQ(close(client_, filled()), kFmOk);
  pid_t pid = fork();
  if (pid == 0) {
    client_ = start_client();
    uint32_t file = open_ok(with_code());
    std::string record = key(30);
    bool done = walk(file).size() == 10 && read_key(file, record).result == kFmOk &&
                write(file, coded(110, "AAAA")).result == kFmOk;
    std::exit(done ? 0 : 3);  // a normal exit: static destructors, then the library's end
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The end of the library closed the file: its record is there.
  uint32_t file = open_ok(with_code());
  std::string record = key(110);
  EXPECT_EQ(read_key(file, record).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
}

}  // namespace
}  // namespace filekeeper::indexed

namespace filekeeper::indexed {
namespace {

// The held-in-update count (header bytes 54-55) and the inconsistent mark
// (flags bit 11) as they are on disk.
struct UpdateMarks {
  int count;
  bool inconsistent;
};

class IndexedUpdateProtocolTest : public IndexedChangeTest {
 protected:
  UpdateMarks marks() {
    std::string bytes = contents();
    return {static_cast<uint8_t>(bytes[54]) << 8 | static_cast<uint8_t>(bytes[55]), (bytes[33] & 0x08) != 0};
  }
};

TEST_F(IndexedUpdateProtocolTest, AnOpenThatMayChangeIsCountedUntilClose) {
  uint32_t writer = open_ok(with_code());
  EXPECT_EQ(marks().count, 1);
  IndexedFile reader = with_code();
  reader.flags = kFlagReadRight;
  uint32_t other = open_ok(reader);
  EXPECT_EQ(marks().count, 1);  // a reader is not counted
  ASSERT_EQ(write(writer, coded(10, "AAAA")).result, kFmOk);
  EXPECT_EQ(marks().count, 1);
  ASSERT_EQ(close(client_, writer), kFmOk);
  EXPECT_EQ(marks().count, 0);
  ASSERT_EQ(close(client_, other), kFmOk);
  EXPECT_FALSE(marks().inconsistent);
}

TEST_F(IndexedUpdateProtocolTest, CommittingEveryChangeCountsEachChange) {
  IndexedFile spec = with_code();
  spec.header_flags = 0x40;  // write policy bit 3
  uint32_t file = open_ok(spec);
  EXPECT_EQ(marks().count, 0);
  ASSERT_EQ(write(file, coded(10, "AAAA")).result, kFmOk);
  EXPECT_EQ(marks().count, 0);
  EXPECT_FALSE(marks().inconsistent);
  ASSERT_EQ(close(client_, file), kFmOk);
  // A process that ends between changes leaves nothing to report.
  ASSERT_TRUE(run_in_processes({[&] {
    client_ = start_client();
    Answer answer = open_file(spec);
    return answer.result == kFmOk && write(answer.file_id, coded(20, "AAAA")).result == kFmOk;
  }}));
  spec.flags |= kFlagExclusive;
  file = open_ok(spec);
  EXPECT_EQ(primes(walk(file)), (std::vector<std::string>{key(10), key(20)}));
}

// Processes that end without CLOSE leave their count in the header. No
// live process holds it, so the next first OPEN in a process sets it back
// (an exclusive one opens); a count a live process holds stays.
TEST_F(IndexedUpdateProtocolTest, CountsOfProcessesThatEndedAreForgotten) {
  IndexedFile spec = with_code();
  spec.header_flags = 0;  // OPENs are counted from OPEN to CLOSE
  ASSERT_EQ(close(client_, filled(spec)), kFmOk);
  auto write_and_end = [&](int prime) {
    return [this, prime] {
      client_ = start_client();
      Answer answer = open_file(with_code());
      return answer.result == kFmOk && write(answer.file_id, coded(prime, "AAAA")).result == kFmOk;
    };
  };
  // The second opens while the first lives, so both counts stay.
  HelperProcess first(write_and_end(11));
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(run_in_processes({write_and_end(12)}));
  first.finish();
  EXPECT_EQ(marks().count, 2);
  HelperProcess holder([&] {
    client_ = start_client();
    return open_file(with_code()).result == kFmOk;
  });
  ASSERT_TRUE(holder.ok());
  EXPECT_EQ(marks().count, 1);  // the two dead ones forgotten, the holder counted
  uint32_t file = open_ok(with_code());
  EXPECT_EQ(marks().count, 2);  // the holder lives: its count stays
  ASSERT_EQ(close(client_, file), kFmOk);
  holder.finish();
  EXPECT_EQ(marks().count, 1);
  IndexedFile exclusive = with_code();
  exclusive.flags |= kFlagExclusive;
  file = open_ok(exclusive);
  EXPECT_EQ(marks().count, 1);  // this OPEN's own
  for (int prime : {11, 12}) {
    std::string record = key(prime);
    EXPECT_EQ(read_key(file, record).result, kFmOk) << prime;
  }
  ASSERT_EQ(close(client_, file), kFmOk);
  EXPECT_EQ(marks().count, 0);
  // A file marked inconsistent does not open.
  std::string bytes = contents();
  bytes[33] = static_cast<char>(bytes[33] | 0x08);  // header flags bit 11
  scratch_.write("data.vxk", bytes);
  EXPECT_EQ(open_file(with_code()).result, kInconsistentFile);
  EXPECT_EQ(first_fm_file(), nullptr);
  EXPECT_EQ(contents(), bytes);
}

}  // namespace
}  // namespace filekeeper::indexed
