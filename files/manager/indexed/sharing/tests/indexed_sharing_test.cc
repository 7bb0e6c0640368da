// Processes that share one indexed file: counters in shared records kept
// with READ WITH LOCK and REWRITE lose no update, and readers that run while
// another process splits blocks see every record whole and in key order.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "files/manager/indexed/tests/indexed_requests_support.h"

namespace filekeeper::indexed {
namespace {

using Clock = std::chrono::steady_clock;

class IndexedSharingTest : public IndexedRequestsTest {
 protected:
  // In a process of its own: a client of its own and its own OPEN.
  uint32_t open_in_process(const IndexedFile& file = {}) {
    client_ = start_client();
    Answer answer = open_file(file);
    return answer.result == kFmOk ? answer.file_id : 0;
  }
  static std::string counter_record(int prime, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", count);
    return make_record(prime, "GGGG", text);
  }
  static int counter_of(const std::string& record) { return std::atoi(record.substr(12, 8).c_str()); }
  static constexpr uint32_t kNoWait = 0x02;  // READ and REWRITE: do not wait for a locked record
  // Counter records 0, 1 and 2, written and closed again.
  void write_three_counters() {
    uint32_t file = open_ok();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(write(file, counter_record(r, 0)).result, kFmOk);
    EXPECT_EQ(close(client_, file), kFmOk);
  }
  void readers_during_heavy_splits(bool short_reads);
  // In a process of its own: an OPEN that holds record 1 locked by a READ,
  // or 0.
  uint32_t open_holding_record_1() {
    std::string record = make_record(1, "");
    uint32_t id = open_in_process();
    return id != 0 && read_key(id, record, kPrimeKey, 0).result == kFmOk ? id : 0;
  }
};

TEST_F(IndexedSharingTest, CountersInSharedRecordsLoseNoUpdate) {
  constexpr int kRecords = 3;
  constexpr int kIncrements = 150;
  uint32_t file = open_ok();
  for (int r = 0; r < kRecords; ++r) ASSERT_EQ(write(file, counter_record(r, 0)).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  auto incrementer = [&] {
    uint32_t id = open_in_process();
    if (id == 0) return false;
    for (int i = 0; i < kIncrements; ++i) {
      int r = i % kRecords;
      std::string record = make_record(r, "");
      if (read_key(id, record, kPrimeKey, 0).result != kFmOk) return false;  // with lock
      if (rewrite(id, counter_record(r, counter_of(record) + 1)).result != kFmOk) return false;
    }
    return close(client_, id) == kFmOk;
  };
  ASSERT_TRUE(run_in_processes({incrementer, incrementer, incrementer}));
  file = open_ok();
  std::vector<std::string> records = walk(file);
  ASSERT_EQ(records.size(), static_cast<size_t>(kRecords));
  for (int r = 0; r < kRecords; ++r) {
    int expected = 3 * (kIncrements / kRecords + (r < kIncrements % kRecords ? 1 : 0));
    EXPECT_EQ(counter_of(records[r]), expected) << "record " << r;
  }
  expect_sound(file);
}

TEST_F(IndexedSharingTest, ARecordLockedByAnotherProcessRefusesThoseWhoDoNotWait) {
  write_three_counters();
  HelperProcess holder([&] { return open_holding_record_1() != 0; });
  ASSERT_TRUE(holder.ok());
  uint32_t file = open_ok();
  std::string record = make_record(1, "");
  EXPECT_EQ(read_key(file, record, kPrimeKey, kNoWait).result, kRecordLocked);
  EXPECT_EQ(rewrite(file, counter_record(1, 5), false, kNoWait).result, kRecordLocked);
  record = make_record(1, "");
  EXPECT_EQ(read_key(file, record, kPrimeKey, kWithoutLock).result, kFmOk);
  // The refused READ and REWRITE left no lock; the other records are free.
  EXPECT_EQ(find_open_record(file)->open->lock_count, 0u);
  EXPECT_EQ(rewrite(file, counter_record(2, 5), false, kNoWait).result, kFmOk);
  holder.finish();  // its locks go with the process
  EXPECT_EQ(read_key(file, record, kPrimeKey, kNoWait).result, kFmOk);
  EXPECT_EQ(counter_of(record), 0);
}

// A READ WITH LOCK makes its lock the one the next successful change
// releases: after DELETE of the current record, the deleting OPEN holds no
// lock, and a record written into the freed place is free for another
// process at once.
TEST_F(IndexedSharingTest, DeleteOfTheCurrentRecordLeavesNoLockBehind) {
  write_three_counters();
  HelperProcess deleter([&] {
    uint32_t id = open_holding_record_1();
    return id != 0 && erase(id, "", true).result == kFmOk && find_open_record(id)->open->lock_count == 0;
  });
  ASSERT_TRUE(deleter.ok());
  uint32_t file = open_ok();
  ASSERT_EQ(write(file, counter_record(1, 7)).result, kFmOk);
  std::string record = make_record(1, "");
  EXPECT_EQ(read_key(file, record, kPrimeKey, kNoWait).result, kFmOk);
  EXPECT_EQ(counter_of(record), 7);
}

// A DELETE that waits for another process's lock on its record searches
// again once it has the lock, and removes the entry from the place that
// search found. Here the holder writes records all around the one locked
// (splitting its leaf, moving its entry) before it lets go; the DELETE
// starts while the holder writes, so that its first search most often sees
// the tree the holder then changes. The file is closed when the holder
// starts: a process made while it is open would share its system locks.
TEST_F(IndexedSharingTest, ADeleteThatWaitedForAnotherProcesssLockRemovesItsEntryFromTheTreeAsChanged) {
  IndexedFile spec;
  spec.block_bytes = 512;
  uint32_t file = open_ok(spec);
  for (int r = 0; r < 400; r += 2) ASSERT_EQ(write(file, make_record(r, "GGGG")).result, kFmOk);
  ASSERT_EQ(close(client_, file), kFmOk);
  int locked[2], go[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t holder = fork();
  if (holder == 0) {
    bool ok = [&] {
      uint32_t id = open_in_process(spec);
      std::string record = make_record(200, "");
      if (id == 0 || read_key(id, record, kPrimeKey, 0).result != kFmOk) return false;  // with lock
      char signal = 'r';
      if (::write(locked[1], &signal, 1) != 1 || ::read(go[0], &signal, 1) != 1) return false;
      for (int r = 101; r < 300; r += 2) {
        if (FmResultCode code = write(id, make_record(r, "NEW ")).result; code != kFmOk) {
          std::fprintf(stderr, "the holder's WRITE of %d answered 0x%X\n", r, static_cast<unsigned>(code));
          return false;
        }
      }
      return close(client_, id) == kFmOk;  // the lock goes with the CLOSE
    }();
    _exit(ok ? 0 : 1);
  }
  ::close(locked[1]);
  ::close(go[0]);
  char signal = 'n';
  ASSERT_EQ(::read(locked[0], &signal, 1), 1) << "the holder did not lock the record";
  file = open_ok(spec);
  std::string probe = make_record(200, "");
  EXPECT_EQ(read_key(file, probe, kPrimeKey, kNoWait).result, kRecordLocked);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  EXPECT_EQ(erase(file, make_record(200, "")).result, kFmOk);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(locked[0]);
  ::close(go[1]);
  std::vector<std::string> expected;
  for (int r = 0; r < 400; ++r) {
    bool written = r % 2 == 0 || (r >= 101 && r < 300);
    if (written && r != 200) expected.push_back(prime_of(make_record(r, "")));
  }
  ASSERT_EQ(start(file, 0x00, "").result, kFmOk);
  EXPECT_EQ(primes(walk(file)), expected);
  expect_sound(file);
  EXPECT_EQ(close(client_, file), kFmOk);
}

// READ by key leaves the leaf it found uncopied until a READ next needs it.
// When another process changed the leaf meanwhile (here: a record before
// the position deleted, one after it written, so that the entries moved),
// READ next still goes on from the record read, by messages and by the
// short path.
TEST_F(IndexedSharingTest, ReadNextAfterReadByKeyFollowsAnotherProcesssChanges) {
  for (bool short_reads : {false, true}) {
    short_reads_ = short_reads;
    uint32_t file = open_ok();
    for (int r = 0; r < 60; r += 2) ASSERT_EQ(write(file, make_record(r, "GGGG")).result, kFmOk);
    std::string record = make_record(30, "");
    ASSERT_EQ(read_key(file, record).result, kFmOk);
    HelperProcess other([&] {
      uint32_t id = open_in_process();
      return id != 0 && erase(id, make_record(10, "")).result == kFmOk && erase(id, make_record(20, "")).result == kFmOk &&
             write(id, make_record(31, "NEW ")).result == kFmOk && close(client_, id) == kFmOk;
    });
    ASSERT_TRUE(other.ok());
    std::vector<std::string> rest = primes(walk(file));
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.front(), "K0000031");
    EXPECT_EQ(rest.size(), 15u);  // 31, then 32 to 58
    other.finish();
    ASSERT_EQ(close(client_, file), kFmOk);
    ASSERT_EQ(std::remove(scratch_.path(IndexedFile{}.name).c_str()), 0);
  }
}

// A writer splits blocks of a file while two readers scan it again and
// again, by the prime key and by the group key, with READ next sent as
// messages or by the short path.
void IndexedSharingTest::readers_during_heavy_splits(bool short_reads) {
  short_reads_ = short_reads;
  constexpr int kRecords = 6000;
  IndexedFile spec;
  spec.block_bytes = 512;  // small blocks: many splits
  spec.max_record = 64;
  record_size_ = 64;
  // The file exists (empty) before the processes start.
  ASSERT_EQ(close(client_, open_ok(spec)), kFmOk);
  // A record's body repeats its prime key, so a torn record shows.
  auto body_of = [](int prime) {
    std::string record = make_record(prime, prime % 2 ? "ODD " : "EVEN", "", 64);
    record.replace(12, 8, record.substr(0, 8));
    record.replace(40, 8, record.substr(0, 8));
    return record;
  };
  auto writer = [&] {
    uint32_t id = open_in_process(spec);
    if (id == 0) return false;
    std::vector<int> primes(kRecords);
    for (int i = 0; i < kRecords; ++i) primes[i] = i * 7;
    std::shuffle(primes.begin(), primes.end(), std::mt19937(14));
    for (int prime : primes) {
      if (FmResultCode code = write(id, body_of(prime)).result; code != kFmOk) {
        std::fprintf(stderr, "writer: WRITE answered 0x%x\n", code);
        return false;
      }
    }
    return close(client_, id) == kFmOk;
  };
  // Scans from the first record on until a scan sees every record; each
  // record must be whole, and the keys must ascend.
  auto reader = [&](bool by_group) {
    uint32_t id = open_in_process(spec);
    if (id == 0) return false;
    auto deadline = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < deadline) {
      FmResultCode started = start(id, 0x00, "", by_group ? kGroupKey : kPrimeKey).result;
      if (started == kRecordNotFound) continue;  // nothing written yet
      if (FmResultCode code = started; code != kFmOk) {
        std::fprintf(stderr, "reader: START answered 0x%x\n", code);
        return false;
      }
      std::string previous;
      int seen = 0;
      std::string record;
      Reply reply;
      while ((reply = read_step(id, record)).result == kFmOk) {
        std::string key = by_group ? record.substr(8, 4) + record.substr(0, 8) : prime_of(record);
        bool whole = record.size() == 64 && record == body_of(std::atoi(record.substr(1, 7).c_str()));
        bool in_order = previous.empty() || (by_group ? key.substr(0, 4) >= previous.substr(0, 4) : key > previous);
        if (!whole || !in_order) {
          std::fprintf(stderr, "reader: after %s: %s\n", previous.c_str(), record.c_str());
          return false;
        }
        previous = key;
        ++seen;
      }
      if (reply.result != kEndOfFile) {
        std::fprintf(stderr, "reader: READ next answered 0x%x after %d records\n", reply.result, seen);
        return false;
      }
      if (seen == kRecords) return close(client_, id) == kFmOk;
    }
    return false;
  };
  ASSERT_TRUE(run_in_processes({writer, [&] { return reader(false); }, [&] { return reader(true); }}));
  uint32_t file = open_ok(spec);
  EXPECT_EQ(walk(file).size(), static_cast<size_t>(kRecords));
  expect_sound(file);
}

TEST_F(IndexedSharingTest, ReadersDuringHeavySplitsSeeWholeRecordsInOrder) { readers_during_heavy_splits(false); }

// The short path's held position made stale by another process's splits
// goes the way a message's does.
TEST_F(IndexedSharingTest, ShortReadsDuringHeavySplitsSeeWholeRecordsInOrder) { readers_during_heavy_splits(true); }

}  // namespace
}  // namespace filekeeper::indexed

namespace filekeeper::indexed {
namespace {

// Blocks missing from the pool are read from a view of the file. The view
// must show what another process wrote after it was made (here enough to
// make the view grow twice), and a file shortened under it by another
// program must give failed READs, not a fault.
TEST_F(IndexedSharingTest, BlocksReadFromTheFilesViewAreNeverStale) {
  constexpr int kFirst = 20;
  constexpr int kSize = 4000;
  constexpr int kLater = 800;  // over 3 MB: past the first view's reserve
  IndexedFile spec;
  spec.max_record = kSize;
  record_size_ = kSize;
  // Bodies that do not compress, so that the file really grows.
  auto record_of = [](int prime, const char* group) {
    std::string body(kSize - 12, ' ');
    std::mt19937 bytes(prime);
    for (char& c : body) c = static_cast<char>('A' + bytes() % 26);
    return make_record(prime, group, body, kSize);
  };
  uint32_t file = open_ok(spec);
  for (int r = 0; r < kFirst; ++r) ASSERT_EQ(write(file, record_of(r, "AAAA")).result, kFmOk);
  std::string record = make_record(kFirst - 1, "");
  ASSERT_EQ(read_key(file, record, kPrimeKey, 0).result, kFmOk);
  HelperProcess writer([&] {
    uint32_t id = open_in_process(spec);
    for (int r = kFirst; r < kFirst + kLater && id != 0; ++r) {
      if (write(id, record_of(r, "BBBB")).result != kFmOk) return false;
    }
    return id != 0 && close(client_, id) == kFmOk;
  });
  ASSERT_TRUE(writer.ok());
  for (int r = 0; r < kFirst + kLater; r += 3) {
    record = make_record(r, "");
    ASSERT_EQ(read_key(file, record, kPrimeKey, 0).result, kFmOk) << r;
    EXPECT_EQ(record, record_of(r, r < kFirst ? "AAAA" : "BBBB"));
  }
  ASSERT_EQ(truncate(IndexedFile{}.name.c_str(), 64 * 1024), 0);
  int failed = 0;
  for (int r = kFirst + kLater - 1; r >= kFirst; r -= 7) {
    record = make_record(r, "");
    if (read_key(file, record, kPrimeKey, 0).result != kFmOk) ++failed;
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace filekeeper::indexed
