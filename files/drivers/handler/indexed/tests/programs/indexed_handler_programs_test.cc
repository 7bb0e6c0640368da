// Compiled programs with indexed files at the user's handler, end to end:
// the statements go to the native indexed entry of librecdrivers.so, which
// hands every file whose ASSIGN value names EXFH to QTR5VIDF of the real
// libhandlerdrivers.so; the stand-in handler keeps the files in SQLite,
// which the tests read back with Python's sqlite3 module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "files/drivers/handler/external_file_handler.h"
#include "files/drivers/handler/indexed/indexed_handler.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/handler/tests/handler_program_fixture.h"

namespace {

using namespace indexed_testing;
using testing_support::ScopedEnv;

constexpr uint8_t kStatus02 = 0x40, kOptionalFile = 0x80;

class IndexedHandlerProgramTest : public handler_programs::HandlerProgramFixture {
 protected:
  void SetUp() override {
    HandlerProgramFixture::SetUp();
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
  }
  // A file at the handler: its physical name, then EXFH.
  static FileSpec at_handler(const std::string& name, uint8_t access = 3) {
    FileSpec spec;
    spec.name = "F" + name.substr(0, 3);
    spec.path = name + ",EXFH";
    spec.access_mode = access;
    return spec;
  }
  // The operation bytes of the handler's calls so far.
  std::vector<std::string> operations() const {
    std::vector<std::string> codes;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) codes.push_back(line.substr(2, 2));
    return codes;
  }
  std::string last_operation() const {
    auto all = operations();
    return all.empty() ? "" : all.back();
  }
  // Rows of a query on a database the handler keeps, read by Python's
  // sqlite3 module: the columns of a row joined by '|', BLOBs as text.
  std::vector<std::string> rows(const std::string& name, const std::string& query) const {
    std::string program = "import sqlite3,sys\n"
                          "db=sqlite3.connect(sys.argv[1])\n"
                          "for r in db.execute(sys.argv[2]):\n"
                          " print('|'.join(c.decode() if isinstance(c,bytes) else str(c) for c in r))\n"
                          "db.commit()\n";
    std::string command = "python3 -c \"$PYPROGRAM\" '" + folder_.file(name) + "' \"$PYQUERY\"";
    ScopedEnv code("PYPROGRAM", program.c_str());
    ScopedEnv query_text("PYQUERY", query.c_str());
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
      std::string line(buffer);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
    }
    pclose(pipe);
    return lines;
  }
};

// One line each, so that a failure shows the lines that differ.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string indexed_gnucobol_lines() {
  std::ifstream in(INDEXED_SCRIPT_LINES);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(IndexedHandlerProgramTest, TheIndexedScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec sequential = at_handler("ix-sequential.dat", 1);
  sequential.name = "SEQIDX";
  IndexedProgram program(&area_, {at_handler("ix-dynamic.dat"), sequential});
  EXPECT_EQ(joined(play_indexed_script(program)), indexed_gnucobol_lines());
  EXPECT_EQ(rows("ix-dynamic.dat", "select data, k0 from records order by k0"),
            (std::vector<std::string>{"0001DATA-1|0001", "0002CHANGE|0002", "0003DATA-3|0003", "0005DATA-5|0005"}));
}

constexpr uint8_t kLock = 0x06, kNoLock = 0x04, kPrevious = 0x01, kWithKey = 0x08;
constexpr uint8_t kReversed = 0x04, kNotGreater = 0x70;

handlerdrivers::IndexedHandlerArea* work_of(IndexedProgram& program, size_t n = 0) {
  return handlerdrivers::indexed_handler_area(program.block(n));
}

std::string slot_names(FileControlBlock* file) { return handler_programs::slot_names(file, "QTR5VIDF"); }

// A statement through its slot with the phrase bits a test gives.
std::string statement(IndexedProgram& program, int slot, uint8_t code, uint8_t phrase) {
  FileControlBlock* file = program.block();
  file->statement_code = code;
  file->phrase_flags = phrase;
  std::memcpy(file->file_status, "00", 2);
  file->slots[slot](program.control_area(), file);
  return program.status();
}

// The statuses of statements run one after the other (the elements of a
// braced list are evaluated in order; the operands of + are not).
std::string in_order(std::initializer_list<std::string> statuses) {
  std::string all;
  for (const std::string& status : statuses) all += status;
  return all;
}

std::string result_of(FileControlBlock* file) {
  return std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
}

TEST_F(IndexedHandlerProgramTest, OptionWordsAndSlotsByOpenModeAndAccessMode) {
  struct Row {
    uint8_t mode, access;
    uint32_t single, prime, alternate, rpl_prime, rpl_alternate;
    const char* slots;
  };
  const Row rows[] = {
      {kInput, 1, 0x92000004, 0x92020004, 0x92020004, 0x90950000, 0x90950000, "- yrdinsq - ystinsq -"},
      {kInput, 2, 0x86000004, 0x86020004, 0x86020004, 0x88950000, 0x88950000, "- yrdinrn - - -"},
      {kInput, 3, 0x96000004, 0x96020004, 0x96020004, 0x90950000, 0x90950000, "- yrdindy - ystinsq -"},
      {kInputOutput, 1, 0x93000004, 0x97020004, 0x93020004, 0x90550000, 0x90950000,
       "- yrdinsq yrwiosq ystinsq ydliosq"},
      {kInputOutput, 2, 0x97000004, 0x97020004, 0x87020004, 0x88550000, 0x88950000,
       "ywrotrn yrdinrn yrwiody - ydliody"},
      {kInputOutput, 3, 0x97000004, 0x97020004, 0x97020004, 0x90550000, 0x90950000,
       "ywrotdy yrdindy yrwiody ystinsq ydliody"},
      {kOutput, 1, 0x91000008, 0x91020008, 0x90020004, 0x90950000, 0x90950000, "ywrotsq - - - -"},
      {kOutput, 2, 0x95000008, 0x95020008, 0x84020004, 0x90950000, 0x90950000, "ywrotrn - - - -"},
      {kOutput, 3, 0x95000008, 0x95020008, 0x94020004, 0x90950000, 0x90950000, "ywrotdy - - - -"},
      {kExtend, 1, 0x97000004, 0x97000004, 0x90020004, 0x908D0000, 0x908D0000, "ywrexsq - - - -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.access));
    FileSpec single = at_handler("single.dat", row.access);
    FileSpec keyed = at_handler("keyed.dat", row.access);
    keyed.name = "KEYED";
    keyed.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    IndexedProgram program(&area_, {single, keyed});
    if (row.mode == kInput || row.mode == kInputOutput) {
      ASSERT_EQ(in_order({program.open(kOutput, 0), program.close(0), program.open(kOutput, 1), program.close(1)}), "00000000");
    }
    ASSERT_EQ(program.open(row.mode, 0), "00");
    ASSERT_EQ(program.open(row.mode, 1), "00");
    // A unique prime key of a file without alternate keys adds 0x40000.
    EXPECT_EQ(work_of(program, 0)->keys[0].acb.options_1, row.single | 0x40000);
    EXPECT_EQ(work_of(program, 1)->keys[0].acb.options_1, row.prime);
    EXPECT_EQ(work_of(program, 1)->keys[1].acb.options_1, row.alternate);
    EXPECT_EQ(work_of(program, 1)->keys[0].rpl.options_1, row.rpl_prime);
    EXPECT_EQ(work_of(program, 1)->keys[1].rpl.options_1, row.rpl_alternate);
    EXPECT_EQ(std::string(work_of(program, 1)->keys[1].rpl.access_kind), row.access == 1 ? "SEQ" : row.access == 2 ? "RAN" : "DYN");
    EXPECT_EQ(slot_names(program.block(0)), row.slots);
    EXPECT_EQ(slot_names(program.block(1)), row.slots);
    EXPECT_EQ(in_order({program.close(0), program.close(1)}), "0000");
    EXPECT_EQ(slot_names(program.block(1)), "- - - - -");
  }
}

TEST_F(IndexedHandlerProgramTest, OptionWordTwoByLockModeOptionalAndExtend) {
  FileSpec spec = at_handler("words.dat");
  spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  spec.record_flags = kOptionalFile;
  spec.lock_mode = 1;
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(program.open(kInputOutput), "05") << "made by the handler, which answers 05";
  EXPECT_EQ(work_of(program)->keys[0].acb.options_2, 0x40000000u | 0x08000000u);
  EXPECT_EQ(work_of(program)->keys[1].acb.options_2, 0x40000000u);
  program.close();
  ASSERT_EQ(program.open(kExtend), "00");
  EXPECT_EQ(work_of(program)->keys[0].acb.options_2, 0x04000000u | 0x40000000u | 0x08000000u);
  EXPECT_EQ(work_of(program)->keys[1].acb.options_2, 0x04000000u | 0x40000000u);
  program.close();
}

TEST_F(IndexedHandlerProgramTest, ReadingPastTheEndAndAfterAFailedStart) {
  IndexedProgram program(&area_, {at_handler("end.dat")});
  ASSERT_EQ(in_order({program.open(kOutput), program.write("0001ONE"), program.write("0002TWO"), program.close()}), "00000000");
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(in_order({program.read_next(), program.read_next()}), "0000");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(result_of(program.block()), "10 *AT END*  ");
  size_t calls = operations().size();
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(result_of(program.block()), "34 AT-END    ");
  EXPECT_EQ(operations().size(), calls) << "no handler call";
  // A START that finds nothing leaves no position.
  EXPECT_EQ(program.start("0009", kEqual), "23");
  calls = operations().size();
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(result_of(program.block()), "35 POS-ERROR ");
  EXPECT_EQ(operations().size(), calls) << "no handler call";
  EXPECT_EQ(in_order({program.start("0001", kEqual), program.read_next()}), "0000");
  EXPECT_EQ(program.record_text().substr(0, 7), "0001ONE");
  program.close();
}

TEST_F(IndexedHandlerProgramTest, DuplicateStatusReachesFileStatusWhereTheProgramAsksForIt) {
  for (uint8_t flags : {uint8_t{0}, kStatus02}) {
    SCOPED_TRACE(flags);
    FileSpec spec = at_handler("dup" + std::to_string(flags) + ".dat");
    spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    spec.record_flags = flags;
    IndexedProgram program(&area_, {spec});
    std::string expected = flags != 0 ? "02" : "00";
    ASSERT_EQ(in_order({program.open(kOutput), program.write("0001AAA")}), "0000");
    EXPECT_EQ(program.write("0002AAA"), expected);
    EXPECT_EQ(program.last_return(), 0);
    program.close();
    ASSERT_EQ(program.open(kInput), "00");
    EXPECT_EQ(program.read_key("AAA", 0, 1, 4), expected);
    EXPECT_EQ(program.last_return(), 0);
    EXPECT_EQ(program.record_text().substr(0, 7), "0001AAA");
    EXPECT_EQ(program.read_next(), "00") << "the last of its key";
    EXPECT_EQ(program.record_text().substr(0, 7), "0002AAA");
    program.close();
  }
}

TEST_F(IndexedHandlerProgramTest, LockPhrasesSendTheOperationBytesOfTheLockMode) {
  struct Row {
    uint8_t lock_mode, phrase;
    const char* by_key;
    const char* next;
    const char* previous;
  };
  const Row rows[] = {
      {1, kLock, "DA", "D8", "DE"}, {3, kLock, "DB", "D9", "DF"}, {2, kLock, "F6", "F5", "F9"},
      {0, kLock, "F6", "F5", "F9"}, {1, kNoLock, "8E", "8D", "8C"}, {1, 0, "F6", "F5", "F9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.lock_mode) + "/" + std::to_string(row.phrase));
    FileSpec spec = at_handler("locks.dat");
    spec.lock_mode = row.lock_mode;
    IndexedProgram program(&area_, {spec});
    ASSERT_EQ(in_order({program.open(kOutput), program.write("0001ONE"), program.write("0002TWO"), program.close()}), "00000000");
    ASSERT_EQ(program.open(kInputOutput), "00");
    std::memcpy(program.record(), "0001", 4);
    EXPECT_EQ(statement(program, 1, FILE_READ, kWithKey | row.phrase), "00");
    EXPECT_EQ(last_operation(), row.by_key);
    EXPECT_EQ(statement(program, 1, FILE_READ, row.phrase), "00");
    EXPECT_EQ(last_operation(), row.next);
    EXPECT_EQ(statement(program, 1, FILE_READ, kPrevious | row.phrase), "00");
    EXPECT_EQ(last_operation(), row.previous);
    EXPECT_EQ(program.record_text().substr(0, 7), "0001ONE");
    program.close();
  }
}

TEST_F(IndexedHandlerProgramTest, StartOfAKeyOfSeveralComponents) {
  FileSpec spec = at_handler("split.dat");
  spec.record_length = 8;
  // The alternate key: bytes 6-7, then bytes 2-3.
  spec.keys = {{{{0, 2}}}, {{{6, 2}, {2, 2}}, true}};
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(program.open(kOutput), "00");
  for (const char* record : {"01bb..zz", "02aa..zz", "03cc..yy"}) ASSERT_EQ(program.write(record), "00");
  program.close();
  ASSERT_EQ(program.open(kInput), "00");
  program.set_record("00aa..zz");
  program.block()->key_of_reference = 1;
  program.block()->start_key_length = 4;
  EXPECT_EQ(statement(program, 3, FILE_START, kNotLess), "00");
  handlerdrivers::IndexedHandlerArea* work = work_of(program);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(work->key_buffer), 4), "zzaa") << "the key assembled";
  const HandlerFileRecord* record = work->keys[0].acb.handler_call->record;
  EXPECT_EQ(record->key_length[1], 4);
  EXPECT_EQ(record->key_of_reference[1], 1);
  std::vector<std::string> order;
  while (program.read_next() == "00") order.push_back(program.record_text());
  EXPECT_EQ(order, (std::vector<std::string>{"02aa..zz", "01bb..zz"}));
  // A START key length beyond the key is the key's length.
  program.set_record("03......");
  program.block()->key_of_reference = 0;
  program.block()->start_key_length = 200;
  EXPECT_EQ(statement(program, 3, FILE_START, kEqual), "00");
  EXPECT_EQ(work->keys[0].rpl.start_key_length, 2);
  EXPECT_EQ(record->key_length[0] * 256 + record->key_length[1], 2);
  program.close();
}

TEST_F(IndexedHandlerProgramTest, ReversedOrderInSequentialAndDynamicAccess) {
  for (uint8_t access : {uint8_t{1}, uint8_t{3}}) {
    SCOPED_TRACE(access);
    IndexedProgram program(&area_, {at_handler("reverse.dat", access)});
    ASSERT_EQ(program.open(kOutput), "00");
    for (const char* record : {"0001A", "0002B", "0003C"}) ASSERT_EQ(program.write(record), "00");
    program.close();
    ASSERT_EQ(program.open(kInput), "00");
    program.set_record("0002");
    program.block()->key_of_reference = 0;
    program.block()->start_key_length = 4;
    ASSERT_EQ(statement(program, 3, FILE_START, kNotGreater | kReversed), "00");
    EXPECT_EQ(std::string(work_of(program)->reversed_order_mark, 4), "RVSD");
    std::string order;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(program.read_next(), "00");
      EXPECT_EQ(last_operation(), "F9") << "READ previous";
      order += program.record_text().substr(4, 1);
    }
    EXPECT_EQ(order, "BA");
    if (access == 3) {
      // READ PREVIOUS after a reversing START reads forwards again.
      EXPECT_EQ(statement(program, 1, FILE_READ, kPrevious), "00");
      EXPECT_EQ(last_operation(), "F5");
      EXPECT_EQ(program.record_text().substr(0, 5), "0002B");
    }
    program.close();
  }
}

TEST_F(IndexedHandlerProgramTest, DeleteOfTheRecordJustReadAgainstDeleteByKey) {
  IndexedProgram program(&area_, {at_handler("delete.dat")});
  ASSERT_EQ(program.open(kOutput), "00");
  for (const char* record : {"0001A", "0002B", "0003C"}) ASSERT_EQ(program.write(record), "00");
  program.close();
  ASSERT_EQ(program.open(kInputOutput), "00");
  RPL& rpl = work_of(program)->keys[0].rpl;
  EXPECT_EQ(in_order({program.read_key("0002"), program.remove("0002")}), "0000");
  EXPECT_EQ(rpl.options_1, 0x10510000u) << "the record just read";
  EXPECT_EQ(rpl.request_kind, 0x40);
  EXPECT_EQ(in_order({program.read_key("0001"), program.remove("0003")}), "0000");
  EXPECT_EQ(rpl.options_1, 0x08510000u) << "another key in the record: by key";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(work_of(program)->key_buffer), 4), "0003");
  EXPECT_EQ(program.remove("0003"), "23");
  program.close();
  EXPECT_EQ(rows("delete.dat", "select data from records"), (std::vector<std::string>{"0001A     "}));
}

TEST_F(IndexedHandlerProgramTest, WriteOrderInSequentialAccess) {
  // Unique prime keys: the first record may have a key of zero bytes.
  IndexedProgram unique(&area_, {at_handler("unique.dat", 1)});
  ASSERT_EQ(unique.open(kOutput), "00");
  unique.set_record(std::string(4, '\0') + "ZERO");
  EXPECT_EQ(statement(unique, 0, FILE_WRITE, 0), "00");
  EXPECT_EQ(unique.write("0002B"), "00");
  EXPECT_EQ(unique.write("0002C"), "21");
  EXPECT_EQ(result_of(unique.block()), "16 *NO ASEND*");
  EXPECT_EQ(unique.write("0001C"), "21");
  unique.close();
  // EXTEND checks against the keys written since its OPEN.
  ASSERT_EQ(unique.open(kExtend), "00");
  EXPECT_EQ(in_order({unique.write("0005E"), unique.write("0004D")}), "0021");
  unique.close();
  EXPECT_EQ(rows("unique.dat", "select hex(k0) from records order by seq"),
            (std::vector<std::string>{"00000000", "30303032", "30303035"}));

  FileSpec spec = at_handler("same.dat", 1);
  spec.keys = {{{{0, 4}}, true}};
  IndexedProgram duplicates(&area_, {spec});
  ASSERT_EQ(duplicates.open(kOutput), "00");
  EXPECT_EQ(in_order({duplicates.write("0002B"), duplicates.write("0002C")}), "0000");
  EXPECT_EQ(duplicates.write("0001A"), "21");
  duplicates.close();
  EXPECT_EQ(rows("same.dat", "select data from records order by seq"),
            (std::vector<std::string>{"0002B     ", "0002C     "}));
}

TEST_F(IndexedHandlerProgramTest, RewriteAndDeleteNeedTheRecordJustRead) {
  FileSpec spec = at_handler("update.dat", 1);
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(in_order({program.open(kOutput), program.write("0001A"), program.write("0002B"), program.close()}), "00000000");
  ASSERT_EQ(program.open(kInputOutput), "00");
  // As GnuCOBOL: REWRITE and DELETE without a READ before them are 43.
  EXPECT_EQ(program.rewrite("0001X"), "43");
  EXPECT_EQ(result_of(program.block()), "31 NO-READ   ");
  EXPECT_EQ(program.remove("0001"), "43");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.rewrite("0009X"), "21");
  EXPECT_EQ(result_of(program.block()), "15 *KEY-CHG* ");
  EXPECT_EQ(in_order({program.read_next(), program.rewrite("0002Y")}), "0000");
  EXPECT_EQ(in_order({program.start("0001", kEqual), program.rewrite("0001Z")}), "0043") << "START is no READ";
  program.close();
  EXPECT_EQ(rows("update.dat", "select data from records order by k0"),
            (std::vector<std::string>{"0001A     ", "0002Y     "}));
}

TEST_F(IndexedHandlerProgramTest, StartRelationsWithoutAnOperationAreRefused) {
  IndexedProgram program(&area_, {at_handler("relation.dat")});
  ASSERT_EQ(in_order({program.open(kOutput), program.write("0001A"), program.close()}), "000000");
  ASSERT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(in_order({program.read_key("0001"), program.remove("0001")}), "0000");
  for (uint8_t relation : {0x10, 0x30, 0x50}) {
    size_t calls = operations().size();
    program.start("0001", relation);
    EXPECT_EQ(result_of(program.block()), "140 UNSUPPORT ");
    EXPECT_EQ(program.last_return(), -1);
    EXPECT_EQ(operations().size(), calls) << "the handler repeats no earlier operation";
  }
  program.close();
}

TEST_F(IndexedHandlerProgramTest, ARecordLongerThanTheFileAllowsIsRefused) {
  FileSpec spec = at_handler("long.dat");
  spec.record_flags = 0x08 | 0x04;   // varying, the length returned
  IndexedProgram program(&area_, {spec});
  ASSERT_EQ(in_order({program.open(kOutput), program.write("0001A"), program.close()}), "000000");
  rows("long.dat", "insert into records (data, k0) values (cast('0002' || zeroblob(16) as blob), cast('0002' as blob))");
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.block()->record_length, 10);
  program.block()->record_length = 7;
  program.read_next();
  EXPECT_EQ(result_of(program.block()), "53 INV-LEN   ");
  EXPECT_EQ(program.block()->record_length, 7) << "the program's length is left alone";
  program.close();
}

TEST_F(IndexedHandlerProgramTest, AnAbsentOptionalFile) {
  FileSpec spec = at_handler("absent.dat");
  spec.record_flags = kOptionalFile;
  IndexedProgram program(&area_, {spec});
  // A handler that answers 35 for it: open, the handler's own status shown
  // (as for sequential files).
  script("35");
  EXPECT_EQ(program.open(kInput), "35");
  EXPECT_EQ(result_of(program.block()), "7 *UNCIN OP*");
  EXPECT_EQ(slot_names(program.block()), "- yrdinunc - ystinunc -");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(program.start("0001", kEqual), "23");
  EXPECT_EQ(program.read_key("0001"), "23");
  size_t calls = operations().size();
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(operations().size(), calls) << "nothing was opened at the handler";
}

TEST_F(IndexedHandlerProgramTest, UnlockAndCloseAtTheEndOfTheRunCoverTheFile) {
  FileSpec spec = at_handler("kept.dat");
  spec.keys = {{{{0, 4}}}, {{{4, 1}}, true}};
  IndexedProgram program(&area_, {spec});
  program.unlock();
  EXPECT_EQ(result_of(program.block()), "106 NOT-OPENED");
  ASSERT_EQ(in_order({program.open(kOutput), program.write("0001A")}), "0000");
  EXPECT_EQ(program.unlock(), "00");
  EXPECT_EQ(last_operation(), "0E");
  auto* area = static_cast<FileWorkArea*>(program.block()->work_area);
  Dl_info where{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(area->close_routine), &where), 0);
  EXPECT_STREQ(where.dli_sname, "QTR5VIDF_yclosee");
  EXPECT_EQ(area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT), 0);
  EXPECT_EQ(last_operation(), "80");
  EXPECT_EQ(rows("kept.dat", "select data, k1 from records"), (std::vector<std::string>{"0001A     |A"}));
}

}  // namespace
