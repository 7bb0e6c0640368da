#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"

// Named: the test batches compile this file with others that have helpers
// of the same names.
namespace file_closing_cases {

// What the drivers' close routines, the messages and the process-end
// routines were asked, in order.
std::vector<std::string> calls;
// The owner passed to the latest close: the RCB for run-unit and program closes, the PCB at
// process end.
void* close_owner = nullptr;

// A driver's close routine: records the call and, as a successful close
// does, unlinks the work area from its chain.
int32_t record_close(void* owner, FileWorkArea* area, int32_t code) {
  close_owner = owner;
  // The name is built with its length because a work area carries names as pointer and length,
  // without promising a terminator.
  calls.push_back("close " + std::string(area->file_name, area->file_name_length) + " " + std::to_string(code));
  *area->back_link = area->next;
  // The following area must learn its new predecessor link, otherwise its own close would write
  // through the link of an area already taken out. The last area has no successor to update.
  if (area->next != nullptr) area->next->back_link = area->back_link;
  return 0;
}

// Reads every insert as a C string, which holds for the messages checked here. The mode is not
// recorded; a severity, where the message has one, appears as the first insert.
int32_t record_message(PCB*, uint32_t number, int32_t, int32_t count, ...) {
  std::string text = "message " + std::to_string(number);
  va_list inserts;
  va_start(inserts, count);
  for (int32_t i = 0; i < count; ++i) text += std::string("|") + va_arg(inserts, const char*);
  va_end(inserts);
  calls.push_back(text);
  return 0;
}

// The template number gives each instantiation its own address and its own line in calls, so the
// order of the end routines can be seen.
template <int N>
int32_t record_end_routine(PCB*) {
  calls.push_back("end " + std::to_string(N));
  return 0;
}

// A file's work area as a driver fills it at OPEN.
struct OpenFile {
  FileWorkArea area{};
  // The defaults describe a file that gets closed: level 3, opened in mode 3. In the reports
  // below, mode 3 reads OUTPUT, mode 2 reads I-O and mode 9 reads as question marks. Level 2 or
  // lower makes a file one that is reported and not closed. Names are kept by pointer, so literals
  // are passed.
  explicit OpenFile(const char* file, uint8_t level = 3, const char* program = "FILEPGM", uint8_t mode = 3) {
    std::memcpy(area.eye_catcher, "VSEQ", 4);
    area.file_name = file;
    area.file_name_length = static_cast<uint16_t>(std::strlen(file));
    area.program_name = program;
    area.program_name_length = static_cast<uint16_t>(std::strlen(program));
    area.name_kind = 3;
    area.code_set = CODE_SET_ANSI;
    area.status_level = level;
    area.open_mode = mode;
    area.close_routine = &record_close;
  }
};

// Links work areas into a chain as the access-method layer does.
void chain(FileWorkArea*& head, std::initializer_list<OpenFile*> files) {
  FileWorkArea** link = &head;
  for (OpenFile* file : files) {
    *link = &file->area;
    // back_link holds the address of the pointer that leads to this area: the chain head for the
    // first file, the previous area's next for the others. A close can thus unlink any area
    // without knowing the head.
    file->area.back_link = link;
    link = &file->area.next;
  }
  *link = nullptr;
}

class FileClosingTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    pcb_->vector.QTR1MESM = &record_message;
    // The recorders write to namespace variables, so lines from an earlier test must be dropped
    // here.
    calls.clear();
    close_owner = nullptr;
  }
  std::vector<std::string> expected(std::initializer_list<const char*> lines) { return {lines.begin(), lines.end()}; }
};
using FileClosingDeathTest = FileClosingTest;

// One file per outcome. The level 3 file is closed with code 4, and the level 2 file is reported
// with message 301. The busy one and the one already reported are passed over. The one marked
// closed is still reported, and its mode 9 has no word.
TEST_F(FileClosingTest, StopRunClosesCurrentLevelFilesAndReportsTheOthersOnce) {
  OpenFile current("MASTER.DAT"), old_level("OLD.DAT", 2), busy("BUSY.DAT"), reported("DONE.DAT", 2),
      closed_by_core("GONE.DAT", 2, "FILEPGM", 9);
  busy.area.state_flags = FWA_BUSY;
  reported.area.state_flags = FWA_REPORTED_LEFT_OPEN;
  closed_by_core.area.state_flags = FWA_CLOSED;
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  chain(rcb->open_files, {&current, &old_level, &busy, &reported, &closed_by_core});
  rcb->services_used |= RCB_USED_FILES;
  uint32_t pair[2] = {0, 0};
  QTR1TJOB(rcb, 16, pair);
  EXPECT_EQ(calls, expected({"close MASTER.DAT 4", "message 301|E|PGM=FILEPGM|OLD.DAT|OUTPUT",
                             "message 301|E|PGM=FILEPGM|GONE.DAT|??????"}));
  EXPECT_EQ(close_owner, rcb);
  EXPECT_TRUE(old_level.area.state_flags & FWA_REPORTED_LEFT_OPEN);

  // A second walk over what is left reports nothing again.
  calls.clear();
  RCB second{};
  second.pcb = pcb_;
  // chain rewrites the links of the same areas, so their state flags carry over. OLD.DAT and
  // GONE.DAT stay silent because the first walk marked them, DONE.DAT was marked from the start,
  // and BUSY.DAT is skipped for being busy.
  chain(second.open_files, {&old_level, &busy, &reported, &closed_by_core});
  QTR5FCLS(&second, 4, nullptr);
  EXPECT_TRUE(calls.empty());
}

TEST_F(FileClosingTest, LeftOpenReportNamesTheMethodAndTheSeverityOfTheFixLevel) {
  OpenFile method_file("ORDERS", 1, "PRINT-ORDER", 2);
  // With this flag the work area holds two names: program_name becomes the METHOD and second_name
  // the CLASS in the report.
  method_file.area.second_name_flag = 1;
  method_file.area.second_name = "ORDER-CLASS";
  method_file.area.second_name_length = 11;
  FIX_LEVEL_RECORD informational = {"SUFX ", {0, 0, 0, 0, 0}, 1};
  // A 0xFF at index 4 of the level date lowers the severity to "I". The same byte at index 3 makes
  // it "U" in the next test, and without a record the report above carries "E".
  informational.level_date[4] = static_cast<char>(0xFF);
  pcb_->fix_level_record = &informational;
  RCB rcb{};
  rcb.pcb = pcb_;
  chain(rcb.open_files, {&method_file});
  QTR5FCLS(&rcb, 4, nullptr);
  EXPECT_EQ(calls, expected({"message 301|I|CLASS=ORDER-CLASS METHOD=PRINT-ORDER|ORDERS|I-O"}));
}

TEST_F(FileClosingDeathTest, AnUnrecoverableFixLevelEndsTheRunWith301) {
  // The recorder would merely return, while this case needs the real routine's text on standard
  // error and the end of the process.
  pcb_->vector.QTR1MESM = &QTR1MESM;
  OpenFile old_level("OLD.DAT", 2);
  FIX_LEVEL_RECORD unrecoverable = {"SUFX ", {0, 0, 0, 0}, 1};
  unrecoverable.level_date[3] = static_cast<char>(0xFF);
  pcb_->fix_level_record = &unrecoverable;
  RCB rcb{};
  rcb.pcb = pcb_;
  chain(rcb.open_files, {&old_level});
  EXPECT_EXIT(QTR5FCLS(&rcb, 4, nullptr), testing::ExitedWithCode(255),
              "QTR0301I-U A FILE WAS LEFT OPEN.* PGM=FILEPGM FILE=OLD.DAT MODE=OUTPUT");
}

TEST_F(FileClosingTest, ProcessEndClosesTheProcessFilesThenCallsTheEndRoutinesInOrder) {
  // Levels 3 and 4 are both closed, so the level acts as a threshold and not as an exact match.
  OpenFile first("SHARED.DAT"), second("LOG.DAT", 4);
  chain(pcb_->open_files, {&first, &second});
  PRESENTATION_AREA_HEAD presentation{&record_end_routine<1>};
  GDI_SHARED_STATE_HEAD gdi{};
  gdi.run_unit_end = &record_end_routine<2>;
  PRINT_STREAM_BINDING_HEAD binding{};
  binding.unbind = &record_end_routine<3>;
  SPOOL_PRINT_LIBRARY_HEAD spool{nullptr, nullptr, &record_end_routine<4>};
  pcb_->presentation_area = &presentation;
  pcb_->gdi_shared_state = &gdi;
  pcb_->print_stream_binding = &binding;
  pcb_->spool_print_library = &spool;
  // Code 8 with the PCB as owner selects the process chain, and the recorder receives the same 8.
  // Closing must come before the end routines, as the expected list shows.
  QTR5FCLS(pcb_, 8, nullptr);
  EXPECT_EQ(calls, expected({"close SHARED.DAT 8", "close LOG.DAT 8", "end 1", "end 2", "end 3", "end 4"}));
  EXPECT_EQ(close_owner, pcb_);
  EXPECT_EQ(pcb_->open_files, nullptr);

  // Blocks that do not exist are skipped.
  calls.clear();
  // Only two of the four blocks are removed, so the remaining routines must still run, in their
  // old order.
  pcb_->presentation_area = nullptr;
  pcb_->print_stream_binding = nullptr;
  QTR5FCLS(pcb_, 8, nullptr);
  EXPECT_EQ(calls, expected({"end 2", "end 4"}));
}

TEST_F(FileClosingTest, CancelClosesOnlyTheFilesOfTheNamedProgram) {
  // PROGAB begins with PROGA but is another program, so the match has to cover the full length of
  // the name. The two matching files are not neighbours, which also exercises unlinking from the
  // middle of the chain.
  OpenFile a1("A1.DAT", 3, "PROGA"), b1("B1.DAT", 3, "PROGB"), a2("A2.DAT", 3, "PROGA"),
      prefix("C1.DAT", 3, "PROGAB");
  RCB rcb{};
  rcb.pcb = pcb_;
  chain(rcb.open_files, {&a1, &b1, &a2, &prefix});
  QTR5FCLS(&rcb, 0, "PROGA");
  EXPECT_EQ(calls, expected({"close A1.DAT 4", "close A2.DAT 4"}));
  EXPECT_EQ(rcb.open_files, &b1.area);
  EXPECT_EQ(b1.area.next, &prefix.area);
}

// A program file as the compiler lays it out: its control block in the
// program's data, pointing at the driver's work area once open.
struct ClosingProgramFile {
  FileControlBlock block{};
  OpenFile work;
  // The block points at the work area inside the same object, so the object must stay where it was
  // constructed; a copy would still refer to the original's work area.
  ClosingProgramFile(const char* name, uint8_t fcb_state, uint8_t error, uint8_t fwa_state, uint8_t keep) : work(name) {
    block.state_flags = fcb_state;
    block.error_byte = error;
    block.work_area = &work.area;
    work.area.state_flags = fwa_state;
    work.area.keep_flags = keep;
    work.area.back_link = &work.area.next;  // its own chain
  }
};

TEST_F(FileClosingTest, ProgramTablesCloseOnlyOpenFilesThatNothingHoldsOpen) {
  struct Data {
    // Only the first entry is fit to be closed. Each of the others has one reason to be skipped:
    // not open, in error, busy, already closed, or marked to be kept open.
    ClosingProgramFile files[6] = {
        {"OPEN.DAT", FCB_OPEN, 0, 0, 0},
        {"NOTOPEN.DAT", 0, 0, 0, 0},
        {"ERROR.DAT", FCB_OPEN, FCB_ERROR, 0, 0},
        {"BUSY.DAT", FCB_OPEN, 0, FWA_BUSY, 0},
        {"CLOSED.DAT", FCB_OPEN, 0, FWA_CLOSED, 0},
        {"KEPT.DAT", FCB_OPEN, 0, 0, FWA_KEEP_OPEN},
    };
    FileControlBlock never_opened{};
  } program, object;
  program.never_opened.state_flags = FCB_OPEN;  // open, but without a work area
  // The second copy drops the keep mark, so KEPT.DAT closes there. That gives three closes in all:
  // OPEN.DAT from each data block and KEPT.DAT from the second.
  object.files[5].work.area.keep_flags = 0;
  // The tables hold byte offsets from the start of a program's data and not addresses. That is why
  // one table can serve both program and object, each paired with its own base.
  auto offset = [](const Data& data, const FileControlBlock& block) {
    return static_cast<uint32_t>(reinterpret_cast<const char*>(&block) - reinterpret_cast<const char*>(&data));
  };
  struct Table {
    uint32_t count;
    uint32_t offsets[7];
  } table{7, {}};
  for (int i = 0; i < 6; ++i) table.offsets[i] = offset(program, program.files[i].block);
  table.offsets[6] = offset(program, program.never_opened);
  struct List {
    uint32_t count;
    FILE_TABLE_PAIR pairs[2];
  } list{2, {{reinterpret_cast<char*>(&program), reinterpret_cast<const PROGRAM_FILE_TABLE*>(&table)},
             {reinterpret_cast<char*>(&object), reinterpret_cast<const PROGRAM_FILE_TABLE*>(&table)}}};
  RCB rcb{};
  rcb.pcb = pcb_;
  EXPECT_EQ(QTR5FCLO(&rcb, 0, &list), 0);
  EXPECT_EQ(calls, expected({"close OPEN.DAT 4", "close OPEN.DAT 4", "close KEPT.DAT 4"}));
  EXPECT_EQ(close_owner, &rcb);
}

TEST_F(FileClosingDeathTest, ProgramTablesWithAFlagEndTheRun) {
  pcb_->vector.QTR1MESM = &QTR1MESM;
  RCB rcb{};
  rcb.pcb = pcb_;
  // The list is null because the flag alone is expected to end the run with code 9999.
  EXPECT_EXIT(QTR5FCLO(&rcb, 1, nullptr), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

}  // namespace
