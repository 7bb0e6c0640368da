/*
 * Sends reads, writes and rewrites of sequential files as request messages and compares both the
 * answers and the raw bytes on disk. A test plants bytes with put_file or writes them through an
 * open, works with the id from open_ok, and closes it before comparing contents. The cases run
 * from line files through fixed and length-framed records to an exclusive file kept in blocks.
 * Opens within a test use the same default name, so a later open sees what an earlier one left.
 */
#include <vector>

#include "files/manager/requests/open_files.h"
#include "files/manager/sequential/tests/sequential_test_support.h"

namespace filekeeper::sequential {
namespace {

using SequentialRecordsTest = SequentialTest;

// The maximum stays at the default of 100, so a line cut in these tests is cut by the read area.
const SeqFile kLineInput{.flags = kReadFlags | kVariableFlag, .form = 1, .min_record = 0};

// Reads every record of a file into areas of `area` bytes: each record
// with its answered length, then the result that ended the reading.
std::vector<std::string> read_all(SequentialTest& test, uint32_t id, uint32_t area, FmResultCode& ended,
                                  std::vector<FmResultCode>* information = nullptr) {
  std::vector<std::string> records;
  std::string record;
  // The bound keeps a reader that never reports an end from hanging the test: after 20 good reads
  // `ended` becomes 0xFFFFFFFF, which matches no expected result.
  for (int i = 0; i < 20; ++i) {
    SeqReply reply = test.read(id, record, area);
    if (reply.result != kFmOk) {
      ended = reply.result;
      return records;
    }
    records.push_back(record);
    if (information != nullptr) information->push_back(reply.information);
  }
  ended = 0xFFFFFFFF;
  return records;
}

TEST_F(SequentialRecordsTest, LinesAreReadByTheirLineEnds) {
  struct Case {
    std::string bytes;
    uint32_t area;
    bool pad;
    std::vector<std::string> records;
  };
  // An empty line ended by CR LF or found between CR and CR LF is a record, while a bare LF or FF
  // with nothing before it yields none. In the last case the CR LF after "abc\f" adds no record
  // either.
  const Case cases[] = {
      {"abc\r\n\r\ndef\r\n", 10, true, {"abc       ", "          ", "def       "}},
      {"abc\n\ndef\n", 10, false, {"abc", "def"}},
      {"a\tb\r\n", 10, false, {"a      b"}},
      {"last line", 20, false, {"last line"}},
      {"abc\r\r\ndef", 10, false, {"abc", "", "def"}},
      {"\n\f\nabc\f\r\n", 10, false, {"abc"}},
  };
  for (const Case& c : cases) {
    put_file(c.bytes);
    SeqFile file = kLineInput;
    // Without this bit a line is filled with spaces to the area, so "abc" comes back as ten
    // characters; with it the answered length is the line's own.
    if (!c.pad) file.flags |= 0x80000;
    uint32_t id = open_ok(file);
    FmResultCode ended = 0;
    EXPECT_EQ(read_all(*this, id, c.area, ended), c.records) << c.bytes;
    EXPECT_EQ(ended, 0x0010u) << c.bytes;
    std::string record;
    EXPECT_EQ(read(id, record).result, 0x0010u) << "a plain end of the data may be read again";
    EXPECT_EQ(close(client_, id), kFmOk);
  }
}

TEST_F(SequentialRecordsTest, TabStopsComeFromTheOpen) {
  put_file("a\tb\r\n");
  SeqFile file = kLineInput;
  file.flags |= 0x80000;
  // Columns count from 1. After "a" the next column is 2, already a stop, so the tab runs on to 5:
  // three spaces, then "b".
  file.extra = [] { BldStrParm(kParmTabStops, 2, "\x02\x05"); };
  uint32_t id = open_ok(file);
  std::string record;
  EXPECT_EQ(read(id, record).result, kFmOk);
  EXPECT_EQ(record, "a   b");
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialRecordsTest, LongLineIsCutAndRewrittenWhole) {
  put_file("0123456789ABCDE\r\nnext\r\n");
  SeqFile file = kLineInput;
  file.flags = kUpdateFlags | kVariableFlag | 0x80000;
  uint32_t id = open_ok(file);
  std::string record;
  SeqReply reply = read(id, record);
  EXPECT_EQ(reply.result, kFmOk);
  EXPECT_EQ(reply.information, 0x0697u);
  EXPECT_EQ(record, "0123456789");
  // The line on disk has 15 characters although only 10 were read, and a rewrite must match the
  // 15: 5 and 16 are refused, and so are 15 with a line feed among them. Refusals keep the record
  // current; the successful rewrite uses it up, hence 0x0043 for the repeat.
  EXPECT_EQ(rewrite(id, "short"), 0x0797u);
  EXPECT_EQ(rewrite(id, "abcdefghijklmnoX"), 0x0797u);
  EXPECT_EQ(rewrite(id, "abcdefg\nijklmno"), 0x0197u);
  EXPECT_EQ(rewrite(id, "abcdefghijklmno"), kFmOk);
  EXPECT_EQ(rewrite(id, "abcdefghijklmno"), 0x0043u);
  EXPECT_EQ(read(id, record).result, kFmOk);
  EXPECT_EQ(record, "next");
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "abcdefghijklmno\r\nnext\r\n");
}

TEST_F(SequentialRecordsTest, SubEndsTheDataForGood) {
  put_file("abc\x1Axyz");
  uint32_t id = open_ok(kLineInput);
  std::string record;
  // This open pads, so an area of exactly 3 keeps spaces out of the comparison.
  EXPECT_EQ(read(id, record, 3).result, kFmOk);
  EXPECT_EQ(record, "abc");
  EXPECT_EQ(read(id, record).result, 0x0010u);
  // Unlike a plain end of data, which answers 0x0010 again, the end made by 0x1A turns further
  // reads into 0x0096.
  EXPECT_EQ(read(id, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialRecordsTest, FixedRecordsAndTheShortLastOne) {
  put_file(std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c'));
  uint32_t id = open_ok({.flags = kReadFlags});
  FmResultCode ended = 0;
  std::vector<std::string> records = read_all(*this, id, 100, ended);
  // 250 bytes give two full records and a last one of 50, answered at its real length without
  // padding.
  EXPECT_EQ(records, (std::vector<std::string>{std::string(100, 'a'), std::string(100, 'b'), std::string(50, 'c')}));
  EXPECT_EQ(ended, 0x0010u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialRecordsTest, VariableRecordsAreFramedByTheirLengths) {
  uint32_t id = open_ok({.flags = kOutputFlags | kVariableFlag, .min_record = 1});
  EXPECT_EQ(write(id, "hello"), kFmOk);
  EXPECT_EQ(write(id, "hi"), kFmOk);
  EXPECT_EQ(write(id, ""), 0x0397u);
  EXPECT_EQ(write(id, std::string(101, 'x')), 0x0497u);
  EXPECT_EQ(close(client_, id), kFmOk);
  // Each length stands before and after its data, four bytes with the least significant first: 5 +
  // 8 and 2 + 8 make 23. The count is passed because the literal holds zero bytes. The two refused
  // writes left nothing.
  EXPECT_EQ(contents(), std::string("\5\0\0\0hello\5\0\0\0\2\0\0\0hi\2\0\0\0", 23));

  id = open_ok({.flags = kReadFlags | kVariableFlag, .min_record = 1});
  std::string record;
  SeqReply reply = read(id, record, 3);
  EXPECT_EQ(reply.information, 0x0697u);
  EXPECT_EQ(record, "hel");
  // The rest of a cut record is skipped, so this read starts at "hi" and not at "lo".
  EXPECT_EQ(read(id, record, 10).result, kFmOk);
  EXPECT_EQ(record, "hi");
  EXPECT_EQ(read(id, record, 10).result, 0x0010u);
  EXPECT_EQ(close(client_, id), kFmOk);

  // The second record's header says 2 and its trailer 3. The mismatch fails that read, and the
  // reads after it are refused with 0x0096.
  put_file(std::string("\5\0\0\0hello\5\0\0\0\2\0\0\0hi\3\0\0\0", 23));
  id = open_ok({.flags = kReadFlags | kVariableFlag, .min_record = 1});
  EXPECT_EQ(read(id, record).result, kFmOk);
  EXPECT_EQ(read(id, record).result, 0x2E98u);
  EXPECT_EQ(read(id, record).result, 0x0096u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialRecordsTest, WriteEndsReadingAndRightsAreChecked) {
  uint32_t id = open_ok({.flags = kFlagReadRight | kFlagWriteRight | kFlagSequentialAccess});
  std::string record;
  EXPECT_EQ(write(id, std::string(100, 'a')), kFmOk);
  EXPECT_EQ(read(id, record, 100).result, 0x0010u);
  // No record has been read and the open lacks kFlagRewriteRight; the answer is the one for the
  // missing right, not 0x0043.
  EXPECT_EQ(rewrite(id, std::string(100, 'b')), 0x0190u);
  EXPECT_EQ(close(client_, id), kFmOk);
  id = open_ok({.flags = kReadFlags});
  EXPECT_EQ(write(id, std::string(100, 'a')), 0x0790u);
  EXPECT_EQ(close(client_, id), kFmOk);
}

TEST_F(SequentialRecordsTest, LineRecordsOfPlainFilesMustNotHoldLineControls) {
  uint32_t id = open_ok({.flags = kOutputFlags | kVariableFlag, .form = 1, .min_record = 0});
  EXPECT_EQ(write(id, "a\nb"), 0x0197u);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "");
  // With kPrintFlag the line feed is data and passes through, and CR LF still closes the record.
  id = open_ok({.flags = kOutputFlags | kPrintFlag, .form = 1, .min_record = 0});
  EXPECT_EQ(write(id, "a\nb"), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "a\nb\r\n");
}

TEST_F(SequentialRecordsTest, RecordLockedByAnotherOpenIsRefusedAtOnce) {
  put_file(std::string(200, 'r'));
  uint32_t first = open_ok({.flags = kUpdateFlags});
  uint32_t second = open_ok({.flags = kUpdateFlags});
  std::string record;
  // Options of 0 are passed because the default, kNoLockRead, would take no lock and leave nothing
  // to refuse.
  EXPECT_EQ(read(first, record, 100, 0).result, kFmOk);
  EXPECT_EQ(read(second, record, 100, 0).result, 0x0099u) << "waiting asked, refused all the same";
  EXPECT_EQ(read(second, record, 100, 0x02).result, 0x0099u);
  EXPECT_EQ(send(first, kFnUnlock, nullptr).result, kFmOk);
  EXPECT_EQ(read(second, record, 100, 0).result, kFmOk);
  EXPECT_EQ(close(client_, first), kFmOk);
  EXPECT_EQ(close(client_, second), kFmOk);
}

}  // namespace
}  // namespace filekeeper::sequential

namespace filekeeper::sequential {
namespace {

// An exclusive file goes through the pool in blocks; records cross them.
TEST_F(SequentialRecordsTest, BlockedFileRecordsCrossBlocks) {
  // Blocks of 64 bytes never line up with records of 100: the second record, bytes 100 to 199,
  // touches three blocks.
  auto blocked = [](uint32_t flags) {
    SeqFile file{.flags = flags | kFlagExclusive, .max_record = 100};
    file.extra = [] { BldNumParm(kParmBlockBytes, 64); };
    return file;
  };
  uint32_t id = open_ok(blocked(kOutputFlags));
  for (char c : {'a', 'b', 'c'}) EXPECT_EQ(write(id, std::string(100, c)), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c'));
  id = open_ok(blocked(kUpdateFlags));
  OpenFileRecord* record_of_open = find_open_record(id);
  ASSERT_NE(record_of_open, nullptr);
  EXPECT_EQ(record_of_open->file->block_length, 64u);
  std::string record;
  EXPECT_EQ(read(id, record, 100).result, kFmOk);
  EXPECT_EQ(read(id, record, 100).result, kFmOk);
  EXPECT_EQ(record, std::string(100, 'b'));
  EXPECT_EQ(rewrite(id, std::string(100, 'B')), kFmOk);
  // The rewrite must leave the reading position after "b", so this read gives "c".
  EXPECT_EQ(read(id, record, 100).result, kFmOk);
  EXPECT_EQ(record, std::string(100, 'c'));
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string(100, 'a') + std::string(100, 'B') + std::string(100, 'c'));
}

}  // namespace
}  // namespace filekeeper::sequential
