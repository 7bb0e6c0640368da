// Compiled programs with relative files at the user's handler, end to end:
// the statements go to the native relative entry of librecdrivers.so,
// which hands every file whose ASSIGN value names EXFH to QTR5VRLF of the
// real libhandlerdrivers.so; the stand-in handler keeps the files in
// SQLite and logs every call with the record number it was given.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/handler/external_file_handler.h"
#include "files/drivers/handler/tests/handler_program_fixture.h"
#include "files/drivers/relative/tests/relative_script.h"
#include "files/drivers/tests/reference_lines.h"

// A namespace of its own: the test sources of this program are compiled
// together, and the indexed programs' test uses names of the same kind.
namespace relative_handler_programs {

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
using relative_testing::kSequentialAccess;
using relative_testing::RelativeProgram;
using relative_testing::RelSpec;
using testing_support::ScopedEnv;

namespace {

constexpr uint8_t kLockPhrase = 0x06, kNoLockPhrase = 0x04;

class RelativeHandlerProgramTest : public handler_programs::HandlerProgramFixture {
 protected:
  void SetUp() override {
    HandlerProgramFixture::SetUp();
    pcb_->vector.QTR5VREL = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VREL));
  }
  // A file at the handler: its physical name, then EXFH.
  static RelSpec at_handler(const std::string& name, uint8_t access = kDynamicAccess) {
    RelSpec spec;
    spec.path = name + ",EXFH";
    spec.access_mode = access;
    return spec;
  }
  std::string last_exchange() const { return last_call("rrn"); }
  // Records 1 to `count` of the file (its first file), "R" and the number.
  static void load(RelativeProgram& program, int count, size_t n = 0) {
    ASSERT_EQ(program.open(kOutput, n), "00");
    for (int i = 1; i <= count; ++i) ASSERT_EQ(program.write("R" + std::to_string(i), i, n), "00") << i;
    ASSERT_EQ(program.close(n), "00");
  }
};

std::string result_of(RelativeProgram& program, size_t n = 0) {
  return std::to_string(program.block(n)->result_code) + " " + program.detail(n);
}

// The statuses of statements run one after the other.
std::string in_order(std::initializer_list<std::string> statuses) {
  std::string all;
  for (const std::string& status : statuses) all += status;
  return all;
}

TEST_F(RelativeHandlerProgramTest, TheRelativeScriptGivesGnuCobolsStatusesKeysAndRecords) {
  RelativeProgram program(&area_, relative_testing::relative_script_files([](const std::string& name) { return at_handler(name); }));
  EXPECT_EQ(relative_testing::play_relative_script(program), recdrivers_testing::reference_lines(RELATIVE_SCRIPT_LINES));
}

std::string slot_names(FileControlBlock* file) { return handler_programs::slot_names(file, "QTR5VRLF"); }

TEST_F(RelativeHandlerProgramTest, OptionWordsAndSlotsByOpenModeAndAccessMode) {
  RelativeProgram loader(&area_, {at_handler("words.dat")});
  load(loader, 1);
  for (const relative_testing::OpenModeRow& row : relative_testing::kOpenModeRows) {
    SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.access));
    RelativeProgram program(&area_, {at_handler("words.dat", row.access)});
    ASSERT_EQ(program.open(row.mode), "00");
    recdrivers::RelativeWorkArea* work = program.work_area();
    EXPECT_EQ(std::string(work->header.eye_catcher, 4), "VREL");
    EXPECT_EQ(work->acb.options_1, row.acb);
    EXPECT_EQ(work->rpl.options_1, row.rpl);
    EXPECT_EQ(slot_names(program.block()), row.slots);
    EXPECT_EQ(program.close(), "00");
    EXPECT_EQ(slot_names(program.block()), "- - - - -");
  }
  // Options word 2: the lock mode, OUTPUT and an OPTIONAL file made by I-O
  // or EXTEND, EXTEND itself, and the exclusive phrase.
  RelSpec locked = at_handler("words.dat");
  locked.lock_mode = 3;
  locked.record_flags = 0x80;
  RelativeProgram program(&area_, {locked});
  ASSERT_EQ(program.open(kExtend, 0, 0x04), "00");
  EXPECT_EQ(program.work_area()->acb.options_2, 0x04000000u | 0x08000000u | 0x80000000u | 0x8000u);
  EXPECT_EQ(program.close(), "00");
}

// An OPTIONAL file absent at OPEN INPUT, which the handler answers with
// 35: its READ and START never reach the handler; in random access START
// stays the main entry's. UNLOCK of an open file reaches the handler.
TEST_F(RelativeHandlerProgramTest, AnAbsentOptionalFileAndUnlock) {
  for (uint8_t access : {kDynamicAccess, kRandomAccess}) {
    SCOPED_TRACE(int{access});
    std::remove(log_path().c_str());
    script("35");
    RelSpec spec = at_handler("absent.dat", access);
    spec.record_flags = 0x80;
    RelativeProgram program(&area_, {spec});
    program.open(kInput);
    EXPECT_EQ(result_of(program), "7 *UNCIN OP*");
    size_t calls_after_open = calls().size();
    if (access == kDynamicAccess) {
      program.read_next();
      EXPECT_EQ(result_of(program), "14 *NOPN END*");
    }
    program.read_key(3);
    EXPECT_EQ(result_of(program), "19 *NOPN INV*");
    if (access == kDynamicAccess) {
      program.start(1, kEqual);
      EXPECT_EQ(result_of(program), "19 *NOPN INV*");
    } else {
      program.start(1, kEqual);
      EXPECT_EQ(result_of(program), "36 OPEN-MODE ");
    }
    EXPECT_EQ(program.close(), "00");
    EXPECT_EQ(calls().size(), calls_after_open);
  }
  script(nullptr);
  RelativeProgram program(&area_, {at_handler("absent.dat")});
  ASSERT_EQ(program.open(kOutput), "00");
  EXPECT_EQ(program.unlock(), "00");
  EXPECT_EQ(last_exchange(), "FA0E rrn=0");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(RelativeHandlerProgramTest, TheHighestRecordNumberFollowsTheKeysDigits) {
  struct Row {
    uint8_t type, length, digits;
    uint32_t highest;
  } rows[] = {{2, 4, 4, 9999}, {2, 12, 12, 2147483647}, {0, 0, 0, 2147483647}, {2, 1, 1, 9}, {3, 5, 9, 999999999}};
  for (const Row& row : rows) {
    RelSpec spec = at_handler("highest.dat");
    spec.key_type = row.type;
    spec.key_length = row.length;
    spec.key_digits = row.digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kOutput), "00");
    EXPECT_EQ(program.work_area()->highest, row.highest) << int{row.digits};
    EXPECT_EQ(program.close(), "00");
  }
}

// The RELATIVE KEY in every form, converted for a READ by number (records
// 1 to 7 exist) or a WRITE; after the statement the item holds the bytes
// it held before, whether the statement succeeded or failed.
TEST_F(RelativeHandlerProgramTest, RelativeKeyConversionsAndTheirConditions) {
  struct Row {
    const char* what;
    uint8_t type, length, digits, level;
    std::string bytes;
    uint8_t statement;
    const char* result;
    const char* status;
  };
  using std::string;
  const Row rows[] = {
      {"ten display digits", 2, 10, 10, 3, "0000000005", FILE_READ, "0", "00"},
      {"blanks before a digit", 2, 4, 4, 3, "   5", FILE_READ, "55 R.KEY-ERR ", nullptr},
      {"a colon", 2, 4, 4, 3, "00:5", FILE_READ, "55 R.KEY-ERR ", nullptr},
      {"3,000,000,000", 2, 12, 12, 3, "003000000000", FILE_READ, "18 *NO REC*  ", "23"},
      {"2,999,999,999 beyond every maximum", 2, 12, 12, 3, "002999999999", FILE_READ, "55 R.KEY-ERR ", nullptr},
      {"... used at level 2", 2, 12, 12, 2, "002999999999", FILE_READ, "18 *NO REC*  ", "23"},
      {"zero on READ", 2, 4, 4, 3, "0000", FILE_READ, "18 *NO REC*  ", "23"},
      {"zero on WRITE", 2, 4, 4, 3, "0000", FILE_WRITE, "21 *NO SPACE*", "24"},
      {"minus zone", 2, 4, 4, 3, "000\x55", FILE_READ, "55 R.KEY-ERR ", nullptr},
      {"packed D at level 3", 3, 2, 3, 3, string("\x00\x5D", 2), FILE_READ, "55 R.KEY-ERR ", nullptr},
      {"packed D at level 2", 3, 2, 3, 2, string("\x00\x5D", 2), FILE_READ, "18 *NO REC*  ", "23"},
      {"packed F", 3, 2, 3, 3, string("\x00\x5F", 2), FILE_READ, "0", "00"},
      {"2-byte binary, found", 4, 2, 4, 3, string("\x00\x05", 2), FILE_READ, "0", "00"},
      {"2-byte binary, not found", 4, 2, 4, 3, string("\x00\x09", 2), FILE_READ, "18 *NO REC*  ", "23"},
      {"8-byte binary 7", 4, 8, 18, 3, string("\0\0\0\0\0\0\0\x07", 8), FILE_READ, "0", "00"},
      {"8-byte binary, fifth byte 0x80", 4, 8, 18, 3, string("\0\0\0\0\x80\0\0\x07", 8), FILE_READ, "18 *NO REC*  ",
       "23"},
      {"4-byte machine order", 5, 4, 9, 3, string("\x06\0\0\0", 4), FILE_READ, "0", "00"},
      {"a display item of 19 bytes", 2, 19, 18, 3, "0000000000000000005", FILE_READ, "18 *NO REC*  ", "23"},
      {"a binary item of 9 bytes", 4, 9, 18, 3, string("\0\0\0\0\0\0\0\0\x05", 9), FILE_READ, "18 *NO REC*  ", "23"},
      {"a packed item of 11 bytes", 3, 11, 18, 3, string(10, '\0') + "\x5F", FILE_READ, "18 *NO REC*  ", "23"},
  };
  RelativeProgram loader(&area_, {at_handler("keys.dat")});
  load(loader, 7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    area_.standard_level = row.level;
    RelSpec spec = at_handler("keys.dat", kRandomAccess);
    spec.key_type = row.type;
    spec.key_length = row.length;
    spec.key_digits = row.digits;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kInputOutput), "00");
    std::memcpy(program.key(), row.bytes.data(), row.length);
    std::string status;
    if (row.statement == FILE_READ) {
      status = program.read_key();
    } else {
      program.set_record("NEW");
      status = program.write("NEW");
    }
    EXPECT_EQ(result_of(program).substr(0, std::string(row.result).size()), row.result);
    if (row.status != nullptr) {
      EXPECT_EQ(status, row.status);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(program.key()), row.length), row.bytes) << "restored";
    EXPECT_EQ(program.close(), "00");
  }
}

// A 2-digit key cannot hold record 100: at level 3 the READ is reported
// and the key keeps its value (the next READ finds the end), at level 2
// the key gets the low digits.
TEST_F(RelativeHandlerProgramTest, ATwoDigitKeyMeetsRecordOneHundred) {
  RelSpec wide = at_handler("hundred.dat", kRandomAccess);
  wide.key_length = wide.key_digits = 3;
  RelativeProgram writer(&area_, {wide});
  ASSERT_EQ(in_order({writer.open(kOutput), writer.write("R99", 99), writer.write("R100", 100), writer.close()}),
            "00000000");
  for (uint8_t level : {3, 2}) {
    area_.standard_level = level;
    RelSpec narrow = at_handler("hundred.dat", kSequentialAccess);
    narrow.key_length = narrow.key_digits = 2;
    RelativeProgram program(&area_, {narrow});
    ASSERT_EQ(program.open(kInput), "00");
    ASSERT_EQ(program.read_next(), "00");
    EXPECT_EQ(program.key_text(), "99");
    if (level == 3) {
      EXPECT_EQ(program.read_next(), "14");
      EXPECT_EQ(result_of(program), "13 RRN>R.KEY ");
      EXPECT_EQ(program.key_text(), "99");
      EXPECT_EQ(program.read_next(), "46");
      EXPECT_EQ(result_of(program), "34 AT-END    ");
    } else {
      EXPECT_EQ(program.read_next(), "00");
      EXPECT_EQ(program.key_text(), "00");
    }
    EXPECT_EQ(program.close(), "00");
  }
}

TEST_F(RelativeHandlerProgramTest, ReadLockPhrasesChooseTheOperationByte) {
  struct Row {
    uint8_t lock_mode, access, phrase;
    const char* operation;
  } rows[] = {
      {3, kDynamicAccess, kLockPhrase, "FAD9"},      // READ NEXT WITH LOCK, lock mode 3
      {1, kDynamicAccess, kLockPhrase, "FAD8"},      // ... lock mode 1
      {3, kDynamicAccess, kNoLockPhrase, "FA8D"},    // READ NEXT WITH NO LOCK
      {2, kRandomAccess, kLockPhrase, "FAF6"},       // random READ WITH LOCK, lock mode 2
      {1, kRandomAccess, kLockPhrase, "FADA"},
      {3, kRandomAccess, kNoLockPhrase, "FA8E"},
      {3, kDynamicAccess, kLockPhrase | 0x01, "FADF"},  // READ PREVIOUS WITH LOCK
  };
  RelativeProgram loader(&area_, {at_handler("locks.dat")});
  load(loader, 3);
  for (const Row& row : rows) {
    RelSpec spec = at_handler("locks.dat", row.access);
    spec.lock_mode = row.lock_mode;
    RelativeProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kInputOutput), "00");
    if (row.phrase & 0x01) program.start(3, kEqual);
    std::string status = row.access == kRandomAccess ? program.read_key(2, 0, row.phrase) : program.read_next(0, row.phrase);
    EXPECT_EQ(status, "00");
    EXPECT_EQ(last_call("rrn").substr(0, 4), row.operation) << int{row.lock_mode} << " " << int{row.phrase};
    EXPECT_EQ(program.close(), "00");
  }
}

// A record lock leaves the position, so that the same READ can be issued
// again at once; a WRITE that found no space ends sequential writing.
TEST_F(RelativeHandlerProgramTest, RecordLockAndNoSpace) {
  RelativeProgram loader(&area_, {at_handler("states.dat")});
  load(loader, 3);
  RelativeProgram program(&area_, {at_handler("states.dat", kSequentialAccess)});
  ASSERT_EQ(program.open(kInput), "00");
  // The next call, a READ, meets a lock.
  std::remove(log_path().c_str());
  script("\x7F\x14");
  program.read_next();
  EXPECT_EQ(result_of(program), "111 REC-LOCK  ");
  script(nullptr);
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.key_text(), "0001");
  EXPECT_EQ(program.close(), "00");

  RelativeProgram writer(&area_, {at_handler("space.dat", kSequentialAccess)});
  ASSERT_EQ(writer.open(kOutput), "00");
  std::remove(log_path().c_str());
  script("\x7F\x06");
  writer.write("FULL");
  EXPECT_EQ(result_of(writer), "21 *NO SPACE*");
  script(nullptr);
  size_t calls_before = calls().size();
  writer.write("AGAIN");
  EXPECT_EQ(result_of(writer), "44 *BOUNDARY*");
  EXPECT_EQ(calls().size(), calls_before) << "refused before the handler";
  EXPECT_EQ(writer.close(), "00");
}

// In dynamic access a DELETE of the record just read is the current-record
// form: nothing goes into bytes 43-46, which still hold what the handler
// left there; another key sends its number.
TEST_F(RelativeHandlerProgramTest, DeleteOfTheRecordReadAgainstDeleteByNumber) {
  RelativeProgram loader(&area_, {at_handler("delete.dat")});
  load(loader, 9);
  RelativeProgram program(&area_, {at_handler("delete.dat")});
  ASSERT_EQ(program.open(kInputOutput), "00");
  ASSERT_EQ(program.read_key(7), "00");
  HandlerFileRecord* record = program.work_area()->acb.handler_call->record;
  record->record_number[3] = 5;   // what a handler may leave there
  EXPECT_EQ(program.remove(7), "00");
  EXPECT_EQ(last_exchange(), "FAF7 rrn=5");
  EXPECT_EQ(program.work_area()->rpl.options_1, 0x10510000u);
  EXPECT_EQ(program.remove(8), "00");
  EXPECT_EQ(last_exchange(), "FAF7 rrn=8");
  EXPECT_EQ(program.work_area()->rpl.options_1, 0x08510000u);
  EXPECT_EQ(program.work_area()->rpl.request_kind, 0x40);
  EXPECT_EQ(program.read_key(5), "23") << "the handler deleted what bytes 43-46 named";
  EXPECT_EQ(program.read_key(7), "00");
  EXPECT_EQ(program.close(), "00");
}

TEST_F(RelativeHandlerProgramTest, StartRelationsThatNameNoRelationAreRefused) {
  RelativeProgram loader(&area_, {at_handler("start.dat")});
  load(loader, 3);
  RelativeProgram program(&area_, {at_handler("start.dat")});
  ASSERT_EQ(program.open(kInput), "00");
  for (uint8_t relation : {0x10, 0x30, 0x50}) {
    size_t calls_before = calls().size();
    program.start(2, relation);
    EXPECT_EQ(result_of(program), "140 UNSUPPORT ") << int{relation};
    EXPECT_EQ(calls().size(), calls_before);
  }
  struct Relation {
    uint8_t bits;
    const char* operation;
    const char* key_after;
  } relations[] = {{kEqual, "FAE9", "0002"}, {kNotLess, "FAEB", "0002"}, {kGreater, "FAEA", "0003"},
                   {kLess, "FAFE", "0001"}, {kNotGreater, "FAFF", "0002"}};
  for (const Relation& r : relations) {
    EXPECT_EQ(program.start(2, r.bits), "00");
    EXPECT_EQ(last_exchange(), std::string(r.operation) + " rrn=2");
    EXPECT_EQ(program.read_next(), "00");
    EXPECT_EQ(program.key_text(), r.key_after) << r.operation;
  }
  EXPECT_EQ(program.close(), "00");
}

// Without a RELATIVE KEY a sequential READ keeps the number of the record
// read all the same, so the REWRITE that follows names that record.
TEST_F(RelativeHandlerProgramTest, SequentialRewriteWithoutKeyNamesTheRecordRead) {
  RelativeProgram loader(&area_, {at_handler("nokey.dat")});
  load(loader, 3);
  RelSpec spec = at_handler("nokey.dat", kSequentialAccess);
  spec.key_type = 0;
  RelativeProgram program(&area_, {spec});
  ASSERT_EQ(in_order({program.open(kInputOutput), program.read_next(), program.read_next()}), "000000");
  EXPECT_EQ(program.rewrite("CHANGED"), "00");
  EXPECT_EQ(last_exchange(), "FAF4 rrn=2");
  EXPECT_EQ(program.remove(), "43") << "no READ before";
  EXPECT_EQ(in_order({program.read_next(), program.remove()}), "0000");
  EXPECT_EQ(last_exchange(), "FAF7 rrn=3");
  EXPECT_EQ(program.close(), "00");
  RelativeProgram reader(&area_, {at_handler("nokey.dat")});
  ASSERT_EQ(reader.open(kInput), "00");
  EXPECT_EQ(in_order({reader.read_key(2), reader.record_text()}), "00CHANGED   ");
  EXPECT_EQ(reader.read_key(3), "23");
  EXPECT_EQ(reader.close(), "00");
}

// A READ whose length from the handler is above the maximum record length
// is refused; the program's length is left alone.
TEST_F(RelativeHandlerProgramTest, ReadLengthAboveTheMaximumIsRefused) {
  RelSpec wide = at_handler("lengths.dat");
  wide.record_length = 20;
  RelativeProgram writer(&area_, {wide});
  ASSERT_EQ(in_order({writer.open(kOutput), writer.write("TWENTY BYTES LONG...", 1), writer.close()}), "000000");
  RelSpec narrow = at_handler("lengths.dat");
  narrow.record_flags = 0x04 | 0x08;
  RelativeProgram program(&area_, {narrow});
  ASSERT_EQ(program.open(kInput), "00");
  program.block()->record_length = 4;
  program.read_key(1);
  EXPECT_EQ(result_of(program), "53 INV-LEN   ");
  EXPECT_EQ(program.block()->record_length, 4);
  // WRITE lengths the driver refuses itself.
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInputOutput), "00");
  for (auto [length, result] : {std::pair{0, "53 INV-LEN   "}, std::pair{11, "32 EXCEED-LEN"}}) {
    program.set_key(2);
    program.block()->record_length = length;
    size_t calls_before = calls().size();
    program.block()->statement_code = FILE_WRITE;
    program.block()->slots[0](&area_, program.block());
    EXPECT_EQ(result_of(program), result);
    EXPECT_EQ(calls().size(), calls_before);
  }
  EXPECT_EQ(program.close(), "00");
}

// A handler answering random statuses, lengths and record numbers, and
// RELATIVE KEY items of every form with random bytes: every statement ends
// with a result and nothing is written past the program's storage (the
// sanitizer build watches it).
TEST_F(RelativeHandlerProgramTest, RandomAnswersAndKeysGiveResultsOnly) {
  ScopedEnv random_answers("EXFHANDLER_RANDOM", "20261218");
  std::mt19937 random(58);
  const uint8_t types[] = {2, 4, 5, 3};
  for (int round = 0; round < 30; ++round) {
    RelSpec spec = at_handler("random.dat", static_cast<uint8_t>(1 + random() % 3));
    spec.key_type = types[random() % 4];
    spec.key_length = static_cast<uint8_t>(1 + random() % 20);
    spec.key_digits = static_cast<uint8_t>(random() % 19);
    spec.record_flags = static_cast<uint8_t>(random() % 2 ? 0x0C : 0);
    spec.lock_mode = static_cast<uint8_t>(random() % 4);
    area_.standard_level = static_cast<uint8_t>(2 + random() % 2);
    RelativeProgram program(&area_, {spec});
    if (program.open(static_cast<uint8_t>(1 + random() % 4)) != "00") continue;
    for (int step = 0; step < 12; ++step) {
      for (uint8_t i = 0; i < spec.key_length; ++i) program.key()[i] = static_cast<uint8_t>(random());
      FileControlBlock* file = program.block();
      file->record_length = static_cast<int32_t>(random() % 14) - 2;
      file->statement_code = static_cast<uint8_t>(FILE_WRITE + random() % 5);
      file->phrase_flags = static_cast<uint8_t>(random());
      std::memcpy(file->file_status, "00", 2);
      int slot = file->statement_code == FILE_WRITE ? 0 : file->statement_code == FILE_READ ? 1
                 : file->statement_code == FILE_REWRITE ? 2 : file->statement_code == FILE_START ? 3 : 4;
      int32_t answer = file->slots[slot](&area_, file);
      if (answer != 0) {
        EXPECT_NE(file->result_code, 0) << "round " << round << " step " << step;
      }
      EXPECT_LE(file->record_length, 12);
    }
    program.close();
  }
}

}  // namespace
}  // namespace relative_handler_programs
