// The record statements of indexed files in the database ISAM library on
// both libraries: START with every relation and direction, reading
// backwards, the order checks of sequential WRITE and of OPEN EXTEND, the
// checks of REWRITE and DELETE, the lengths, and FILE STATUS 02.
#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"

namespace isam_programs {
namespace {

// These values are ORed into one phrase byte for START: kLess | kReverse gives 0x64, kNotGreater |
// kReverse 0x74. Without kReverse the same relation leaves the reading direction upwards.
constexpr uint8_t kReverse = 0x04, kFirstOrLast = 0x02, kLess = 0x60, kNotGreater = 0x70;
// kReadPrevious goes into the phrase byte of a READ, while kStatus02 is a record flag of the file
// description and has to be set before OPEN.
constexpr uint8_t kReadPrevious = 0x01, kStatus02 = 0x40;

// A file of five records, keys 0001 to 0005, its data the key's digit
// repeated.
class IsamRecordsTest : public IsamLibraryProgramTest {
 protected:
  // ASSERT_EQ needs a void function and leaves just that function, so a failure in here does not
  // stop the calling test by itself. The file is closed again at the end, and each test opens it
  // in the mode it needs.
  void fill(IndexedProgram& program, size_t n = 0) {
    ASSERT_EQ(program.open(kOutput, n), "00");
    // For '3' the record is "0003" followed by "33333", nine characters. The loop goes upwards
    // because sequential output refuses a key that is not above the one before.
    for (char d = '1'; d <= '5'; ++d) ASSERT_EQ(program.write(std::string("000") + d + std::string(5, d), n), "00");
    ASSERT_EQ(program.close(n), "00");
  }
  // START on the first `key.size()` bytes of key `number` with the phrase bits.
  std::string start(IndexedProgram& program, const std::string& key, uint8_t phrase, uint8_t number = 0,
                    uint16_t at = 0) {
    // The key is copied into the record area itself, at the offset of the key that `number`
    // selects, so it overwrites whatever a READ left there. An alternate key at offset 4 needs
    // number 1 and at 4 together.
    std::memcpy(program.record() + at, key.data(), key.size());
    program.block()->key_of_reference = number;
    program.block()->start_key_length = static_cast<uint8_t>(key.size());
    return run_statement(program, 3, FILE_START, phrase);
  }
  // The keys READ NEXT (or PREVIOUS) delivers up to the end: "0002 0001 10".
  std::string keys_read(IndexedProgram& program, uint8_t phrase = 0, int most = 9) {
    // The result shows how the reading stopped. With a status at the end, as in "0002 0001 10",
    // the file ran out or failed; with a trailing blank, as in "0003 0002 ", the limit `most` was
    // reached first.
    std::string keys;
    for (int i = 0; i < most; ++i) {
      std::string status = run_statement(program, 1, FILE_READ, phrase);
      // Status 02 is a successful READ that reports a duplicate key, so it must not end the loop.
      if (status != "00" && status != "02") return keys + status;
      // The first four bytes are the prime key in these files, so the order is shown by prime key
      // even when the reading follows an alternate key.
      keys += program.record_text().substr(0, 4) + " ";
    }
    return keys;
  }
  // Looks into the key description the open file holds for the library. A description without
  // parts gives false, so an empty one cannot pass as ascending.
  bool key_parts_ascending(IndexedProgram& program, uint32_t number = 0) {
    const IsamKeyDescription& key = isam_work(program)->keys[number].acb.isam->key;
    for (int i = 0; i < key.parts; ++i) {
      if (key.part[i].type != 0) return false;
    }
    return key.parts > 0;
  }
};

TEST_P(IsamRecordsTest, StartBelowAKeyReadsDownwardsAndPreviousReadsUpwards) {
  IndexedProgram program(&area_, {in_library("below")});
  fill(program);
  ASSERT_EQ(program.open(kInput), "00");
  // "Less than 0003" in reverse finds 0002, and the following READ NEXT statements go on down to
  // 0001 and then to the end.
  EXPECT_EQ(start(program, "0003", kLess | kReverse), "00");
  EXPECT_EQ(std::string(isam_work(program)->reverse_mark, 4), "RVSD");
  EXPECT_TRUE(key_parts_ascending(program)) << "the descending mark is taken off again";
  EXPECT_EQ(keys_read(program), "0002 0001 10");
  EXPECT_EQ(result_text(program.block()), "10 *AT END*  ");
  EXPECT_EQ(start(program, "0003", kNotGreater | kReverse), "00");
  EXPECT_EQ(keys_read(program, 0, 2), "0003 0002 ");
  // READ PREVIOUS after a reversing START reads upwards.
  EXPECT_EQ(keys_read(program, kReadPrevious, 2), "0003 0004 ");
  // Nothing below the lowest key: no record, the mark taken off all the same.
  EXPECT_EQ(start(program, "0001", kLess | kReverse), "23");
  EXPECT_EQ(result_text(program.block()), "18 *NO REC*  ");
  EXPECT_TRUE(key_parts_ascending(program));
  // The failed START leaves no position to read from. The detail is 35 here, unlike the 34 a READ
  // gives after the end was reached, though the status is 46 for both.
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(result_text(program.block()), "35 POS-ERROR ");
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamRecordsTest, StartFirstAndLastAndOnALeadingPartOfTheKey) {
  IndexedProgram program(&area_, {in_library("ends", 1)});
  fill(program);
  ASSERT_EQ(program.open(kInput), "00");
  // No key begins with "9", yet START succeeds: with kFirstOrLast the key item does not matter,
  // and kReverse chooses the last record instead of the first.
  EXPECT_EQ(start(program, "9", kFirstOrLast | kReverse), "00");
  EXPECT_EQ(std::string(isam_work(program)->reverse_mark, 4), "RVSD");
  EXPECT_EQ(keys_read(program, 0, 2), "0005 0004 ");
  EXPECT_EQ(start(program, "9", kFirstOrLast), "00");
  // A START without kReverse has to blank the mark the reversing START left, or the next READ
  // would still go downwards.
  EXPECT_EQ(std::string(isam_work(program)->reverse_mark, 4), "    ");
  EXPECT_EQ(keys_read(program, 0, 2), "0001 0002 ");
  // A key item shorter than the key: its leading part, the saved prime key
  // that part padded with blanks.
  EXPECT_EQ(start(program, "000", kNotLess), "00");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(isam_work(program)->saved_prime_key), 4), "000 ");
  EXPECT_EQ(isam_work(program)->keys[0].rpl.options_1 & 0x60000, 0x20000u) << "a leading part";
  EXPECT_EQ(keys_read(program, 0, 1), "0001 ");
  EXPECT_EQ(start(program, "000", kGreater), "23") << "every key begins with 000";
  // Three bytes are compared. All five keys begin with "000", which is below "001", so no record
  // is found.
  EXPECT_EQ(start(program, "001", kNotLess), "23");
  EXPECT_EQ(start(program, "000", kEqual), "00");
  EXPECT_EQ(keys_read(program, 0, 1), "0001 ");
  // A START key length beyond the key is the key's length: nothing past
  // the key is taken.
  std::memcpy(program.record(), "0004", 4);
  // The length is set by hand because start() would derive it from the size of the key text. With
  // 200 taken as it stands, the compare would run far past the four key bytes.
  program.block()->start_key_length = 200;
  EXPECT_EQ(run_statement(program, 3, FILE_START, kEqual), "00");
  EXPECT_EQ(isam_work(program)->keys[0].rpl.start_key_length, 4);
  EXPECT_EQ(keys_read(program, 0, 1), "0004 ");
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamRecordsTest, AnEqualStartInReverseOnDuplicatesTakesTheLastOfThem) {
  FileSpec spec = in_library("same");
  // The prime key is bytes 0 to 3 and unique; the alternate key is bytes 4 to 6 and admits
  // duplicates.
  spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(program.open(kOutput), "00");
  for (const char* record : {"0001AAA", "0002BBB", "0003BBB", "0004BBB", "0005CCC"}) ASSERT_EQ(program.write(record), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(start(program, "BBB", kEqual | kReverse, 1, 4), "00");
  // Downwards from the last BBB come 0004, 0003 and 0002, then 0001 with AAA. 0005 with CCC lies
  // above the start and is not delivered.
  EXPECT_EQ(keys_read(program), "0004 0003 0002 0001 10");
  EXPECT_EQ(start(program, "BBB", kEqual, 1, 4), "00");
  // Without the reverse bit the same key starts at the first of the duplicates, 0002.
  EXPECT_EQ(keys_read(program, 0, 2), "0002 0003 ");
  EXPECT_TRUE(key_parts_ascending(program, 1));
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamRecordsTest, SequentialWriteAndTheFirstWriteOnExtendKeepTheKeysAscending) {
  IndexedProgram unique(&area_, {in_library("unique", 1)});
  ASSERT_EQ(unique.open(kOutput), "00");
  // The zero bytes are built with a counted string, since a plain literal would end at its first
  // zero byte.
  unique.set_record(std::string(4, '\0') + "ZERO");
  EXPECT_EQ(run_statement(unique, 0, FILE_WRITE, 0), "21") << "not above the zero bytes of OPEN";
  EXPECT_EQ(result_text(unique.block()), "16 *NO ASEND*");
  // 0002B is stored, 0002C is refused as equal and 0001A as lower. The braces matter: a braced
  // list is evaluated from left to right, so the statements run in the order written.
  EXPECT_EQ(in_sequence({unique.write("0002B"), unique.write("0002C"), unique.write("0001A")}), "002121");
  ASSERT_EQ(unique.close(), "00");
  // EXTEND: the first WRITE must go above the file's highest key.
  ASSERT_EQ(unique.open(kExtend), "00");
  EXPECT_EQ(unique.write("0002D"), "21");
  EXPECT_EQ(result_text(unique.block()), "16 *NO ASEND*");
  // The refused 0002D does not block the file: 0003C goes above 0002 and is stored, 0003D equals
  // it and is refused, 0004D is stored.
  EXPECT_EQ(in_sequence({unique.write("0003C"), unique.write("0003D"), unique.write("0004D")}), "002100");
  ASSERT_EQ(unique.close(), "00");

  FileSpec spec = in_library("same", 1);
  spec.keys = {{{{0, 4}}, true}};
  IndexedProgram duplicates(&area_, {spec});
  ASSERT_EQ(duplicates.open(kOutput), "00");
  // When the prime key admits duplicates, an equal key passes and just the lower 0001A gives 21.
  EXPECT_EQ(in_sequence({duplicates.write("0002B"), duplicates.write("0002C"), duplicates.write("0001A")}), "000021");
  ASSERT_EQ(duplicates.close(), "00");
  ASSERT_EQ(duplicates.open(kExtend), "00");
  EXPECT_EQ(duplicates.write("0002D"), "00") << "equal to the highest key: admitted";
  ASSERT_EQ(duplicates.close(), "00");
  // An empty file takes any first key on EXTEND.
  IndexedProgram empty(&area_, {in_library("empty", 1)});
  ASSERT_EQ(in_sequence({empty.open(kOutput), empty.close(), empty.open(kExtend)}), "000000");
  empty.set_record(std::string(4, '\0') + "ZERO");
  // No record is there to compare with, but the key must still be above zero bytes, so 0001A is
  // the first one stored.
  EXPECT_EQ(run_statement(empty, 0, FILE_WRITE, 0), "21") << "the order of sequential output still holds";
  EXPECT_EQ(in_sequence({empty.write("0001A"), empty.close(), empty.open(kInput)}), "000000");
  EXPECT_EQ(keys_read(empty), "0001 10");
  ASSERT_EQ(empty.close(), "00");
  IndexedProgram reader(&area_, {spec});
  ASSERT_EQ(reader.open(kInput), "00");
  // Two records come from OPEN OUTPUT and the third from the EXTEND, all under the equal key.
  EXPECT_EQ(keys_read(reader), "0002 0002 0002 10");
  ASSERT_EQ(reader.close(), "00");
}

TEST_P(IsamRecordsTest, RewriteAndDeleteNeedAReadAndTheSamePrimeKey) {
  IndexedProgram program(&area_, {in_library("update", 1)});
  fill(program);
  ASSERT_EQ(program.open(kInputOutput), "00");
  // No READ has been done since OPEN, so there is no record to replace, even though 0001 exists.
  EXPECT_EQ(program.rewrite("0001X"), "43");
  EXPECT_EQ(result_text(program.block()), "31 NO-READ   ");
  EXPECT_EQ(program.remove("0001"), "43");
  EXPECT_EQ(program.read_next(), "00");
  // The record read was 0001, so 0009X would change the prime key. The refusal keeps the position:
  // the next READ delivers 0002.
  EXPECT_EQ(program.rewrite("0009X"), "21");
  EXPECT_EQ(result_text(program.block()), "15 *KEY-CHG* ");
  EXPECT_EQ(in_sequence({program.read_next(), program.rewrite("0002Y")}), "0000");
  EXPECT_EQ(in_sequence({start(program, "0003", kEqual), program.rewrite("0003Z")}), "0043") << "START is no READ";
  EXPECT_EQ(in_sequence({program.read_next(), program.remove("0003")}), "0000");
  EXPECT_EQ(program.read_next(), "00") << "the position survives the DELETE";
  EXPECT_EQ(program.record_text().substr(0, 4), "0004");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(keys_read(program), "0001 0002 0004 0005 10");
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamRecordsTest, DynamicAccessUpdatesTheRecordJustReadAndRandomAccessByKey) {
  for (uint8_t access : {uint8_t{3}, uint8_t{2}}) {
    SCOPED_TRACE(access);
    IndexedProgram program(&area_, {in_library(access == 3 ? "dynamic" : "random", access)});
    fill(program);
    ASSERT_EQ(program.open(kInputOutput), "00");
    // Bound after OPEN, so that the checks below see the request each statement left behind.
    RPL& rpl = isam_work(program)->keys[0].rpl;
    EXPECT_EQ(in_sequence({program.read_key("0002"), program.rewrite("0002NEW")}), "0000");
    // In dynamic access a REWRITE of the record just read works on the library's current record,
    // request kind 0x31. In random access the same statement goes by key, 0x30.
    EXPECT_EQ(rpl.options_1, access == 3 ? 0x10510000u : 0x08510000u);
    EXPECT_EQ(rpl.request_kind, access == 3 ? 0x31 : 0x30);
    EXPECT_EQ(in_sequence({program.read_key("0001"), program.rewrite("0003NEW")}), "00" "00") << "another key: by key";
    EXPECT_EQ(rpl.options_1, 0x08510000u);
    EXPECT_EQ(in_sequence({program.read_key("0004"), program.remove("0004")}), "0000");
    EXPECT_EQ(rpl.request_kind, access == 3 ? 0x41 : 0x40);
    // Neither record exists: 0004 was just deleted and 0009 was never written. REWRITE by key does
    // not create a record.
    EXPECT_EQ(program.remove("0004"), "23");
    EXPECT_EQ(program.rewrite("0009NEW"), "23");
    EXPECT_EQ(in_sequence({program.read_key("0002"), program.read_key("0003")}), "0000");
    // The text proves that the REWRITE after reading 0001 changed record 0003, the one its key
    // names.
    EXPECT_EQ(program.record_text().substr(0, 7), "0003NEW");
    ASSERT_EQ(program.close(), "00");
  }
}

TEST_P(IsamRecordsTest, RecordLengthsOutsideTheFilesAreRefused) {
  FileSpec spec = in_library("lengths");
  spec.record_flags = 0x08 | 0x04;  // variable, the length read returned
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(program.open(kOutput), "00");
  program.set_record("0001A");
  struct Case {
    int32_t length;
    uint8_t statement;
    const char* result;
  };
  // A statement that succeeds leaves the detail of the one before.
  const Case cases[] = {{0, FILE_WRITE, "53 INV-LEN   "}, {11, FILE_WRITE, "32 EXCEED-LEN"}, {6, FILE_WRITE, "0 EXCEED-LEN"}};
  for (const Case& c : cases) {
    program.block()->record_length = c.length;
    run_statement(program, 0, c.statement, 0);
    EXPECT_EQ(result_text(program.block()), c.result) << c.length;
  }
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.block()->record_length, 6) << "the length the library read";
  // The READ above comes first so that a missing READ cannot be the cause of the refusal; the
  // length alone decides.
  for (int32_t length : {0, 11}) {
    program.block()->record_length = length;
    run_statement(program, 2, FILE_REWRITE, 0);
    EXPECT_EQ(result_text(program.block()), length == 0 ? "53 INV-LEN   " : "32 EXCEED-LEN");
  }
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamRecordsTest, DuplicateStatusTwoInAsciiAndEbcdicTypePrograms) {
  for (uint8_t code_set : {uint8_t{0}, uint8_t{8}}) {
    SCOPED_TRACE(code_set);
    FileSpec spec = in_library("status" + std::to_string(code_set));
    spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    spec.record_flags = kStatus02;
    IndexedProgram program(&area_, {spec});
    ASSERT_EQ(in_sequence({program.open(kOutput), program.write("0001AAA")}), "0000");
    isam_work(program)->header.code_set = code_set;  // as OPEN took it from the program
    EXPECT_EQ(program.write("0002AAA"), "02") << "WRITE always stores the characters";
    // A duplicate counts as success: the status is 02 but the return value stays 0.
    EXPECT_EQ(program.last_return(), 0);
    ASSERT_EQ(program.close(), "00");
    ASSERT_EQ(program.open(kInputOutput), "00");
    // The second OPEN took the code set from the program again, so the value has to be put back
    // before the READ.
    isam_work(program)->header.code_set = code_set;
    std::string two = code_set == 8 ? "\xF0\xF2" : "02";
    EXPECT_EQ(program.read_key("AAA", 0, 1, 4), two);
    EXPECT_EQ(program.record_text().substr(0, 7), "0001AAA");
    // The data is unchanged, but 0002 still shares the key AAA, so REWRITE reports the duplicate
    // as well.
    EXPECT_EQ(program.rewrite("0001AAA"), two);
    EXPECT_EQ(program.read_next(), "00") << "the last of its key";
    ASSERT_EQ(program.close(), "00");
  }
}

TEST_P(IsamRecordsTest, ReadingPastTheEndAsksTheLibraryOnce) {
  IndexedProgram program(&area_, {in_library("end", 1)});
  fill(program);
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(keys_read(program), "0001 0002 0003 0004 0005 10");
  EXPECT_EQ(result_text(program.block()), "10 *AT END*  ");
  // The first READ past the last record gives 10; a further one gives 46, with the detail that the
  // end was already reached.
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(result_text(program.block()), "34 AT-END    ");
  EXPECT_EQ(in_sequence({start(program, "0004", kNotLess), program.read_next()}), "0000") << "START clears the end";
  ASSERT_EQ(program.close(), "00");
}

// Each test above runs once for either library, and library_name supplies the suffix that tells
// the two runs apart.
INSTANTIATE_TEST_SUITE_P(BothLibraries, IsamRecordsTest, testing::Values(Library::kIsamlib2, Library::kIsamlib),
                         library_name);

}  // namespace
}  // namespace isam_programs
