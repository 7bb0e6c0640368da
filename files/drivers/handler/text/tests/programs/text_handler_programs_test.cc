// Compiled programs with line-sequential files at the user's handler, end
// to end: OPEN, CLOSE, CLOSE REEL and UNLOCK go to the text driver's main
// entry of libprintfiles.so (routine-vector slot 18), whose file-system
// choice binds libhandlerdrivers.so and hands each file to QTR5PTXF; READ,
// WRITE and REWRITE go through the slots QTR5PTXF fills. The stand-in
// handler keeps the files as plain lines with the advancing applied and
// logs every call with the length and advancing count it was given.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/drivers/handler/tests/handler_program_fixture.h"
#include "files/drivers/handler/text/text_handler.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/tests/reference_lines.h"

// A namespace of its own: the test sources of this program are compiled
// together.
namespace text_handler_programs {

using sequential_testing::kOpenExtend;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::SeqSpec;
using sequential_testing::SequentialProgram;
using testing_support::ScopedEnv;

namespace {

constexpr uint8_t kProgramArea = 0x02, kOptional = 0x80;
constexpr uint8_t kBefore = 0x08;   // WRITE phrase flags: BEFORE ADVANCING, else AFTER

class TextHandlerProgramTest : public handler_programs::HandlerProgramFixture {
 protected:
  // A line-sequential file at the handler: its physical name, then EXFH.
  static SeqSpec text_file(const std::string& name, uint32_t length = 10, uint8_t flags = kProgramArea,
                           uint8_t organization = FILE_ORGANIZATION_PRINT_2) {
    SeqSpec spec{name + ",EXFH", 3, length, flags};
    spec.organization = organization;
    spec.main_entry = &PCB_VECTOR::QTR5PTXT;
    return spec;
  }
  std::string file_text(const std::string& name) const {
    std::ifstream in(folder_.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void put_text(const std::string& name, const std::string& text) const {
    std::ofstream(folder_.file(name), std::ios::binary) << text;
  }
};

std::string result_of(SequentialProgram& program) {
  return std::to_string(program.block()->result_code) + " " + std::string(program.block()->detail_text, 10);
}

handlerdrivers::TextHandlerArea* work_of(SequentialProgram& program) {
  return handlerdrivers::text_handler_area(program.block());
}

TEST_F(TextHandlerProgramTest, TheTextScriptGivesGnuCobolsStatusesAndRecords) {
  SequentialProgram program(&area_, text_file("text-script.txt"));
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  show("open_missing", program.open(kOpenInput));
  show("open_output", program.open(kOpenOutput));
  show("write", program.write("FIRST", 10));
  show("write", program.write("SECOND REC", 10));
  show("read_when_output", program.read());
  show("open_twice", program.open(kOpenOutput));
  show("close", program.close());
  show("close_not_open", program.close());
  show("open_extend", program.open(kOpenExtend));
  show("write_extend", program.write("THIRD", 10));
  show("close", program.close());
  show("open_input", program.open(kOpenInput));
  show("write_when_input", program.write("THIRD", 10));
  for (int i = 0; i < 4; ++i) {
    std::string status = program.read();
    show("read", status + " " + program.record_text(10));
  }
  show("read_after_end", program.read());
  show("close", program.close());
  EXPECT_EQ(lines, recdrivers_testing::reference_lines(TEXT_SCRIPT_LINES));
  EXPECT_EQ(file_text("text-script.txt"), "FIRST     \nSECOND REC\nTHIRD     \n");
}

TEST_F(TextHandlerProgramTest, OptionWordsAndSlotsByOpenMode) {
  struct Row {
    uint8_t mode;
    uint32_t acb_1, acb_2, rpl_1;
    const char* slots;
  } rows[] = {
      {kOpenOutput, 0x51040008, 0x08800800, 0x5080D000, "ywrotsq - - - -"},
      {kOpenInput, 0x52040004, 0x00800800, 0x5090D000, "- yrdinsq - - -"},
      {kOpenInputOutput, 0x53040004, 0x00800800, 0x5050D000, "ywrotsq yrdinsq yrwiosq - -"},
      {kOpenExtend, 0x53040004, 0x44800800, 0x5080D000, "ywrotsq - - - -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(int{row.mode});
    SequentialProgram program(&area_, text_file("words.txt"));
    ASSERT_EQ(program.open(row.mode), "00");
    EXPECT_EQ(std::string(work_of(program)->header.eye_catcher, 4), "PTXT");
    EXPECT_EQ(std::string(work_of(program)->acb.kind_name, 4), "TEXT");
    EXPECT_EQ(work_of(program)->acb.options_1, row.acb_1);
    EXPECT_EQ(work_of(program)->acb.options_2, row.acb_2);
    EXPECT_EQ(work_of(program)->rpl.options_1, row.rpl_1);
    EXPECT_EQ(handler_programs::slot_names(program.block(), "QTR5PTXF"), row.slots);
    EXPECT_EQ(program.close(), "00");
  }
  // An OPTIONAL file with lock mode 1, opened EXTEND with the exclusive
  // phrase; a print file's format is not the line-sequential one.
  SequentialProgram optional(&area_, text_file("words.txt", 10, kProgramArea | kOptional, FILE_ORGANIZATION_PRINT));
  optional.description()->lock_mode = 1;
  ASSERT_EQ(optional.open(kOpenExtend, 0x04), "00");
  EXPECT_EQ(work_of(optional)->acb.options_2, 0x44000000u | 0x08800000u | 0x40000000u | 0x8000u);
  EXPECT_EQ(optional.close(), "00");
  // A program of the Unicode code set is refused before the handler.
  area_.code_set = 2;
  size_t calls_before = calls().size();
  SequentialProgram national(&area_, text_file("words.txt"));
  national.open(kOpenOutput);
  EXPECT_EQ(result_of(national), "143 UNSUPPORT ");
  EXPECT_EQ(calls().size(), calls_before);
  area_.code_set = CODE_SET_ANSI;
}

// The advancing of a WRITE: the operation byte and the count in bytes 52
// and 53, by the advancing code, BEFORE or AFTER, and the count given.
TEST_F(TextHandlerProgramTest, AdvancingCodesAndCounts) {
  struct Row {
    uint8_t phrase;
    uint16_t count;
    const char* operation;
    unsigned written;
  } rows[] = {
      {0, 3, "FAE2", 3},          {kBefore | 0, 3, "FAE1", 3}, {0, 0, "FAE2", 0},          {kBefore | 0, 0, "FAE2", 0},
      {6, 2, "FAE2", 2},          {1, 0x0100, "FAE6", 1},      {kBefore | 1, 5, "FAE1", 1}, {3, 9, "FAE2", 1},
      {kBefore | 2, 4, "FAE5", 4}, {2, 4, "FAE6", 4},          {4, 7, "FAE2", 0},          {kBefore | 5, 0, "FAE5", 1},
      {7, 5, "FAE2", 0},          {kBefore | 7, 5, "FAE1", 0},
  };
  SequentialProgram program(&area_, text_file("advance.txt"));
  ASSERT_EQ(program.open(kOpenOutput), "00");
  for (const Row& row : rows) {
    ASSERT_EQ(program.write_advancing("LINE", row.phrase, row.count), "00");
    EXPECT_EQ(last_call("count"), std::string(row.operation) + " count=" + std::to_string(row.written))
        << int{row.phrase} << " " << row.count;
  }
  EXPECT_EQ(program.close(), "00");
  // The stand-in applies them: two lines AFTER, a page BEFORE.
  ASSERT_EQ(program.open(kOpenOutput), "00");
  ASSERT_EQ(program.write_advancing("ONE", 0, 0), "00");
  ASSERT_EQ(program.write_advancing("TWO", 0, 2), "00");
  ASSERT_EQ(program.write_advancing("THREE", kBefore | 2, 1), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(file_text("advance.txt"), "ONE\n\nTWO\nTHREE\n\f");
}

// With @ZEV_TRAILING_BLANK_RECORD set to REMOVE, a line-sequential record
// goes to the handler without its trailing blanks (the two-byte blank of
// the program's code set too); other formats keep them.
TEST_F(TextHandlerProgramTest, TrailingBlanksRemovedOnRequest) {
  struct Row {
    const char* option;
    uint8_t organization, code_set;
    std::string record;
    unsigned written;
  } rows[] = {
      {"REMOVE", FILE_ORGANIZATION_PRINT_2, 0, "AB   ", 2},
      {"REMOVE", FILE_ORGANIZATION_PRINT_2, 12, "AB\x81\x40 \x81\x40", 2},
      {"REMOVE", FILE_ORGANIZATION_PRINT_2, 0, "AB\x81\x40", 4},
      {"REMOVE", FILE_ORGANIZATION_PRINT_2, 0, "AB\xA1\xA1 ", 2},
      {"REMOVED", FILE_ORGANIZATION_PRINT_2, 0, "     ", 0},
      {"REMOVE", FILE_ORGANIZATION_PRINT, 0, "AB   ", 5},
      {"remove", FILE_ORGANIZATION_PRINT_2, 0, "AB   ", 5},
      {"KEEP", FILE_ORGANIZATION_PRINT_2, 0, "AB   ", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    ScopedEnv option("@ZEV_TRAILING_BLANK_RECORD", row.option);
    area_.code_set = row.code_set;
    SequentialProgram program(&area_, text_file("blanks.txt", 10, kProgramArea, row.organization));
    ASSERT_EQ(program.open(kOpenOutput), "00");
    ASSERT_EQ(program.write(row.record), "00");
    EXPECT_EQ(last_call("len"), "FAE2 len=" + std::to_string(row.written));
    EXPECT_EQ(program.close(), "00");
  }
  area_.code_set = CODE_SET_ANSI;
}

// READ: a short line-sequential record is filled with blanks and its
// length reported; a line longer than the record is refused; the end of
// the file is kept.
TEST_F(TextHandlerProgramTest, ReadFillsShortRecordsAndKeepsTheEnd) {
  put_text("read.txt", "HELLO\nA LINE LONGER THAN TEN\n");
  SequentialProgram program(&area_, text_file("read.txt"));
  ASSERT_EQ(program.open(kOpenInput), "00");
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.record_text(10), "HELLO     ");
  EXPECT_EQ(program.block()->record_length, 5);
  program.read();
  EXPECT_EQ(result_of(program), "53 INV-LEN   ");
  EXPECT_EQ(program.block()->record_length, 5) << "left alone";
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_of(program), "35 POS-ERROR ");
  EXPECT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kOpenInput), "00");
  ASSERT_EQ(program.read(), "00");
  std::remove(log_path().c_str());
  script("10");
  EXPECT_EQ(program.read(), "10");
  script(nullptr);
  size_t calls_before = calls().size();
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_of(program), "34 AT-END    ");
  EXPECT_EQ(calls().size(), calls_before);
  EXPECT_EQ(program.close(), "00");
}

// An OPTIONAL file absent at OPEN INPUT, which the handler answers with
// 35: READ finds the end without the handler, and CLOSE does not call it
// either.
TEST_F(TextHandlerProgramTest, AnAbsentOptionalFile) {
  script("35");
  SequentialProgram program(&area_, text_file("absent.txt", 10, kProgramArea | kOptional));
  program.open(kOpenInput);
  EXPECT_EQ(result_of(program), "7 *UNCIN OP*");
  size_t calls_after_open = calls().size();
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(result_of(program), "14 *NOPN END*");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_of(program), "34 AT-END    ");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(calls().size(), calls_after_open);
}

// A status the text table does not name: result 3 and the access method's
// text of the handler's two characters.
TEST_F(TextHandlerProgramTest, StatusFortySixGivesItsFeedbackText) {
  put_text("status.txt", "ONE\n");
  SequentialProgram program(&area_, text_file("status.txt"));
  ASSERT_EQ(program.open(kOpenInput), "00");
  std::remove(log_path().c_str());
  script("46");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_of(program), "3 FDBK=3436 ");
  script(nullptr);
  EXPECT_EQ(program.close(), "00");
}

// CLOSE REEL/UNIT closes the file at the handler with the operation the
// close phrase chooses, and the file is closed.
TEST_F(TextHandlerProgramTest, CloseReelClosesTheFile) {
  SequentialProgram program(&area_, text_file("reel.txt"));
  ASSERT_EQ(program.open(kOpenOutput), "00");
  EXPECT_EQ(program.close_reel(0x80), "00");
  EXPECT_EQ(last_call("len").substr(0, 4), "FA84");
  EXPECT_EQ(program.block()->work_area, nullptr);
  EXPECT_EQ(program.block()->state_flags & FCB_OPEN, 0);
  EXPECT_EQ(program.write("AFTER"), "48");
  EXPECT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(program.close(), "00");
}

// REWRITE reaches the handler with the record's length (the record just
// read is changed), and WRITE on a file open I-O adds a line.
TEST_F(TextHandlerProgramTest, RewriteAndWriteOfAFileOpenInputOutput) {
  put_text("update.txt", "FIRST\nSECOND\n");
  SequentialProgram program(&area_, text_file("update.txt"));
  ASSERT_EQ(program.open(kOpenInputOutput), "00");
  EXPECT_EQ(program.rewrite("NOREAD"), "43");
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.rewrite("1ST", 3), "44") << "the stand-in keeps the line's length";
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.rewrite("2ND-ON", 6), "00");
  EXPECT_EQ(last_call("len"), "FAF4 len=6");
  EXPECT_EQ(program.write("THIRD", 5), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(file_text("update.txt"), "FIRST\n2ND-ON\nTHIRD\n");
}

// Lengths the driver refuses itself, and the boundary after no space.
TEST_F(TextHandlerProgramTest, WriteLengthsAndTheBoundary) {
  SequentialProgram program(&area_, text_file("bounds.txt"));
  ASSERT_EQ(program.open(kOpenOutput), "00");
  size_t calls_before = calls().size();
  for (auto [length, result] : {std::pair{-3, "53 INV-LEN   "}, std::pair{11, "32 EXCEED-LEN"}}) {
    FileControlBlock* file = program.block();
    file->statement_code = FILE_WRITE;
    file->record_length = length;
    EXPECT_EQ(file->slots[0](&area_, file), -1);
    EXPECT_EQ(result_of(program), result);
  }
  EXPECT_EQ(calls().size(), calls_before);
  EXPECT_EQ(program.write("", 0), "00") << "an empty line";
  std::remove(log_path().c_str());
  script("\x7F\x06");
  program.write("FULL");
  EXPECT_EQ(result_of(program), "21 *NO SPACE*");
  script(nullptr);
  calls_before = calls().size();
  program.write("AGAIN");
  EXPECT_EQ(result_of(program), "44 *BOUNDARY*");
  EXPECT_EQ(calls().size(), calls_before);
  EXPECT_EQ(program.close(), "00");
}

RunUnitMemoryRoutine real_run_unit_memory = nullptr;
int32_t short_of_37_bytes(RCB* rcb, uint32_t request, void** where, uint32_t size) {
  if ((request & MEM_ALLOCATE) && size == 37) return 1;
  return real_run_unit_memory(rcb, request, where, size);
}

// A program without a record area of its own gets one from the run unit
// at OPEN; the handler reads into it.
TEST_F(TextHandlerProgramTest, RecordAreaAllocatedForAProgramWithoutOne) {
  put_text("area.txt", "LINE ONE\n");
  SequentialProgram program(&area_, text_file("area.txt", 12, 0));
  void* own = program.block()->record_area;
  ASSERT_EQ(program.open(kOpenInput), "00");
  void* given = program.block()->record_area;
  EXPECT_NE(given, own);
  EXPECT_EQ(work_of(program)->record_area, given);
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(std::string(static_cast<char*>(given), 12), "LINE ONE    ");
  EXPECT_EQ(program.close(), "00");
  // Without memory for it the OPEN is undone: the handler closes the file.
  real_run_unit_memory = pcb_->vector.QTR1TMEM;
  pcb_->vector.QTR1TMEM = short_of_37_bytes;
  SequentialProgram starved(&area_, text_file("area.txt", 37, 0));
  starved.open(kOpenInput);
  pcb_->vector.QTR1TMEM = real_run_unit_memory;
  EXPECT_EQ(result_of(starved), "39 *NO RAREA*");
  EXPECT_EQ(starved.block()->work_area, nullptr);
  EXPECT_EQ(starved.block()->state_flags & FCB_OPEN, 0);
  EXPECT_EQ(last_call("len").substr(0, 4), "FA80");
}

// A handler answering random statuses and lengths: every statement ends
// with a result, nothing is written past the record area.
TEST_F(TextHandlerProgramTest, RandomAnswersGiveResultsOnly) {
  ScopedEnv random_answers("EXFHANDLER_RANDOM", "5858");
  std::mt19937 random(70);
  for (int round = 0; round < 20; ++round) {
    SequentialProgram program(&area_, text_file("random.txt", 10, kProgramArea | 0x04));
    if (program.open(static_cast<uint8_t>(1 + random() % 4)) != "00") continue;
    for (int step = 0; step < 10; ++step) {
      FileControlBlock* file = program.block();
      file->record_length = static_cast<int32_t>(random() % 14) - 2;
      uint8_t statement = random() % 3 == 0 ? FILE_WRITE : random() % 2 ? FILE_READ : FILE_REWRITE;
      file->statement_code = statement;
      file->phrase_flags = static_cast<uint8_t>(random());
      file->start_key_length = static_cast<uint8_t>(random());
      file->key_of_reference = static_cast<uint8_t>(random());
      int slot = statement == FILE_WRITE ? 0 : statement == FILE_READ ? 1 : 2;
      if (file->slots[slot](&area_, file) != 0) {
        EXPECT_NE(file->result_code, 0) << "round " << round << " step " << step;
      }
      EXPECT_LE(file->record_length, 11);
    }
    program.close();
  }
}

}  // namespace
}  // namespace text_handler_programs
