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

// Every write the file manager makes to the file while it is hooked: where
// and what, made on the file as well.
std::vector<std::pair<uint64_t, std::string>> writes_made;
int32_t write_and_keep(OsHandle handle, const void* buffer, uint32_t count, uint32_t* done, void*) {
  auto fd = static_cast<int>(handle);
  writes_made.emplace_back(static_cast<uint64_t>(::lseek(fd, 0, SEEK_CUR)),
                           std::string(static_cast<const char*>(buffer), count));
  ssize_t n = ::write(fd, buffer, count);
  *done = n > 0 ? static_cast<uint32_t>(n) : 0;
  return n == static_cast<ssize_t>(count) ? 1 : 0;
}

// The record numbers of a file's whole, present slots of 28 bytes, each
// checked whole against what was written.
std::vector<uint32_t> present_numbers(const std::string& bytes, const std::map<uint32_t, std::string>& records) {
  std::vector<uint32_t> numbers;
  for (size_t at = 0; at + 28 <= bytes.size(); at += 28) {
    if (bytes[at + 3] != 1) continue;
    auto number = static_cast<uint32_t>(at / 28 + 1);
    auto it = records.find(number);
    EXPECT_TRUE(it != records.end() && bytes.substr(at, 28) == rel_slot(it->second, 24)) << "slot " << number;
    numbers.push_back(number);
  }
  return numbers;
}

// An exclusive session holds its appends back for the checkpoint interval;
// then a WRITE into an empty slot within the file that straddles a page.
// A kill may cut any of the writes the WRITE makes at a page boundary: the
// file left at each such cut must be the state after the appends up to
// some point, or after the WRITE too, with every slot whole.
TEST_F(RelativeChangeTest, AWriteCutAtAPageLeavesTheStateAfterTheRequestsUpToSomePoint) {
  const uint32_t kStraddling = 147;  // its slot: bytes 4088 to 4116
  for (uint32_t block_records : {0u, 1000u}) {
    SCOPED_TRACE("records a block " + std::to_string(block_records));
    std::filesystem::remove(scratch_.path("data.rel"));
    SetCheckpointInterval(3600 * 1000);
    uint32_t id = open_ok({.flags = kRelOutputFlags | kFlagExclusive, .max_record = 24, .extra = [&] {
      if (block_records != 0) BldNumParm(kParmBlockRecords, block_records);
    }});
    std::map<uint32_t, std::string> records;
    std::vector<uint32_t> appended;
    for (uint32_t number = 1; number <= 300; ++number) {
      if (number == kStraddling) continue;
      records[number] = "record " + std::to_string(number);
      records[number].resize(24, '.');
      ASSERT_EQ(write(id, number, records[number]).result, kFmOk);
      appended.push_back(number);
    }
    std::string before = contents();
    make_current(id);
    this_file().os.calls.write_file = write_and_keep;
    writes_made.clear();
    records[kStraddling] = "the straddling one......";
    ASSERT_EQ(write(id, kStraddling, records[kStraddling]).result, kFmOk);
    make_current(id);
    this_file().os.calls.write_file = system_calls().write_file;
    ASSERT_FALSE(writes_made.empty());

    std::string file = before;
    auto check_cut = [&](const std::string& cut) {
      std::vector<uint32_t> numbers = present_numbers(cut, records);
      std::vector<uint32_t> all = appended;
      all.insert(std::upper_bound(all.begin(), all.end(), kStraddling), kStraddling);
      bool prefix = numbers.size() <= appended.size() &&
                    std::equal(numbers.begin(), numbers.end(), appended.begin());
      EXPECT_TRUE(prefix || numbers == all) << numbers.size() << " records, the last " << numbers.back();
    };
    for (const auto& [offset, bytes] : writes_made) {
      for (uint64_t page_end = (offset / 4096 + 1) * 4096; page_end < offset + bytes.size(); page_end += 4096) {
        std::string cut = file;
        std::string piece = bytes.substr(0, page_end - offset);
        if (cut.size() < offset + piece.size()) cut.resize(offset + piece.size());
        cut.replace(offset, piece.size(), piece);
        check_cut(cut);
      }
      if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size());
      file.replace(offset, bytes.size(), bytes);
      check_cut(file);
    }
    ASSERT_EQ(close(client_, id), kFmOk);
    EXPECT_EQ(contents(), file);
  }
  SetCheckpointInterval(1000);
}

}  // namespace
}  // namespace filekeeper::relative
