// The sequential driver over the handler (QTR5VSQF) played as a compiled
// program plays it: OPEN, CLOSE and UNLOCK through the main entry, READ,
// WRITE and REWRITE through the operation slots, against the stand-in
// handler keeping its files as plain files in the test's folder.

#include <iterator>
#include <random>

#include "files/drivers/handler/sequential/sequential_handler.h"
#include "files/drivers/handler/tests/handler_test_fixture.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace handler_testing {
namespace {

using recdrivers_testing::record_report;
using recdrivers_testing::reports;

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3;
enum Slot { kWrite = 0, kRead = 1, kRewrite = 2, kStart = 3, kDelete = 4 };

// The core answers 0 for a result that is a success (the absent OPTIONAL
// file's 7), 3 (carry on) for the others.
int32_t report_as_core(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  record_report(area, code, block);
  return static_cast<FileControlBlock*>(block)->result_code == 7 ? 0 : 3;
}

struct OneFile {
  uint32_t count = 1;
  FileControlBlock* files[1];
  explicit OneFile(FileControlBlock* file) : files{file} {}
  FILE_CONTROL_BLOCK_LIST* get() { return reinterpret_cast<FILE_CONTROL_BLOCK_LIST*>(this); }
};

class SequentialHandlerTest : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    files_env_.emplace("EXFHANDLER_FILES", folder_.path().c_str());
    pcb_->vector.QTR5IOER = report_as_core;
    reports().clear();
  }
  void TearDown() override {
    files_env_.reset();
    HandlerTest::TearDown();
  }

  int32_t request(HandlerFile& file, int32_t code, uint8_t mode = 0, uint8_t phrase = 0) {
    if (mode != 0) file.block.open_mode = mode;
    file.block.phrase_flags = phrase;
    file.block.statement_code = code == DRIVER_OPEN ? FILE_OPEN : code == DRIVER_UNLOCK ? FILE_UNLOCK : FILE_CLOSE;
    // The file-system choice starts every OPEN with a clean status.
    if (code == DRIVER_OPEN) file.block.request_flags = 0;
    OneFile list(&file.block);
    return QTR5VSQF(&area_, code, list.get());
  }
  int32_t operation(HandlerFile& file, Slot slot, uint8_t statement, uint8_t phrase = 0) {
    file.block.statement_code = statement;
    file.block.phrase_flags = phrase;
    return file.block.slots[slot](&area_, &file.block);
  }
  int32_t write(HandlerFile& file, const std::string& record) {
    std::memcpy(file.record_area, record.data(), record.size());
    file.block.record_length = static_cast<int32_t>(record.size());
    return operation(file, kWrite, FILE_WRITE);
  }
  std::string read(HandlerFile& file) {
    if (operation(file, kRead, FILE_READ) != 0) return "<" + file.detail_text() + ">";
    return std::string(file.record_area, static_cast<size_t>(file.block.record_length));
  }
  // A file of varying records up to 20 bytes whose length READ returns.
  static void varying(HandlerFile& file) {
    file.description.maximum_record = 20;
    file.description.record_flags = 0x08 | 0x04;
  }
  std::string last_result() const {
    if (reports().empty()) return "none";
    return std::to_string(reports().back().result) + " " + reports().back().detail;
  }

  std::optional<ScopedEnv> files_env_;
};

TEST_F(SequentialHandlerTest, RecordsWrittenAreReadBackAndRewritten) {
  HandlerFile file("DATA.DAT,EXFH");
  varying(file);
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  EXPECT_EQ(std::string(static_cast<FileWorkArea*>(file.block.work_area)->eye_catcher, 4), "VSEQ");
  for (const char* record : {"first", "the second", "3"}) ASSERT_EQ(write(file, record), 0) << last_result();
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
  EXPECT_EQ(file.block.work_area, nullptr);

  ASSERT_EQ(request(file, DRIVER_OPEN, kInputOutput), 0);
  // REWRITE straight after OPEN: no READ before it.
  EXPECT_EQ(operation(file, kRewrite, FILE_REWRITE), -1);
  EXPECT_EQ(last_result(), "31 NO-READ   ");
  EXPECT_EQ(read(file), "first");
  std::memcpy(file.record_area, "FIRST", 5);
  EXPECT_EQ(operation(file, kRewrite, FILE_REWRITE), 0) << last_result();
  EXPECT_EQ(operation(file, kRewrite, FILE_REWRITE), -1);
  EXPECT_EQ(last_result(), "31 NO-READ   ");
  EXPECT_EQ(read(file), "the second");
  EXPECT_EQ(read(file), "3");
  size_t calls_before_end = calls().size();
  EXPECT_EQ(read(file), "<*AT END*  >");
  EXPECT_EQ(last_result(), "10 *AT END*  ");
  // At the end no further READ reaches the handler.
  EXPECT_EQ(read(file), "<AT-END    >");
  EXPECT_EQ(last_result(), "34 AT-END    ");
  EXPECT_EQ(calls().size(), calls_before_end + 1);
  // START and DELETE are no sequential statements.
  EXPECT_EQ(operation(file, kStart, FILE_START), -1);
  EXPECT_EQ(last_result(), "36 OPEN-MODE ");
  EXPECT_EQ(operation(file, kDelete, FILE_DELETE), -1);
  EXPECT_EQ(last_result(), "38 OPEN-MODE ");
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);

  ASSERT_EQ(request(file, DRIVER_OPEN, kInput), 0);
  EXPECT_EQ(read(file), "FIRST");
  EXPECT_EQ(operation(file, kWrite, FILE_WRITE), -1);
  EXPECT_EQ(last_result(), "37 OPEN-MODE ");
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
  EXPECT_EQ(operation(file, kRead, FILE_READ), -1);
  EXPECT_EQ(last_result(), "36 NOT-OPENED");
}

TEST_F(SequentialHandlerTest, LengthsOfRecordsWrittenAndRead) {
  HandlerFile file("DATA.DAT,EXFH");
  varying(file);
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  struct Case {
    int32_t length;
    int32_t answer;
    const char* result;
  } cases[] = {{0, -1, "53 INV-LEN   "}, {-4, -1, "53 INV-LEN   "}, {21, -1, "32 EXCEED-LEN"}, {20, 0, ""}};
  for (const Case& c : cases) {
    reports().clear();
    file.block.record_length = c.length;
    EXPECT_EQ(operation(file, kWrite, FILE_WRITE), c.answer) << c.length;
    if (c.answer != 0) {
      EXPECT_EQ(last_result(), c.result) << c.length;
    }
  }
  ASSERT_EQ(write(file, "short"), 0);
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
  // A handler's length beyond the record area is refused, not shown.
  file.description.maximum_record = 10;
  ASSERT_EQ(request(file, DRIVER_OPEN, kInput), 0);
  EXPECT_EQ(read(file), "<INV-LEN   >");
  EXPECT_EQ(last_result(), "53 INV-LEN   ");
  // The failed READ left no position.
  EXPECT_EQ(read(file), "<POS-ERROR >");
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
}

TEST_F(SequentialHandlerTest, OpenResultsOfTheHandlersStatuses) {
  struct Case {
    const char* script;
    uint8_t record_flags, mode;
    int32_t answer;
    const char* result;
    bool work_area;
  } cases[] = {
      {"35", 0x00, kInput, -1, "92 NON-FILE  ", false},
      {"35", 0x80, kInput, 0, "7 *UNCIN OP*", true},
      {"39", 0x00, kInput, -1, "", false},
  };
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT,EXFH");
    file.description.record_flags = c.record_flags;
    std::remove(log_path().c_str());
    script(c.script);
    reports().clear();
    EXPECT_EQ(request(file, DRIVER_OPEN, c.mode), c.answer) << c.script;
    if (*c.result != 0) {
      EXPECT_EQ(last_result(), c.result) << c.script;
    }
    EXPECT_EQ(file.block.work_area != nullptr, c.work_area) << c.script;
    EXPECT_EQ((file.block.state_flags & FCB_OPEN) != 0, c.work_area) << c.script;
    if (c.work_area) {
      // The absent OPTIONAL file: READ finds the end, CLOSE frees the FWA
      // without calling the handler.
      EXPECT_EQ(read(file), "<*NOPN END*>");
      EXPECT_EQ(last_result(), "14 *NOPN END*");
      EXPECT_EQ(read(file), "<AT-END    >");
      size_t calls_so_far = calls().size();
      EXPECT_EQ(request(file, DRIVER_CLOSE), 0);
      EXPECT_EQ(std::string(file.block.detail_text, 10), "*UNOPN CL*");
      EXPECT_EQ(file.block.work_area, nullptr);
      EXPECT_EQ(calls().size(), calls_so_far);
    }
  }
}

// OPENs of an absent file against a handler that honours the flags of
// byte 25: a file that must exist is refused with the handler's 35 in the
// FILE STATUS and stays absent; an OPTIONAL one is opened (made by I-O and
// EXTEND, empty for INPUT), the handler's 05 a success.
TEST_F(SequentialHandlerTest, AbsentFilesByTheOpenFlags) {
  constexpr uint8_t kExtend = 4;
  struct Case {
    uint8_t record_flags, mode;
    int32_t answer;
    bool made;
  } cases[] = {
      {0x00, kExtend, -1, false},
      {0x00, kInputOutput, -1, false},
      {0x00, kInput, -1, false},
      {0x80, kExtend, 0, true},
      {0x80, kInputOutput, 0, true},
      {0x80, kInput, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.record_flags ? " OPTIONAL" : ""));
    std::remove(folder_.file("DATA.DAT").c_str());
    HandlerFile file("DATA.DAT,EXFH");
    file.description.record_flags = c.record_flags;
    reports().clear();
    EXPECT_EQ(request(file, DRIVER_OPEN, c.mode), c.answer) << last_result();
    EXPECT_EQ(std::ifstream(folder_.file("DATA.DAT")).good(), c.made);
    if (c.answer != 0) {
      EXPECT_EQ(file.file_status(), "35");
      EXPECT_EQ(file.block.work_area, nullptr);
      continue;
    }
    if (c.mode == kInput) {
      EXPECT_EQ(read(file), "<*AT END*  >");
    }
    // Open at the handler: a second OPEN is refused, CLOSE reaches it.
    EXPECT_EQ(request(file, DRIVER_OPEN, c.mode), -1);
    EXPECT_EQ(last_result(), "29 DUPL-OPEN ");
    EXPECT_EQ(request(file, DRIVER_CLOSE), 0);
    EXPECT_EQ(operations().back(), "FA80");
  }
}

TEST_F(SequentialHandlerTest, FileStaysBlockedAfterAFailedClose) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  script("0030");   // OPEN answered, CLOSE fails
  EXPECT_EQ(request(file, DRIVER_CLOSE), -1);
  ASSERT_NE(file.block.work_area, nullptr);
  reports().clear();
  EXPECT_EQ(request(file, DRIVER_OPEN, kOutput), -1);
  EXPECT_EQ(last_result(), "51 BLKED-FILE");
  EXPECT_EQ(request(file, DRIVER_CLOSE), -1);
  EXPECT_EQ(last_result(), "51 BLKED-FILE");
  EXPECT_EQ(operation(file, kWrite, FILE_WRITE), -1);
  EXPECT_EQ(last_result(), "52 BLKED-FILE");
  EXPECT_EQ(request(file, DRIVER_UNLOCK), -1);
  EXPECT_EQ(last_result(), "105 BLKED-FILE");
}

TEST_F(SequentialHandlerTest, OperationStatusesBecomeResults) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  script("0030");   // OPEN, then a WRITE the handler refuses
  ASSERT_EQ(write(file, "record"), -1);
  EXPECT_EQ(reports().back().result, 3);
  EXPECT_EQ(std::string(file.block.file_status, 2), "30");
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
}

TEST_F(SequentialHandlerTest, UnlockAndCloseAtTheEndOfTheRun) {
  HandlerFile file("DATA.DAT,EXFH");
  varying(file);
  ASSERT_EQ(request(file, DRIVER_UNLOCK), -1);
  EXPECT_EQ(last_result(), "106 NOT-OPENED");
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  ASSERT_EQ(write(file, "kept"), 0);
  EXPECT_EQ(request(file, DRIVER_UNLOCK), 0);
  EXPECT_EQ(operations().back(), "FA0E");
  // The run ends with the file open: the core calls the FWA's close routine.
  auto* area = static_cast<FileWorkArea*>(file.block.work_area);
  ASSERT_EQ(area->close_routine, QTR5VSQF_yclosee);
  EXPECT_EQ(area->close_routine(pcb_, area, FWA_CLOSE_PROCESS), 0);
  EXPECT_EQ(operations().back(), "FA80");
  HandlerFile again("DATA.DAT,EXFH");
  varying(again);
  ASSERT_EQ(request(again, DRIVER_OPEN, kInput), 0);
  EXPECT_EQ(read(again), "kept");
  ASSERT_EQ(request(again, DRIVER_CLOSE), 0);
}

}  // namespace
}  // namespace handler_testing

namespace handler_testing {
namespace {

// A handler that answers random statuses, and files whose records carry
// random lengths: every statement ends with a result, nothing is written
// past the record area (the sanitizer build watches it), no crash.
TEST_F(SequentialHandlerTest, RandomStatusesAndLengthsGiveResultsOnly) {
  std::mt19937 random(20261218);
  const char* statuses[] = {"00", "00", "00", "10", "23", "30", "34", "35", "39", "9A", "44", "02"};
  for (int round = 0; round < 40; ++round) {
    std::string answers;
    for (int call = 0; call < 40; ++call) answers += statuses[random() % std::size(statuses)];
    std::remove(log_path().c_str());
    script(answers.c_str());
    {
      // Records of any length up to 600 bytes, behind a record area of 20.
      std::ofstream out(folder_.file("DATA.DAT"), std::ios::binary);
      for (int record = 0; record < 6; ++record) {
        unsigned length = random() % 600;
        out.put(static_cast<char>(length >> 8)).put(static_cast<char>(length));
        out << std::string(length, 'x');
      }
    }
    HandlerFile file("DATA.DAT,EXFH");
    varying(file);
    file.description.record_flags |= static_cast<uint8_t>(random() % 2 ? 0x80 : 0);
    std::memset(file.record_area + 20, 0x5A, sizeof file.record_area - 20);
    uint8_t mode = static_cast<uint8_t>(1 + random() % 4);
    if (request(file, DRIVER_OPEN, mode) != 0) continue;
    for (int step = 0; step < 8; ++step) {
      reports().clear();
      int32_t answer = 0;
      switch (random() % 3) {
        case 0: answer = operation(file, kRead, FILE_READ); break;
        case 1:
          file.block.record_length = static_cast<int32_t>(random() % 25);
          answer = operation(file, kWrite, FILE_WRITE);
          break;
        default:
          file.block.record_length = static_cast<int32_t>(random() % 25);
          answer = operation(file, kRewrite, FILE_REWRITE);
          break;
      }
      if (answer != 0) {
        EXPECT_FALSE(reports().empty()) << "round " << round << " step " << step;
      }
      EXPECT_LE(file.block.record_length, 25);
    }
    for (size_t i = 20; i < sizeof file.record_area; ++i) ASSERT_EQ(file.record_area[i], 0x5A) << "round " << round;
    request(file, DRIVER_CLOSE);
    if (file.block.work_area != nullptr) {
      // A failed CLOSE leaves the file blocked; the run unit would end.
      EXPECT_NE(static_cast<FileWorkArea*>(file.block.work_area)->state_flags & FWA_BUSY, 0);
    }
  }
}

}  // namespace
}  // namespace handler_testing

namespace handler_testing {
namespace {

TEST_F(SequentialHandlerTest, OpenChecksBeforeTheHandlerIsCalled) {
  ScopedEnv concatenation("HCAT", "cat,EXFH,CONCAT(ONE.DAT TWO.DAT)");
  struct Case {
    uint8_t code_set, name_kind, mode;
    const char* result;
  } cases[] = {
      {2, 3, kInput, "143 UNSUPPORT "},   // a Unicode program
      {0, 0, kOutput, "107 UNSUPPORT "},  // a concatenation written
      {0, 0, 4, "107 UNSUPPORT "},        // ... or extended
  };
  for (const Case& c : cases) {
    HandlerFile file(c.name_kind == 0 ? "HCAT" : "DATA.DAT,EXFH");
    file.description.name_kind = c.name_kind;
    area_.code_set = c.code_set;
    reports().clear();
    EXPECT_EQ(request(file, DRIVER_OPEN, c.mode), -1);
    EXPECT_EQ(last_result(), c.result);
    EXPECT_EQ(file.block.work_area, nullptr);
    EXPECT_EQ(file.block.name_block, nullptr) << "released with the OPEN";
    EXPECT_TRUE(calls().empty());
  }
  area_.code_set = 0;
  // OPEN of an open file, and after CLOSE WITH LOCK.
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  EXPECT_EQ(request(file, DRIVER_OPEN, kInput), -1);
  EXPECT_EQ(last_result(), "29 DUPL-OPEN ");
  EXPECT_EQ(file.block.open_mode, kOutput);
  // The refused OPEN leaves the open file open at the handler.
  EXPECT_EQ(operations().back(), "FA01");
  ASSERT_EQ(request(file, DRIVER_CLOSE, 0, 0x08), 0);
  EXPECT_EQ(operations().back(), "FA81");
  EXPECT_EQ(request(file, DRIVER_OPEN, kInput), -1);
  EXPECT_EQ(last_result(), "26 LOCKED    ");
}

}  // namespace
}  // namespace handler_testing

namespace handler_testing {
namespace {

// READ's lock phrase: the operation byte the handler gets and the RPL's
// lock word.
TEST_F(SequentialHandlerTest, ReadLockPhrasesChooseTheOperation) {
  {
    std::ofstream out(folder_.file("DATA.DAT"), std::ios::binary);
    for (int record = 0; record < 8; ++record) out.put(0).put(10) << "0123456789";
  }
  constexpr uint8_t kWithLock = 0x06, kNoLock = 0x04;
  struct Case {
    uint8_t lock_mode, phrase;
    const char* operation;
    uint32_t lock_word;
  } cases[] = {
      {0, 0, "FAF5", 0},        {1, kWithLock, "FAD8", 0x80000}, {2, kWithLock, "FAF5", 0x80000},
      {1, kNoLock, "FA8D", 0x40000}, {1, 0, "FAF5", 0},
  };
  for (const Case& c : cases) {
    HandlerFile file("DATA.DAT,EXFH");
    file.description.maximum_record = 10;
    file.description.lock_mode = c.lock_mode;
    ASSERT_EQ(request(file, DRIVER_OPEN, kInput), 0);
    ASSERT_EQ(operation(file, kRead, FILE_READ, c.phrase), 0) << last_result();
    EXPECT_EQ(operations().back(), c.operation) << int{c.lock_mode} << " " << int{c.phrase};
    EXPECT_EQ(handlerdrivers::sequential_handler_area(&file.block)->members[0].rpl.options_2, c.lock_word);
    ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
  }
}

// After a WRITE that found no space, every WRITE answers *BOUNDARY* and
// no longer reaches the handler.
TEST_F(SequentialHandlerTest, NoSpaceLeftEndsTheWriting) {
  HandlerFile file("DATA.DAT,EXFH");
  ASSERT_EQ(request(file, DRIVER_OPEN, kOutput), 0);
  ASSERT_EQ(write(file, "first"), 0);
  // What the no-space feedback leaves (the result table's row).
  handlerdrivers::sequential_handler_area(&file.block)->header.state_flags |= FWA_NO_SPACE;
  size_t calls_before = calls().size();
  EXPECT_EQ(write(file, "second"), -1);
  EXPECT_EQ(last_result(), "44 *BOUNDARY*");
  EXPECT_EQ(write(file, "third"), -1);
  EXPECT_EQ(calls().size(), calls_before);
  ASSERT_EQ(request(file, DRIVER_CLOSE), 0);
}

// The core's report that the program does not take the error: it answers 0.
int32_t report_not_taken(PROGRAM_CONTROL_AREA*, int32_t code, void*) {
  std::fprintf(stderr, "report %d\n", code);
  return 0;
}

using SequentialHandlerDeathTest = SequentialHandlerTest;

TEST_F(SequentialHandlerDeathTest, RequestsNotServedAndErrorsNotTakenEndTheRun) {
  HandlerFile file("DATA.DAT,EXFH");
  OneFile list(&file.block);
  for (intptr_t code : {0, 4, 6}) {
    EXPECT_EXIT(QTR5VSQF(&area_, code, list.get()), testing::ExitedWithCode(255), "0550") << code;
  }
  // A relative file has no reels: CLOSE REEL/UNIT ends the run as well.
  for (intptr_t code : {3, 4}) {
    EXPECT_EXIT(QTR5VRLF(&area_, code, list.get()), testing::ExitedWithCode(255), "0550") << code;
  }
  EXPECT_EXIT(QTR5PTXF(&area_, 4, list.get()), testing::ExitedWithCode(255), "0550");
  EXPECT_EXIT(QTR5VIDF(&area_, 4, list.get()), testing::ExitedWithCode(255), "0550");
  // The log counts the calls of every child: each script starts anew.
  pcb_->vector.QTR5IOER = report_not_taken;
  script("39");
  EXPECT_EXIT(request(file, DRIVER_OPEN, kInput), testing::ExitedWithCode(255), "0503");
  std::remove(log_path().c_str());
  script("0039");
  EXPECT_EXIT(
      {
        request(file, DRIVER_OPEN, kOutput);
        request(file, DRIVER_CLOSE);
      },
      testing::ExitedWithCode(255), "0504");
  // A file that cannot be closed at the end of the run unit is named in the
  // report of its work area, and the run ends (302, no message of its own).
  std::remove(log_path().c_str());
  EXPECT_EXIT(
      {
        pcb_->vector.QTR5IOER = report_as_core;
        request(file, DRIVER_OPEN, kOutput);
        pcb_->vector.QTR5IOER = report_not_taken;
        auto* area = static_cast<FileWorkArea*>(file.block.work_area);
        area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT);
      },
      testing::ExitedWithCode(255), "report 514");
}

}  // namespace
}  // namespace handler_testing
