// The record operations through the real file manager, on each of the four
// organizations: what one writes, the others read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/tools/access/tests/file_access_fixture.h"
#include "testing/read_file.h"

namespace {

using filetools_testing::FileAccessTest;
using Records = std::vector<std::string>;

// Writes records to a file of each organization, closes it, opens it again and checks what comes
// back, including the error numbers of operations that must fail. Data passes through the
// fixture's single record area: write and rewrite fill it, keyed operations on indexed files look
// for their key in it, and read copies the record out. Between operations the tests steer the file
// by setting fields of its block, such as the access mode, the start condition or the relative
// record number. A file is closed before it is opened in another mode.
constexpr uint32_t kEndOfFile = 259;

TEST_F(FileAccessTest, RecordSequentialWrittenReadAndExtended) {
  UtilityFileBlock& out = block("fixed.dat", kFileRecordSequential, 6);
  ASSERT_EQ(open(out, kOpenOutput), 0) << std::hex << out.errorNumber;
  EXPECT_EQ(out.openState, kStateOpen);
  for (const char* record : {"AAAAAA", "BBBBBB"}) ASSERT_EQ(write(out, record), 0) << out.errorNumber;
  ASSERT_EQ(FU0FLCLS(&context_, &out), 0);
  EXPECT_EQ(out.openState, kStateClosed);
  // Fixed-length records are stored back to back with nothing between them.
  EXPECT_EQ(testing_support::read_file(out.fileName), "AAAAAABBBBBB");
  ASSERT_EQ(open(out, kOpenExtend), 0) << out.errorNumber;
  ASSERT_EQ(write(out, "CCCCCC"), 0);
  ASSERT_EQ(FU0FLCLS(&context_, &out), 0);

  // REWRITE in place of the record just read.
  UtilityFileBlock& in = block("fixed.dat", kFileRecordSequential, 6);
  ASSERT_EQ(open(in, kOpenInputOutput), 0);
  EXPECT_EQ(read(in), "AAAAAA");
  EXPECT_EQ(read(in), "BBBBBB");
  // The REWRITE takes the place of "BBBBBB", the last record read, and leaves "CCCCCC" behind it
  // untouched.
  ASSERT_EQ(rewrite(in, "bbbbbb"), 0) << in.errorNumber;
  ASSERT_EQ(FU0FLCLS(&context_, &in), 0);
  ASSERT_EQ(open(in, kOpenInput), 0);
  EXPECT_EQ(read_all(in), (Records{"AAAAAA", "bbbbbb", "CCCCCC", "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &in), 0);
}

TEST_F(FileAccessTest, VariableRecordsKeepTheirLengths) {
  // A minimum of 1 below the maximum of 10 makes block() mark the records as variable. Each length
  // must then survive in the file, since read() cuts the record to the recordLength it gets back.
  UtilityFileBlock& file = block("variable.dat", kFileRecordSequential, 10, 1);
  ASSERT_EQ(file.variableRecords, 1);
  ASSERT_EQ(open(file, kOpenOutput), 0) << std::hex << file.errorNumber;
  for (const char* record : {"a", "abcdefghij", "abc"}) ASSERT_EQ(write(file, record), 0) << file.errorNumber;
  ASSERT_EQ(FU0FLCLS(&context_, &file), 0);
  ASSERT_EQ(open(file, kOpenInput), 0) << std::hex << file.errorNumber;
  EXPECT_EQ(read_all(file), (Records{"a", "abcdefghij", "abc", "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &file), 0);
}

}  // namespace

namespace {

TEST_F(FileAccessTest, LineSequentialKeepsItsLines) {
  UtilityFileBlock& out = block("lines.txt", kFileLineSequential, 10);
  ASSERT_EQ(open(out, kOpenOutput), 0) << std::hex << out.errorNumber;
  for (const char* record : {"alpha", "be ta  ", ""}) ASSERT_EQ(write(out, record), 0) << out.errorNumber;
  ASSERT_EQ(FU0FLCLS(&context_, &out), 0);
  std::string bytes = testing_support::read_file(out.fileName);
  // Each record ends in CR LF. Trailing spaces are kept, and the empty record is a bare CR LF.
  EXPECT_EQ(bytes, "alpha\r\nbe ta  \r\n\r\n");
  UtilityFileBlock& in = block("lines.txt", kFileLineSequential, 10);
  ASSERT_EQ(open(in, kOpenInput), 0);
  EXPECT_EQ(read_all(in), (Records{"alpha", "be ta  ", "", "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &in), 0);
}

TEST_F(FileAccessTest, RelativeByNumberAndInSequence) {
  UtilityFileBlock& file = block("numbers.rel", kFileRelative, 3);
  ASSERT_EQ(open(file, kOpenOutput), 0) << std::hex << file.errorNumber;
  ASSERT_EQ(write(file, "AAA"), 0);
  // In forward access the file manager assigns the numbers, 1 and then 2, and reports them in the
  // block.
  EXPECT_EQ(file.relativeRecordNumber, 1u);
  ASSERT_EQ(write(file, "BBB"), 0);
  EXPECT_EQ(file.relativeRecordNumber, 2u);
  ASSERT_EQ(FU0FLCLS(&context_, &file), 0);

  ASSERT_EQ(open(file, kOpenInputOutput, kAccessKeyed), 0) << std::hex << file.errorNumber;
  // In keyed access the caller chooses the number. Writing record 5 leaves 3 and 4 without a
  // record.
  file.relativeRecordNumber = 5;
  ASSERT_EQ(write(file, "EEE"), 0) << file.errorNumber;
  EXPECT_EQ(write(file, "XXX"), -1);
  EXPECT_EQ(file.errorNumber, 263u);  // the number is taken
  file.relativeRecordNumber = 4;
  // Number 4 lies below the highest record but was never written, so the READ ends in 260, not in
  // the end of the file.
  EXPECT_EQ(read(file), "!260");
  file.relativeRecordNumber = 2;
  EXPECT_EQ(read(file), "BBB");
  ASSERT_EQ(rewrite(file, "bbb"), 0) << file.errorNumber;
  file.relativeRecordNumber = 1;
  ASSERT_EQ(FU0FLDEL(&context_, &file), 0) << file.errorNumber;
  file.relativeRecordNumber = 3;
  // The search from 3 passes the empty numbers 3 and 4 and stops at 5, which START stores in the
  // block.
  file.startCondition = kStartNotLess;
  ASSERT_EQ(FU0FLSTR(&context_, &file), 0) << file.errorNumber;
  EXPECT_EQ(file.relativeRecordNumber, 5u);
  // START only positions the file: the first forward READ returns the record found, not the one
  // after it.
  file.accessMode = kAccessForward;
  EXPECT_EQ(read(file), "EEE");
  EXPECT_EQ(file.relativeRecordNumber, 5u);
  EXPECT_EQ(read(file), "!259");
  ASSERT_EQ(FU0FLCLS(&context_, &file), 0);

  ASSERT_EQ(open(file, kOpenInput), 0);
  // Record 1 was deleted and 3 and 4 never existed, so a forward read yields records 2 and 5
  // without gaps.
  EXPECT_EQ(read_all(file), (Records{"bbb", "EEE", "!259"}));
  ASSERT_EQ(FU0FLCLS(&context_, &file), 0);
}

// Records of the indexed tests: a 4-byte prime key, a 3-byte alternate key
// with duplicates, and two more bytes.
void define_keys(UtilityContext& context) {
  context.keyDefinitionCount = 2;
  // A definition is offset, length and flags. In "0003BBBcc" the prime key is "0003" and the
  // alternate key "BBB".
  context.keyDefinitions[0] = {0, 4, 0};
  context.keyDefinitions[1] = {4, 3, kKeyDuplicates};
}

TEST_F(FileAccessTest, IndexedByEitherKeyForwardAndBackward) {
  define_keys(context_);
  UtilityFileBlock& made = block("keys.idx", kFileIndexed, 9);
  ASSERT_EQ(open(made, kOpenOutput, kAccessKeyed), 0) << std::hex << made.errorNumber;
  // "0003" is written before "0002" and both have the alternate key "BBB". This order decides
  // which of them a READ by that key finds.
  for (const char* record : {"0003BBBcc", "0001AAAaa", "0002BBBbb"})
    ASSERT_EQ(write(made, record), 0) << made.errorNumber;
  // The prime key allows no duplicates, so a second "0002" is refused even though its alternate
  // key is new.
  EXPECT_EQ(write(made, "0002ZZZzz"), -1);
  EXPECT_EQ(made.errorNumber, 263u);
  ASSERT_EQ(FU0FLCLS(&context_, &made), 0);

  UtilityFileBlock& file = block("keys.idx", kFileIndexed, 9);
  // Fills the new block with the file's key parts, which keyed requests use to describe their key,
  // so it comes before the open.
  ASSERT_EQ(FU0GETIX(&context_, &file), 0) << std::hex << file.errorNumber;
  ASSERT_EQ(open(file, kOpenInputOutput, kAccessKeyed), 0) << std::hex << file.errorNumber;
  put_key("0002");
  EXPECT_EQ(read(file), "0002BBBbb");
  file.keyOfReference = 1;
  // The alternate key is looked up at its offset in the area, so four spaces stand in for the
  // prime key.
  put_key("    BBB");
  EXPECT_EQ(read(file), "0003BBBcc");  // the first of the duplicates written
  put_key("    CCC");
  EXPECT_EQ(read(file), "!260");
  // The key of reference stays in the block until it is changed. The DELETE below has to find its
  // record by the prime key again.
  file.keyOfReference = 0;
  put_key("0002");
  ASSERT_EQ(FU0FLDEL(&context_, &file), 0) << file.errorNumber;
  put_key("0001");
  ASSERT_EQ(read(file).substr(0, 4), "0001");
  ASSERT_EQ(rewrite(file, "0001AAAzz"), 0) << file.errorNumber;
  // In sequence: REWRITE and DELETE of the record just read.
  file.accessMode = kAccessForward;
  file.startCondition = kStartFirst;
  ASSERT_EQ(FU0FLSTR(&context_, &file), 0);
  EXPECT_EQ(read(file), "0001AAAzz");
  EXPECT_EQ(read(file), "0003BBBcc");
  ASSERT_EQ(rewrite(file, "0003BBBzz"), 0) << file.errorNumber;
  // The new key sorts behind the current position "0003", so the next READ in sequence meets the
  // record.
  ASSERT_EQ(write(file, "0004CCCcc"), 0) << file.errorNumber;
  EXPECT_EQ(read(file), "0004CCCcc");
  ASSERT_EQ(FU0FLDEL(&context_, &file), 0) << file.errorNumber;
  ASSERT_EQ(rewrite(file, "0003BBBcc"), -1);  // no record read since the DELETE
  // Only the failure is fixed here, not its number.
  EXPECT_NE(file.errorNumber, 0u);
  EXPECT_EQ(FU0FLCLS(&context_, &file), 0);

  // The START conditions, each followed by reading in its direction.
  struct Case {
    uint8_t condition;
    const char* key;
    uint8_t access;
    Records records;
  };
  // By now the file holds "0001AAAzz" and "0003BBBzz"; "0002" and "0004" are deleted. From the
  // absent "0002", not less leads to "0003" and not greater leads back to "0001".
  const Case cases[] = {
      {kStartNotLess, "0002", kAccessForward, {"0003BBBzz", "!259"}},
      {kStartNotGreater, "0002", kAccessBackward, {"0001AAAzz", "!259"}},
      {kStartEqual, "0003", kAccessForward, {"0003BBBzz", "!259"}},
      {kStartFirst, "", kAccessForward, {"0001AAAzz", "0003BBBzz", "!259"}},
      {kStartLast, "", kAccessBackward, {"0003BBBzz", "0001AAAzz", "!259"}},
  };
  ASSERT_EQ(open(file, kOpenInput, kAccessKeyed), 0);
  for (const Case& c : cases) {
    // The empty key of the first and last conditions copies nothing, so the area keeps its old
    // content, which those two conditions do not depend on.
    put_key(c.key);
    file.startCondition = c.condition;
    // The round before left the mode at its reading direction. START runs in keyed mode, and the
    // direction is set only for the reads that follow.
    file.accessMode = kAccessKeyed;
    ASSERT_EQ(FU0FLSTR(&context_, &file), 0) << std::hex << file.errorNumber;
    file.accessMode = c.access;
    EXPECT_EQ(read_all(file), c.records) << int{c.condition};
  }
  // The same absent key that served the two inequalities gives 260 when an equal key is asked for.
  put_key("0002");
  file.startCondition = kStartEqual;
  EXPECT_EQ(FU0FLSTR(&context_, &file), -1);
  EXPECT_EQ(file.errorNumber, 260u);
  EXPECT_EQ(FU0FLCLS(&context_, &file), 0);
}

}  // namespace

namespace {

TEST_F(FileAccessTest, UnicodeLinesWithTheirByteOrderMark) {
  // Must be set before the open, which decides about the byte-order mark.
  context_.codeSet = 4;
  UtilityFileBlock& out = block("unicode.txt", kFileLineSequential, 8);
  ASSERT_EQ(open(out, kOpenOutput), 0) << std::hex << out.errorNumber;
  // The length is passed because the text contains zero bytes; without it the string would end
  // after "a".
  ASSERT_EQ(write(out, std::string("a\0b\0", 4)), 0) << out.errorNumber;
  ASSERT_EQ(write(out, std::string("c\0", 2)), 0) << out.errorNumber;
  ASSERT_EQ(FU0FLCLS(&context_, &out), 0);
  std::string bytes = testing_support::read_file(out.fileName);
  // The mark, then two bytes for every character and line end: 2 + 4 + 4 + 2 + 4 = 16. The literal
  // is split after \xFE because the "a" that follows is a hexadecimal digit and would be taken
  // into the escape.
  EXPECT_EQ(bytes, std::string("\xFF\xFE"
                               "a\0b\0\r\0\n\0c\0\r\0\n\0",
                               16));
  UtilityFileBlock& in = block("unicode.txt", kFileLineSequential, 8);
  ASSERT_EQ(open(in, kOpenInput), 0) << std::hex << in.errorNumber;
  // The mark is not part of the data: the first record is four bytes long and starts with "a".
  EXPECT_EQ(read_all(in), (Records{std::string("a\0b\0", 4), std::string("c\0", 2), "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &in), 0);
}

}  // namespace
