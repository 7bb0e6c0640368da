#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/manager/os/os_calls.h"

#include "files/manager/relative/tests/relative_test_support.h"

namespace filekeeper::relative {
namespace {

class RelativeChangeTest : public RelativeTest {
 public:
  static RelReply write_with(FmClient* client, uint32_t id, uint32_t number, std::string record,
                             uint32_t options = 0) {
    return send_with(client, id, kFnWriteRandom, &record, [&] {
      BldNumParm(kParmRecordNumber, number);
      BldNumParm(kParmWriteOptions, options);
    });
  }
  RelReply write(uint32_t id, uint32_t number, std::string record, uint32_t options = 0) {
    return write_with(client_, id, number, std::move(record), options);
  }
  RelReply write_next(uint32_t id, std::string record) { return send(id, kFnWriteSequential, &record); }
  RelReply by_number(uint32_t id, uint8_t function, uint32_t number, std::string record = {}) {
    return send(id, function, function == kFnDeleteRandom ? nullptr : &record,
                [&] { BldNumParm(kParmRecordNumber, number); });
  }
  RelReply read(uint32_t id, uint32_t number, std::string& record, uint32_t area = 10) {
    record.assign(area, ' ');
    return send(id, kFnReadRandom, &record, [&] {
      BldNumParm(kParmRecordNumber, number);
      BldNumParm(kParmReadOptions, 0x80);
    });
  }
  uint32_t open_variable(uint32_t flags = kRelUpdateFlags) {
    return open_ok({.flags = flags | kRelVariableFlag, .min_record = 2});
  }
  void redo_record_cases(const std::string& session_name);
};

TEST_F(RelativeChangeTest, WritesFillGapsWithEmptySlots) {
  for (uint32_t flags : {kRelOutputFlags, kRelOutputFlags | kFlagExclusive}) {
    uint32_t id = open_variable(flags);
    ASSERT_EQ(write(id, 5, "FIVE").result, kFmOk);
    ASSERT_EQ(write(id, 2, "TWO").result, kFmOk);
    make_current(id);
    EXPECT_EQ(file_state().record_count, 5u);
    EXPECT_EQ(close(client_, id), kFmOk);
    std::string expected = std::string(14, '\0') + rel_slot("TWO", 10) + std::string(28, '\0') + rel_slot("FIVE", 10);
    EXPECT_EQ(contents(), expected) << std::hex << flags;
    EXPECT_EQ(std::string("\x03\0\0\x01TWO", 7), contents().substr(14, 7));
  }
}

TEST_F(RelativeChangeTest, WriteRefusals) {
  uint32_t id = open_variable(kRelOutputFlags);
  ASSERT_EQ(write(id, 1, "ONE").result, kFmOk);
  struct Case {
    uint32_t number;
    std::string record;
    FmResultCode result;
  };
  const Case cases[] = {
      {1, "AGAIN", 0x0022},
      {0, "ZERO", 0x0124},
      {2, "ELEVEN-LONG", 0x0497},
      {2, "X", 0x0397},
  };
  for (const Case& c : cases) EXPECT_EQ(write(id, c.number, c.record).result, c.result) << c.number << c.record;
  EXPECT_EQ(close(client_, id), kFmOk);
  id = open_ok({.flags = kFlagReadRight | kFlagRandomAccess | kRelVariableFlag, .min_record = 2});
  EXPECT_EQ(write(id, 2, "TWO").result, 0x0790u);
  EXPECT_EQ(write_next(id, "TWO").result, 0x0190u);
  EXPECT_EQ(close(client_, id), kFmOk);
  id = open_ok({.flags = kFlagWriteRight | kFlagSequentialAccess | kRelVariableFlag, .min_record = 2});
  EXPECT_EQ(write(id, 2, "TWO").result, 0x0190u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(RelativeChangeTest, RewriteAndDeleteKeepTheOldBytes) {
  uint32_t id = open_variable(kRelOutputFlags);
  ASSERT_EQ(write(id, 1, "ABCDEFGH").result, kFmOk);
  ASSERT_EQ(write(id, 2, "12345678").result, kFmOk);
  EXPECT_EQ(by_number(id, kFnRewriteRandom, 1, "xyz").result, kFmOk);
  EXPECT_EQ(by_number(id, kFnRewriteRandom, 2, "87654321").result, kFmOk);
  EXPECT_EQ(by_number(id, kFnDeleteRandom, 2).result, kFmOk);
  EXPECT_EQ(by_number(id, kFnDeleteRandom, 2).result, 0x0023u);
  EXPECT_EQ(by_number(id, kFnDeleteRandom, 0).result, 0x0023u);
  EXPECT_EQ(by_number(id, kFnRewriteRandom, 2, "AB").result, 0x0023u);
  EXPECT_EQ(by_number(id, kFnRewriteRandom, 3, "AB").result, 0x0023u);
  std::string record;
  EXPECT_EQ(read(id, 2, record).result, 0x0023u);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string("\x03\0\0\x01xyzDEFGH\0\0", 14) + std::string("\0\0\0\0" "87654321\0\0", 14));
}

TEST_F(RelativeChangeTest, CurrentRecordChanges) {
  uint32_t id = open_variable(kRelOutputFlags);
  ASSERT_EQ(write(id, 1, "ABCDEFGH").result, kFmOk);
  ASSERT_EQ(write(id, 3, "CCCC").result, kFmOk);
  std::string record;
  EXPECT_EQ(send(id, kFnRewriteSequential, &record).result, 0x0043u) << "no READ yet";
  ASSERT_EQ(read(id, 1, record, 4).information, 0x0697u);
  record = "abcd";
  EXPECT_EQ(send(id, kFnRewriteSequential, &record).result, 0x0043u) << "a cut record is not current";
  ASSERT_EQ(read(id, 1, record).result, kFmOk);
  record = "abcd";
  EXPECT_EQ(send(id, kFnRewriteSequential, &record).result, kFmOk);
  EXPECT_EQ(send(id, kFnRewriteSequential, &record).result, 0x0043u) << "an update ends the current record";
  record.assign(10, ' ');
  ASSERT_EQ(send(id, kFnReadNext, &record, [] { BldNumParm(kParmReadOptions, 0x08); }).number, 3u);
  EXPECT_EQ(send(id, kFnDeleteSequential, nullptr).result, kFmOk);
  make_current(id);
  EXPECT_EQ(this_open().lock_count, 0u);
  EXPECT_EQ(send(id, kFnUnlock, nullptr).result, kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents().substr(0, 8), std::string("\x04\0\0\x01" "abcd", 8));
  EXPECT_EQ(contents().substr(28, 8), std::string("\0\0\0\0" "CCCC", 8));
}

TEST_F(RelativeChangeTest, WriteNextReusesEmptySlotsAtTheEnd) {
  put_file(rel_slot("A", 10) + rel_slot("B", 10) + rel_slot("", 10, 0) + rel_slot("", 10, 0));
  uint32_t id = open_variable();
  RelReply reply = write_next(id, "CC");
  EXPECT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.number, 3u);
  EXPECT_EQ(write_next(id, "DD").number, 4u);
  EXPECT_EQ(write_next(id, "EE").number, 5u);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), rel_slot("A", 10) + rel_slot("B", 10) + rel_slot("CC", 10) + rel_slot("DD", 10) +
                            rel_slot("EE", 10));
  // After a READ the record found is the lowest slot WRITE next takes.
  put_file(rel_slot("A", 10) + rel_slot("", 10, 0) + rel_slot("", 10, 0));
  id = open_variable(kRelUpdateFlags | kFlagExtend);
  EXPECT_EQ(write_next(id, "BB").number, 2u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

// Processes write the same new record numbers at the same moment, number
// by number: each number is written once, the other writers hear 0x0022.
TEST_F(RelativeChangeTest, WritersOfTheSameNewRecordNumber) {
  constexpr uint32_t kRecords = 60;
  constexpr int kWriters = 3;
  put_file("");
  int go[kWriters][2], results[2];
  ASSERT_EQ(pipe(results), 0);
  pid_t children[kWriters];
  for (int writer = 0; writer < kWriters; ++writer) {
    ASSERT_EQ(pipe(go[writer]), 0);
    children[writer] = fork();
    if (children[writer] == 0) {
      FmClient* client = start_client();
      RelReply opened = open_with(client, {.flags = kRelUpdateFlags | kRelVariableFlag, .min_record = 2});
      for (uint32_t number = 1; number <= kRecords; ++number) {
        char byte = 0;
        if (::read(go[writer][0], &byte, 1) != 1) break;
        FmResultCode result = write_with(client, opened.length, number, "W" + std::to_string(writer)).result;
        byte = result == kFmOk ? 'w' : result == 0x0022 ? 'd' : 'e';
        (void)!::write(results[1], &byte, 1);
      }
      _exit(0);
    }
  }
  uint32_t written = 0, duplicates = 0;
  for (uint32_t number = 1; number <= kRecords; ++number) {
    for (int writer = 0; writer < kWriters; ++writer) ASSERT_EQ(::write(go[writer][1], "x", 1), 1);
    uint32_t round_written = 0;
    for (int writer = 0; writer < kWriters; ++writer) {
      char byte = 0;
      ASSERT_EQ(::read(results[0], &byte, 1), 1);
      round_written += byte == 'w';
      duplicates += byte == 'd';
    }
    EXPECT_EQ(round_written, 1u) << "record " << number;
    written += round_written;
  }
  for (pid_t child : children) waitpid(child, nullptr, 0);
  EXPECT_EQ(written, kRecords);
  EXPECT_EQ(duplicates, (kWriters - 1) * kRecords);
  std::string bytes = contents();
  ASSERT_EQ(bytes.size(), kRecords * 14);
  for (uint32_t i = 0; i < kRecords; ++i) EXPECT_EQ(bytes[i * 14 + 3], 1) << i;
}

// A child process that makes an exclusive session's appends and then one
// change, and ends itself inside that change's write calls as a kill would
// cut them: at write `cut_write`, after its first `cut_pages` pages (0:
// before the write). The system looks for a fatal signal before it copies
// each page of a write, so these are the cuts a kill can make.
uint32_t cut_write = 0;
uint32_t cut_pages = 0;
uint32_t change_writes_seen = 0;
constexpr int kCutMade = 3;
constexpr int kNoSuchCut = 4;     // the write has no more pages
constexpr int kChangeEnded = 5;   // the change made fewer writes

int32_t write_or_cut(OsHandle handle, const void* buffer, uint32_t count, uint32_t* done, void*) {
  auto fd = static_cast<int>(handle);
  if (change_writes_seen++ == cut_write) {
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    auto offset = static_cast<uint64_t>(::lseek(fd, 0, SEEK_CUR));
    uint64_t keep = cut_pages == 0 ? 0 : (offset / page + cut_pages) * page - offset;
    if (keep >= count) _exit(kNoSuchCut);
    if (keep != 0 && ::write(fd, buffer, keep) != static_cast<ssize_t>(keep)) _exit(1);
    _exit(kCutMade);
  }
  ssize_t n = ::write(fd, buffer, count);
  *done = n > 0 ? static_cast<uint32_t>(n) : 0;
  return n == static_cast<ssize_t>(count) ? 1 : 0;
}

// A change of one slot that straddles a page boundary, made after the
// session's appends (records 1 to `records`, held back by the checkpoint
// interval).
struct StraddlingChange {
  const char* what;
  uint32_t max_record;
  uint32_t records;
  uint32_t straddling;  // the slot's number
  uint8_t function;     // a WRITE into the empty slot, a REWRITE or a DELETE
  uint32_t block_records;
};

std::string record_text(const std::string& text, uint32_t length) {
  std::string record = text;
  record.resize(length, '.');
  return record;
}

// Whether `bytes` (whole slots; a partial last one is ignored: the OPEN
// cuts it) holds `records` and nothing else present, every slot whole and
// every empty one with an empty header; with `prefix`, the records of the
// first numbers only.
bool holds_records(const std::string& bytes, const std::map<uint32_t, std::string>& records, uint32_t max_record,
                   bool prefix) {
  const uint32_t slot_size = max_record + 4;
  std::vector<uint32_t> present;
  for (size_t at = 0; at + slot_size <= bytes.size(); at += slot_size) {
    auto number = static_cast<uint32_t>(at / slot_size + 1);
    if (bytes[at + 3] == 0) {
      if (bytes.compare(at, 4, std::string(4, '\0')) != 0) return false;
      continue;
    }
    auto it = records.find(number);
    if (it == records.end() || bytes.compare(at, slot_size, rel_slot(it->second, max_record)) != 0) return false;
    present.push_back(number);
  }
  std::vector<uint32_t> numbers;
  for (const auto& entry : records) numbers.push_back(entry.first);
  if (!prefix) return present == numbers;
  return present.size() <= numbers.size() && std::equal(present.begin(), present.end(), numbers.begin());
}

// A kill may cut any write of the change at any page boundary, or come
// between two writes: the next OPEN must find the state after the appends
// up to some point, or after the change too, with every slot whole (and a
// WRITE into an empty slot must leave the file so even before that OPEN,
// for a reader that knows nothing of side files). A change answered is
// there.
TEST_F(RelativeChangeTest, AChangeCutAtAPageLeavesTheStateAfterTheRequestsUpToSomePoint) {
  const StraddlingChange changes[] = {
      // slot 147 of 28 bytes: bytes 4088 to 4116
      {"WRITE into an empty slot", 24, 300, 147, kFnWriteRandom, 0},
      {"WRITE into an empty slot", 24, 300, 147, kFnWriteRandom, 1000},
      {"REWRITE", 24, 300, 147, kFnRewriteRandom, 0},
      {"REWRITE", 24, 300, 147, kFnRewriteRandom, 1000},
      // slot 2 of 4,094 bytes: its header is bytes 4094 to 4097
      {"DELETE", 4090, 5, 2, kFnDeleteRandom, 0},
      {"DELETE", 4090, 5, 2, kFnDeleteRandom, 10},
      // slot 4: its record is bytes 12286 to 16375
      {"REWRITE of a long record", 4090, 5, 4, kFnRewriteRandom, 10},
  };
  const std::string side_file = scratch_.path("data.rel") + "-redo";
  for (const StraddlingChange& change : changes) {
    SCOPED_TRACE(std::string(change.what) + ", records a block " + std::to_string(change.block_records));
    RelFile file{.flags = kRelOutputFlags | kFlagExclusive, .max_record = change.max_record, .extra = [&] {
      if (change.block_records != 0) BldNumParm(kParmBlockRecords, change.block_records);
    }};
    std::map<uint32_t, std::string> before, after;
    for (uint32_t number = 1; number <= change.records; ++number) {
      before[number] = record_text("record " + std::to_string(number), change.max_record);
    }
    if (change.function == kFnWriteRandom) before.erase(change.straddling);
    after = before;
    std::string changed = record_text("changed " + std::to_string(change.straddling), change.max_record);
    if (change.function == kFnDeleteRandom) {
      after.erase(change.straddling);
    } else {
      after[change.straddling] = changed;
    }
    uint32_t cuts = 0;
    bool ended = false;
    for (cut_write = 0; !ended; ++cut_write) {
      for (cut_pages = 0;; ++cut_pages) {
        std::filesystem::remove(scratch_.path("data.rel"));
        std::filesystem::remove(side_file);
        pid_t child = fork();
        if (child == 0) {
          FmClient* client = start_client();
          SetCheckpointInterval(3600 * 1000);
          uint32_t id = open_with(client, file).length;
          for (const auto& [number, record] : before) {
            if (write_with(client, id, number, record).result != kFmOk) _exit(1);
          }
          make_current(id);
          this_file().os.calls.write_file = write_or_cut;
          change_writes_seen = 0;
          std::string record = changed;
          RelReply reply = send_with(client, id, change.function,
                                     change.function == kFnDeleteRandom ? nullptr : &record,
                                     [&] { BldNumParm(kParmRecordNumber, change.straddling); });
          _exit(reply.result == kFmOk ? kChangeEnded : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        int how = WEXITSTATUS(status);
        if (how == kNoSuchCut) break;
        ASSERT_TRUE(how == kCutMade || (how == kChangeEnded && cut_pages == 0)) << how;
        SCOPED_TRACE("cut at write " + std::to_string(cut_write) + " after " + std::to_string(cut_pages) +
                     " pages");
        std::string left = contents();
        if (change.function == kFnWriteRandom) {
          EXPECT_TRUE(holds_records(left, before, change.max_record, true) ||
                      holds_records(left, after, change.max_record, false));
        }
        RelFile reopen = file;
        reopen.flags = kRelUpdateFlags | kFlagExclusive;
        uint32_t id = open_ok(reopen);
        EXPECT_EQ(close(client_, id), kFmOk);
        std::string found = contents();
        if (how == kChangeEnded) {
          EXPECT_TRUE(holds_records(found, after, change.max_record, false)) << "the change answered";
          ended = true;
          break;
        }
        ++cuts;
        EXPECT_TRUE(holds_records(found, before, change.max_record, true) ||
                    holds_records(found, after, change.max_record, false));
        EXPECT_FALSE(std::filesystem::exists(side_file));
      }
    }
    EXPECT_GT(cuts, 1u);
  }
}

// A session killed after its REWRITE's redo record went out and before the
// slot was written: the next OPEN writes the record in place only when it
// checks and belongs to the file found; any record goes at that OPEN. The
// session's OPEN names the file by `session_name` (a symbolic link to it
// leaves the record beside the file itself, where the OPEN by the file's
// own name finds it).
void RelativeChangeTest::redo_record_cases(const std::string& session_name) {
  constexpr uint32_t kStraddling = 147;  // bytes 4088 to 4116
  const std::string side_file = scratch_.path("data.rel") + "-redo";
  RelFile file{.flags = kRelOutputFlags | kFlagExclusive, .max_record = 24};
  std::map<uint32_t, std::string> before, after;
  for (uint32_t number = 1; number <= 300; ++number) {
    before[number] = record_text("record " + std::to_string(number), 24);
  }
  after = before;
  after[kStraddling] = record_text("changed", 24);
  pid_t child = fork();
  if (child == 0) {
    FmClient* client = start_client();
    uint32_t id = open_with(client, file).length;
    for (const auto& [number, record] : before) {
      if (write_with(client, id, number, record).result != kFmOk) _exit(1);
    }
    if (close(client, id) != kFmOk) _exit(1);
    file.flags = kRelUpdateFlags | kFlagExclusive;
    file.name = session_name;
    id = open_with(client, file).length;
    make_current(id);
    this_file().os.calls.write_file = write_or_cut;
    change_writes_seen = 0;
    cut_write = 0;
    cut_pages = 0;
    std::string record = after[kStraddling];
    send_with(client, id, kFnRewriteRandom, &record, [&] { BldNumParm(kParmRecordNumber, kStraddling); });
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kCutMade) << status;
  const std::string data = contents(), record = contents("data.rel-redo");
  ASSERT_TRUE(holds_records(data, before, 24, false));
  ASSERT_GT(record.size(), 60u);
  std::string changed_byte = record;
  changed_byte[60] ^= 1;
  struct Case {
    const char* what;
    std::string side;
    bool copied;  // the data file found is a copy of the one the record was written for
    const std::map<uint32_t, std::string>& found;
  };
  const Case cases[] = {
      {"whole", record, false, after},
      {"cut short", record.substr(0, 60), false, before},
      {"a byte changed", changed_byte, false, before},
      {"head made void", std::string(48, '\0') + record.substr(48), false, before},
      {"of the file before it was copied", record, true, before},
  };
  file.flags = kRelUpdateFlags;
  file.name = "data.rel";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(data, c.copied ? "copy.rel" : "data.rel");
    // Made while the first is there, the copy cannot take its inode.
    if (c.copied) std::filesystem::rename(scratch_.path("copy.rel"), scratch_.path("data.rel"));
    scratch_.write("data.rel-redo", c.side);
    uint32_t id = open_ok(file);
    EXPECT_FALSE(std::filesystem::exists(side_file));
    // Reads and writes seek only when the file's pointer is not where the
    // file manager keeps it: the OPEN must leave it there.
    make_current(id);
    EXPECT_EQ(::lseek(static_cast<int>(this_file().os.handle), 0, SEEK_CUR),
              static_cast<off_t>(this_file().os.cached_position));
    EXPECT_EQ(close(client_, id), kFmOk);
    EXPECT_TRUE(holds_records(contents(), c.found, 24, false));
  }
}

TEST_F(RelativeChangeTest, ARedoRecordGoesInPlaceOnlyWhenWholeAndTheFilesOwn) { redo_record_cases("data.rel"); }

// A file of the user's own under the redo record's name is no record: a
// change across a page goes without one, and no OPEN replays it or
// deletes it.
TEST_F(RelativeChangeTest, AFileOfTheUsersUnderTheRedoRecordsNameIsLeftAlone) {
  const std::string users = "the user's own notes\n";
  scratch_.write("data.rel-redo", users);
  RelFile file{.flags = kRelOutputFlags | kFlagExclusive, .max_record = 24};
  uint32_t id = open_ok(file);
  for (uint32_t number = 1; number <= 300; ++number) {
    ASSERT_EQ(write(id, number, record_text("record " + std::to_string(number), 24)).result, kFmOk);
  }
  ASSERT_EQ(close(client_, id), kFmOk);
  file.flags = kRelUpdateFlags | kFlagExclusive;
  id = open_ok(file);
  EXPECT_EQ(by_number(id, kFnRewriteRandom, 147, record_text("changed", 24)).result, kFmOk);  // across a page
  ASSERT_EQ(close(client_, id), kFmOk);
  id = open_ok(file);
  std::string record;
  EXPECT_EQ(read(id, 147, record, 24).result, kFmOk);
  EXPECT_EQ(record, record_text("changed", 24));
  ASSERT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents("data.rel-redo"), users);
}

TEST_F(RelativeChangeTest, ARedoRecordMadeThroughALinkLiesBesideTheFile) {
  ASSERT_EQ(symlink("data.rel", scratch_.path("link.rel").c_str()), 0);
  redo_record_cases("link.rel");
  EXPECT_FALSE(std::filesystem::exists(scratch_.path("link.rel-redo")));
}

}  // namespace
}  // namespace filekeeper::relative
