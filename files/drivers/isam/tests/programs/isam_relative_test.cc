// Relative files in the database ISAM library, played as compiled code runs
// them: OPEN and CLOSE go to the native relative entry of librecdrivers.so,
// which hands every file whose ASSIGN value names XDM to QTR5VRLE; the
// record statements go through the slots. The files live in isamlib2;
// inside a database session (isamlib) every OPEN is refused before the
// library is reached.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/relative_driver.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"
#include "files/drivers/relative/tests/relative_script.h"
#include "files/drivers/tests/reference_lines.h"

namespace isam_relative_programs {
namespace {

// The files of the edges program.
constexpr size_t kRel = 0, kExt = 1, kEmpty = 2;

using isam_programs::in_sequence;
using isam_programs::result_text;
using isam_programs::slot_entries;
using relative_testing::kDynamicAccess;
using relative_testing::kEqual;
using relative_testing::kExtend;
using relative_testing::kGreater;
using relative_testing::kInput;
using relative_testing::kInputOutput;
using relative_testing::kLess;
using relative_testing::kNotGreater;
using relative_testing::kNotLess;
using relative_testing::kOutput;
using relative_testing::kRandomAccess;
using relative_testing::kReadPrevious;
using relative_testing::kSequentialAccess;
using relative_testing::RelativeProgram;
using relative_testing::RelSpec;

constexpr uint8_t kOptional = 0x80;

class IsamRelativeTest : public isam_programs::IsamProgramTest {
 protected:
  void SetUp() override {
    IsamProgramTest::SetUp();
    pcb_->vector.QTR5VREL = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VREL));
  }
  // A file in the library: its name, then XDM.
  RelSpec relative(const std::string& name, uint8_t access = kDynamicAccess) const {
    RelSpec spec;
    spec.path = folder_.file(name) + ",XDM";
    spec.access_mode = access;
    return spec;
  }
  // Records "R<n>" under the numbers given, written in random access.
  void fill(const std::string& name, std::initializer_list<uint32_t> numbers, uint8_t key_digits = 5) {
    RelSpec spec = relative(name, kRandomAccess);
    spec.key_length = spec.key_digits = key_digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kOutput), "00") << result_text(program.block());
    for (uint32_t n : numbers) ASSERT_EQ(program.write("R" + std::to_string(n), n), "00") << n;
    ASSERT_EQ(program.close(), "00");
  }
  static std::string result(RelativeProgram& program) { return result_text(program.block()); }
  static isamdrivers::RelativeWorkArea* work(RelativeProgram& program) { return program.work_area(); }
};

// GnuCOBOL's lines for the shared relative script (10, 14, 22, 23, 24, 43,
// 46 among them), with the intended differences its generate.sh lists.
TEST_F(IsamRelativeTest, TheRelativeScriptGivesGnuCobolsStatusesKeysAndRecords) {
  RelativeProgram program(&area_, relative_testing::relative_script_files([&](const std::string& name) {
                            return relative(name);
                          }));
  EXPECT_EQ(relative_testing::play_relative_script(program),
            recdrivers_testing::reference_lines("files/drivers/relative/tests/cobc/expected_lines.txt"));
}

TEST_F(IsamRelativeTest, OptionWordsAndSlotsByOpenModeAndAccessMode) {
  fill("words", {1});
  for (const relative_testing::OpenModeRow& row : relative_testing::kOpenModeRows) {
    SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.access));
    RelativeProgram program(&area_, {relative("words", row.access)});
    ASSERT_EQ(program.open(row.mode), "00") << result(program);
    EXPECT_EQ(std::string(work(program)->header.eye_catcher, 4), "VREL");
    EXPECT_EQ(std::string(work(program)->acb.kind_name, 4), "RRDS");
    EXPECT_EQ(work(program)->acb.options_1, row.acb);
    EXPECT_EQ(work(program)->rpl.options_1, row.rpl);
    EXPECT_EQ(slot_entries(program.block()), row.slots);
    EXPECT_EQ(work(program)->highest, 9999u) << "a 4-digit key";
    EXPECT_EQ(program.unlock(), "00") << "UNLOCK changes nothing";
    EXPECT_EQ(program.close(), "00");
    EXPECT_EQ(slot_entries(program.block()), "- - - - -");
  }
  // Option word 2: EXTEND, an OPTIONAL file that I-O or EXTEND may make,
  // the lock mode and the exclusive phrase.
  RelSpec locked = relative("words");
  locked.lock_mode = 3;
  locked.record_flags = kOptional;
  RelativeProgram program(&area_, {locked});
  ASSERT_EQ(program.open(kExtend, 0, 0x04), "00");
  EXPECT_EQ(work(program)->acb.options_2, 0x04000000u | 0x08000000u | 0x80000000u | 0x8000u);
  EXPECT_EQ(program.close(), "00");
}

// Inside a database session the library is isamlib, which keeps no
// relative files: OPEN is refused before the access method is reached.
// Without a session, a multithreaded run refuses the process-wide storage
// classes, a session or not.
TEST_F(IsamRelativeTest, RefusedUnderIsamlibAndForSharedStorageInAMultithreadedRun) {
  start_session();
  for (uint8_t mode : {kInput, kInputOutput, kOutput, kExtend}) {
    RelativeProgram program(&area_, {relative("in-session")});
    EXPECT_EQ(program.open(mode), "37");
    EXPECT_EQ(result(program), "107 UNSUPPORT ");
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
  EXPECT_EQ(pcb_->isam_access_area, nullptr) << "no library bound";
  end_session();
  pcb_->single_thread = 0;
  RelativeProgram program(&area_, {relative("shared")});
  for (uint8_t storage : {0x10, 0x40}) {
    program.block()->option_byte = storage;
    EXPECT_EQ(program.open(kOutput), "37");
    EXPECT_EQ(result(program), "107 UNSUPPORT ");
  }
  program.block()->option_byte = 0x20;
  EXPECT_EQ(in_sequence({program.open(kOutput), program.close()}), "0000") << "run-unit storage";
}

TEST_F(IsamRelativeTest, OpenResultsAndTheAbsentOptionalFile) {
  RelSpec absent = relative("absent");
  absent.record_flags = kOptional;
  RelativeProgram program(&area_, {absent});
  EXPECT_EQ(program.open(kInput), "05");
  EXPECT_EQ(result(program), "7 *UNCIN OP*");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinunc - ystinunc -");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(result(program), "14 *NOPN END*");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(program.read_key(1), "23");
  EXPECT_EQ(result(program), "19 *NOPN INV*");
  EXPECT_EQ(program.start(1, kEqual), "23");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(result(program), "0 *UNOPN CL*");
  // I-O makes it.
  EXPECT_EQ(program.open(kInputOutput), "05");
  EXPECT_EQ(result(program), "7 *FILE-CRE*");
  EXPECT_EQ(in_sequence({program.write("R3", 3), program.read_key(3), program.close()}), "000000");

  RelativeProgram missing(&area_, {relative("missing")});
  EXPECT_EQ(missing.open(kInputOutput), "35");
  EXPECT_EQ(result(missing), "92 NON-FILE  ");
  // Another record length than the file's: the library refuses it.
  RelSpec longer = relative("absent");
  longer.record_length = 12;
  RelativeProgram other(&area_, {longer});
  EXPECT_EQ(other.open(kInput), "39");
  EXPECT_EQ(result(other), "27 INV-LRECL ");
  EXPECT_EQ(other.block()->work_area, nullptr);
}

// The RELATIVE KEY into a record number before a READ by key, for every
// form, with the conditions its value meets; the item as it was after
// every statement.
TEST_F(IsamRelativeTest, RelativeKeyToRecordNumber) {
  fill("keys", {1, 5, 7, 258});
  using std::string;
  struct Row {
    const char* what;
    uint8_t type, length, digits, level;
    string bytes;
    const char* result;  // "0 R<n>" when a record was read
  };
  const string ebcdic_5("\xF0\xF0\xF0\xF5", 4);
  const Row rows[] = {
      {"display 0005", 2, 4, 4, 3, "0005", "0 R5"},
      {"display 0258", 2, 4, 4, 3, "0258", "0 R258"},
      {"display, no record", 2, 4, 4, 3, "0006", "18 *NO REC* "},
      {"display zero", 2, 4, 4, 3, "0000", "18 *NO REC* "},
      {"display minus zone", 2, 4, 4, 2, "000\x55", "18 *NO REC* "},
      {"display colon", 2, 4, 4, 3, "00:5", "55 R.KEY-ERR "},
      {"display blank", 2, 4, 4, 3, "  05", "55 R.KEY-ERR "},
      {"display 3,000,000,000", 2, 12, 12, 3, "003000000000", "18 *NO REC* "},
      {"display above 2 digits' highest", 2, 12, 2, 3, "000000000258", "55 R.KEY-ERR "},
      {"... tolerated at level 2", 2, 12, 2, 2, "000000000258", "0 R258"},
      {"binary 1 byte", 4, 1, 2, 3, string("\x07", 1), "0 R7"},
      {"binary 2 bytes big-endian", 4, 2, 4, 3, string("\x01\x02", 2), "0 R258"},
      {"binary 3 bytes 00 01 02", 4, 3, 7, 3, string("\x00\x01\x02", 3), "0 R258"},
      {"binary 4 bytes", 4, 4, 9, 3, string("\x00\x00\x01\x02", 4), "0 R258"},
      {"binary 5 bytes", 4, 5, 10, 3, string("\x00\x00\x00\x01\x02", 5), "0 R258"},
      {"binary 5 bytes, high byte", 4, 5, 10, 3, string("\x01\x00\x00\x01\x02", 5), "18 *NO REC* "},
      {"binary 6 bytes, fifth 0x80", 4, 6, 10, 3, string("\x00\x00\x80\x00\x01\x02", 6), "18 *NO REC* "},
      {"binary 8 bytes", 4, 8, 18, 3, string("\0\0\0\0\0\0\x01\x02", 8), "0 R258"},
      {"binary 8 bytes, upper half", 4, 8, 18, 3, string("\0\0\0\x01\0\0\x01\x02", 8), "18 *NO REC* "},
      {"native binary 2 bytes", 5, 2, 4, 3, string("\x02\x01", 2), "0 R258"},
      {"native binary 3 bytes", 5, 3, 7, 3, string("\x02\x01\x00", 3), "0 R258"},
      {"native binary 7 bytes", 5, 7, 16, 3, string("\x02\x01\0\0\0\0\0", 7), "0 R258"},
      {"packed 258", 3, 2, 3, 3, string("\x25\x8F", 2), "0 R258"},
      {"packed C sign", 3, 2, 3, 3, string("\x00\x5C", 2), "0 R5"},
      {"packed D sign, level 3", 3, 2, 3, 3, string("\x00\x5D", 2), "55 R.KEY-ERR "},
      {"packed D sign, level 2", 3, 2, 3, 2, string("\x00\x5D", 2), "18 *NO REC* "},
      {"packed digit above 9", 3, 2, 3, 3, string("\x0A\x5F", 2), "55 R.KEY-ERR "},
      {"packed 10 digits too large", 3, 6, 11, 3, string("\x00\x30\x00\x00\x00\x0F", 6), "18 *NO REC* "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    area_.standard_level = row.level;
    RelSpec spec = relative("keys", kRandomAccess);
    spec.key_type = row.type;
    spec.key_length = row.length;
    spec.key_digits = row.digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kInput), "00");
    std::memcpy(program.key(), row.bytes.data(), row.length);
    program.set_record("");
    program.read_key();
    std::string got = result(program);
    if (program.block()->result_code == 0) got = "0 " + program.record_text().substr(0, program.record_text().find(' '));
    EXPECT_EQ(got.substr(0, std::strlen(row.result)), row.result);
    EXPECT_EQ(string(reinterpret_cast<char*>(program.key()), row.length), row.bytes) << "the item as it was";
    EXPECT_EQ(program.close(), "00");
  }
  // An EBCDIC-type program's display digits (its file name and FILE
  // STATUS are EBCDIC too: the program turns EBCDIC-type once open).
  area_.standard_level = 3;
  RelSpec spec = relative("keys", kRandomAccess);
  RelativeProgram ebcdic(&area_, {spec});
  ASSERT_EQ(ebcdic.open(kInput), "00");
  area_.code_set = 8;
  std::memcpy(ebcdic.key(), "\xF0\xF2\xF5\xF8", 4);
  ebcdic.read_key();
  EXPECT_EQ(ebcdic.block()->result_code, 0) << result(ebcdic);
  EXPECT_EQ(ebcdic.record_text().substr(0, 4), "R258");
  std::memcpy(ebcdic.key(), "0258", 4);
  ebcdic.read_key();
  EXPECT_EQ(result(ebcdic), "55 R.KEY-ERR ") << "ASCII digits are no digits there";
  // A last zone of 0xD is a minus there.
  std::memcpy(ebcdic.key(), "\xF0\xF2\xF5\xD8", 4);
  ebcdic.read_key();
  EXPECT_EQ(result(ebcdic), "55 R.KEY-ERR ");
  area_.standard_level = 2;
  ebcdic.read_key();
  EXPECT_EQ(result(ebcdic), "18 *NO REC*  ");
  area_.standard_level = 3;
  area_.code_set = 0;
  ebcdic.close();
}

// The record number back into the RELATIVE KEY after a sequential READ,
// for every form: record 258 in the item's own bytes.
TEST_F(IsamRelativeTest, RecordNumberToRelativeKey) {
  fill("numbers", {258});
  using std::string;
  struct Row {
    const char* what;
    uint8_t type, length, digits;
    string bytes;
  };
  const Row rows[] = {
      {"display 4", 2, 4, 4, "0258"},
      {"display 9", 2, 9, 9, "000000258"},
      {"binary 2", 4, 2, 4, string("\x01\x02", 2)},
      {"binary 3", 4, 3, 7, string("\x00\x01\x02", 3)},
      {"binary 4", 4, 4, 9, string("\x00\x00\x01\x02", 4)},
      {"binary 6", 4, 6, 14, string("\x00\x00\x00\x00\x01\x02", 6)},
      {"binary 8", 4, 8, 18, string("\0\0\0\0\0\0\x01\x02", 8)},
      {"native 1 (low byte)", 5, 1, 3, string("\x02", 1)},
      {"native 2", 5, 2, 4, string("\x02\x01", 2)},
      {"native 5", 5, 5, 12, string("\x02\x01\0\0\0", 5)},
      {"packed 2", 3, 2, 3, string("\x25\x8F", 2)},
      {"packed 4", 3, 4, 7, string("\x00\x00\x25\x8F", 4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RelSpec spec = relative("numbers", kSequentialAccess);
    spec.key_type = row.type;
    spec.key_length = row.length;
    spec.key_digits = row.digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kInput), "00");
    std::memset(program.key(), 0x77, row.length);
    EXPECT_EQ(program.read_next(), "00") << result(program);
    EXPECT_EQ(string(reinterpret_cast<char*>(program.key()), row.length), row.bytes);
    EXPECT_EQ(program.close(), "00");
  }
  RelSpec spec = relative("numbers", kSequentialAccess);
  RelativeProgram ebcdic(&area_, {spec});
  ASSERT_EQ(ebcdic.open(kInput), "00");
  area_.code_set = 24;
  ebcdic.read_next();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ebcdic.key()), 4), "\xF0\xF2\xF5\xF8");
  area_.code_set = 0;
  ebcdic.close();
}

// A key of 0 and a 5-byte key with a high byte name no record: WRITE has
// no space for it, the other statements find no record; the library is
// not called.
TEST_F(IsamRelativeTest, KeysThatNameNoRecord) {
  fill("none", {1, 2});
  struct Key {
    uint8_t type, length, digits;
    std::string bytes;
  } keys[] = {{2, 4, 4, "0000"}, {4, 5, 10, std::string("\x01\x00\x00\x00\x01", 5)}};
  for (const Key& key : keys) {
    RelSpec spec = relative("none");
    spec.key_type = key.type;
    spec.key_length = key.length;
    spec.key_digits = key.digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kInputOutput), "00");
    auto run = [&](uint8_t statement, uint8_t phrase) {
      std::memcpy(program.key(), key.bytes.data(), key.length);
      program.set_record("X");
      program.block()->statement_code = statement;
      program.block()->phrase_flags = phrase;
      static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};
      program.block()->slots[kSlot[statement]](&area_, program.block());
      return result(program) + " " + program.status();
    };
    EXPECT_EQ(run(FILE_WRITE, 0), "21 *NO SPACE* 24");
    EXPECT_EQ(run(FILE_READ, 0x08), "18 *NO REC*   23");
    EXPECT_EQ(run(FILE_START, kEqual), "18 *NO REC*   23");
    EXPECT_EQ(run(FILE_REWRITE, 0), "18 *NO REC*   23");
    EXPECT_EQ(run(FILE_DELETE, 0), "18 *NO REC*   23");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(program.key()), key.length), key.bytes);
    EXPECT_EQ(program.close(), "00");
  }
}

// A 4-digit key holds record numbers up to 9,999: a READ that meets
// record 10,000 reports 13 "RRN>R.KEY " and keeps the key (at level 2 the
// key takes the low digits); a sequential WRITE past it 24.
TEST_F(IsamRelativeTest, AFourDigitKeyMeetsRecordTenThousand) {
  fill("wide", {9999, 10000});
  for (uint8_t level : {3, 2}) {
    area_.standard_level = level;
    RelativeProgram program(&area_, {relative("wide", kSequentialAccess)});
    ASSERT_EQ(in_sequence({program.open(kInput), program.read_next()}), "0000");
    EXPECT_EQ(program.key_text(), "9999");
    if (level == 3) {
      EXPECT_EQ(program.read_next(), "14");
      EXPECT_EQ(result(program), "13 RRN>R.KEY ");
      EXPECT_EQ(program.key_text(), "9999");
      EXPECT_EQ(program.read_next(), "46");
    } else {
      EXPECT_EQ(program.read_next(), "00");
      EXPECT_EQ(program.key_text(), "0000");
    }
    EXPECT_EQ(program.close(), "00");
  }
  area_.standard_level = 3;
  fill("edge", {9998});
  RelativeProgram writer(&area_, {relative("edge", kSequentialAccess)});
  ASSERT_EQ(writer.open(kExtend), "00");
  EXPECT_EQ(writer.write("NEXT"), "00");
  EXPECT_EQ(writer.key_text(), "9999");
  EXPECT_EQ(writer.write("BEYOND"), "24");
  EXPECT_EQ(result(writer), "24 RRN>R.KEY ");
  EXPECT_EQ(writer.key_text(), "9999");
  writer.write("AGAIN");
  EXPECT_EQ(result(writer), "44 *BOUNDARY*");
  EXPECT_EQ(writer.close(), "00");
}

// In dynamic and random access a REWRITE or DELETE of the record just read
// works on the library's current record; any other number by number. In
// sequential access they need the READ just before.
TEST_F(IsamRelativeTest, RewriteAndDeleteOfTheRecordReadOrByNumber) {
  fill("update", {1, 2, 3, 4});
  for (uint8_t access : {kRandomAccess, kDynamicAccess}) {
    SCOPED_TRACE(int{access});
    RelativeProgram program(&area_, {relative("update", access)});
    ASSERT_EQ(program.open(kInputOutput), "00");
    ASSERT_EQ(program.read_key(2), "00");
    EXPECT_EQ(program.rewrite("NEW2"), "00");
    EXPECT_EQ(work(program)->rpl.request_kind, 0x31);
    EXPECT_EQ(work(program)->rpl.options_1, 0x10510000u);
    EXPECT_EQ(program.rewrite("NEW3", 3), "00");
    EXPECT_EQ(work(program)->rpl.request_kind, 0x32);
    EXPECT_EQ(work(program)->rpl.options_1, 0x08510000u);
    ASSERT_EQ(program.read_key(4), "00");
    EXPECT_EQ(program.remove(4), "00");
    EXPECT_EQ(work(program)->rpl.request_kind, 0x41);
    EXPECT_EQ(program.remove(1), "00");
    EXPECT_EQ(work(program)->rpl.request_kind, 0x42);
    EXPECT_EQ(in_sequence({program.read_key(2), program.record_text().substr(0, 4), program.read_key(3),
                           program.record_text().substr(0, 4), program.read_key(1), program.read_key(4)}),
              "00NEW200NEW32323");
    EXPECT_EQ(in_sequence({program.write("R1", 1), program.write("R4", 4), program.rewrite("R2", 2),
                           program.rewrite("R3", 3), program.close()}),
              "0000000000");
  }
  RelativeProgram program(&area_, {relative("update", kSequentialAccess)});
  ASSERT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(program.start(2, kEqual), "00");
  EXPECT_EQ(program.rewrite("AFTER-START"), "43");
  EXPECT_EQ(result(program), "31 NO-READ   ");
  EXPECT_EQ(in_sequence({program.read_next(), program.remove(), program.remove()}), "000043");
  EXPECT_EQ(in_sequence({program.read_next(), program.key_text(), program.rewrite("SEQ3")}), "00000300");
  EXPECT_EQ(program.close(), "00");
}

// The statements of cobc/relative_edges.cbl as this system's compiler
// makes them, one line each: START by every relation then READ NEXT (the
// library is asked for the next record only, and delivers the record
// START found; after < and <= READ NEXT goes on upwards from the record
// below the key), READ PREVIOUS, EXTEND after the last record and of an
// empty OPTIONAL file, REWRITE and DELETE of the record read and of
// another.
std::vector<std::string> relative_edge_lines(RelativeProgram& program) {
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  auto show_read = [&](const std::string& step, const std::string& status, size_t n = kRel) {
    lines.push_back(step + "=" + status + " " + program.key_text(n) + " " + program.record_text(n));
  };
  auto start = [&](const std::string& step, long key, uint8_t relation) {
    std::string status = program.start(key, relation);
    show(step, status);
    if (status != "00") return;
    for (int i = 0; i < 2; ++i) show_read("read_next", program.read_next());
  };
  program.open(kOutput);
  for (long n : {2, 5, 7}) program.write("R" + std::to_string(n), n);
  program.close();
  program.open(kInput);
  start("start_equal", 5, kEqual);
  start("start_equal_none", 6, kEqual);
  start("start_not_less", 3, kNotLess);
  start("start_greater", 3, kGreater);
  start("start_greater_none", 7, kGreater);
  start("start_less", 6, kLess);
  start("start_less_equal", 5, kLess);
  start("start_less_none", 2, kLess);
  start("start_less_last", 9, kLess);
  start("start_not_greater", 5, kNotGreater);
  start("start_not_greater_none", 1, kNotGreater);
  show("start_not_greater", program.start(6, kNotGreater));
  for (int i = 0; i < 2; ++i) show_read("read_previous", program.read_next(kRel, kReadPrevious));
  program.close();
  show("open_extend", program.open(kExtend, kExt));
  std::string status = program.write("E8", -1, kExt);
  show("write_extend", status + " " + program.key_text(kExt));
  program.close(kExt);
  show("open_extend_absent", program.open(kExtend, kEmpty));
  status = program.write("M1", -1, kEmpty);
  show("write_extend_empty", status + " " + program.key_text(kEmpty));
  program.close(kEmpty);
  program.open(kInputOutput);
  show_read("read_key", program.read_key(5));
  show("rewrite_read", program.rewrite("NEW5"));
  show("rewrite_other", program.rewrite("NEW7", 7));
  show_read("read_key", program.read_key(2));
  show("delete_read", program.remove());
  show("delete_other", program.remove(8));
  show("start_not_less", program.start(1, kNotLess));
  for (int i = 0; i < 3; ++i) show_read("read_next", program.read_next());
  program.close();
  return lines;
}

TEST_F(IsamRelativeTest, TheEdgesGiveGnuCobolsStatusesKeysAndRecords) {
  RelSpec dynamic = relative("rel-edges");
  dynamic.name = "REL";
  RelSpec extend = relative("rel-edges", kSequentialAccess);
  extend.name = "EXT";
  RelSpec empty = relative("rel-empty", kSequentialAccess);
  empty.name = "EMP";
  empty.record_flags = kOptional;
  RelativeProgram program(&area_, {dynamic, extend, empty});
  EXPECT_EQ(relative_edge_lines(program),
            recdrivers_testing::reference_lines("files/drivers/isam/tests/cobc/relative_lines.txt"));
}

// A file still open when its run unit ends is closed by its FWA's routine.
TEST_F(IsamRelativeTest, AFileLeftOpenIsClosedAtTheEndOfTheRunUnit) {
  RelativeProgram program(&area_, {relative("left")});
  ASSERT_EQ(in_sequence({program.open(kOutput), program.write("R1", 1)}), "0000");
  FileWorkArea* area = &work(program)->header;
  Dl_info where{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(area->close_routine), &where), 0);
  EXPECT_STREQ(where.dli_sname, "QTR5VRLE_yclosee");
  EXPECT_EQ(area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT), 0);
  RelativeProgram reader(&area_, {relative("left")});
  EXPECT_EQ(in_sequence({reader.open(kInput), reader.read_key(1), reader.close()}), "000000");
}

// RELATIVE KEY items of every form, length and digit count with random
// bytes, through random statements: every failing statement leaves a
// result of the key's codes (or the library's), the item is left as it
// was by every statement that names its record, and nothing is written
// past the program's storage (the sanitizer build watches it).
TEST_F(IsamRelativeTest, MutatedRelativeKeysGiveTheirCodesOnly) {
  fill("mutations", {1, 2, 3, 258});
  std::mt19937 random(67);
  const uint8_t types[] = {2, 4, 5, 3};
  const int allowed[] = {10, 13, 17, 18, 21, 24, 31, 34, 35, 36, 37, 38, 44, 53, 55};
  for (int round = 0; round < 40; ++round) {
    RelSpec spec = relative("mutations", static_cast<uint8_t>(1 + random() % 3));
    spec.key_type = types[random() % 4];
    spec.key_length = static_cast<uint8_t>(1 + random() % 20);
    spec.key_digits = static_cast<uint8_t>(random() % 19);
    area_.standard_level = static_cast<uint8_t>(2 + random() % 2);
    RelativeProgram program(&area_, {spec});
    if (program.open(kInputOutput) != "00") continue;
    area_.code_set = random() % 2 ? 8 : 0;
    for (int step = 0; step < 10; ++step) {
      std::vector<uint8_t> before(spec.key_length);
      for (uint8_t& byte : before) byte = static_cast<uint8_t>(random() % 4 ? random() : 0);
      std::memcpy(program.key(), before.data(), before.size());
      FileControlBlock* file = program.block();
      file->record_length = 10;
      file->statement_code = static_cast<uint8_t>(FILE_WRITE + random() % 5);
      file->phrase_flags = static_cast<uint8_t>(random() % 2 ? 0x08 : (random() & 0x71));
      static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};
      int32_t answer = file->slots[kSlot[file->statement_code]](&area_, file);
      std::string what = "round " + std::to_string(round) + " step " + std::to_string(step) + " " + result(program);
      if (answer != 0) {
        EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), file->result_code), std::end(allowed)) << what;
      }
      // Only a READ in sequence that succeeded gives the key a number.
      bool read_in_sequence = file->statement_code == FILE_READ &&
                              (spec.access_mode == kSequentialAccess ||
                               (spec.access_mode == kDynamicAccess && !(file->phrase_flags & 0x08)));
      if (!read_in_sequence || answer != 0) {
        EXPECT_EQ(std::memcmp(program.key(), before.data(), before.size()), 0) << what;
      }
    }
    area_.code_set = 0;
    program.close();
  }
}

}  // namespace
}  // namespace isam_relative_programs
