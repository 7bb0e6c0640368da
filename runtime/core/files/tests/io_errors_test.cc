/*
 * Checks the I/O-error service from the result code a driver sets to the FILE STATUS, the return
 * value and the message text, and then checks how file descriptions become control blocks. The
 * first fixture builds a program area and passes a ProgramFile to QTR5IOER with a chosen result
 * code; the tests vary phrases, USE procedures, levels and code sets around that one call. Cases
 * that end the run are death tests, since the service does not return from them. The second
 * fixture lays out program storage by hand and lets QTR5FINT fill it from offsets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "files/drivers/file_control_block.h"
#include "files/drivers/file_work_area.h"
#include "testing/tree_paths.h"

namespace {

// A program's file as its compiled description and control block stand.
struct ProgramFile {
  // The control block points at the description, name and status inside the same object, so a
  // ProgramFile must not be copied.
  FileDescriptionBlock description{};
  char name[16] = "CUSTOMER.DAT   ";
  FileControlBlock block{};
  // The letters are a marker: "xx" after a call means that no status was stored.
  char status[2] = {'x', 'x'};
  USE_PROCEDURE_TABLE uses{};

  ProgramFile() {
    description.organization = FILE_ORGANIZATION_INDEXED;
    description.name_kind = 3;
    block.description = &description;
    block.assign_text = name;
    // Covers the twelve characters of the name and three trailing blanks, which the messages are
    // expected to drop.
    block.assign_length = 15;
    block.file_status = status;
    block.statement_code = FILE_READ;
    block.state_flags = FCB_OPEN;
    block.open_mode = 1;
    std::memcpy(block.detail_text, "*NO REC*  ", 10);
  }
  std::string file_status() const { return std::string(status, 2); }
};

class IoErrorsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    area_.pcb = pcb_;
    area_.code_set = CODE_SET_ANSI;
    area_.standard_level = 3;
    // At level 48 or above the service adds the program's load base to a USE procedure. The base
    // is zero in this zero-initialized area, so the selected address equals the one a test put in
    // the table.
    area_.format_level = 70;
    area_.program_name = "FILEPGM";
    area_.name_length = 7;
  }
  // The default request is the plain exception service with the low byte clear. Tests pass 0x300
  // for a report that always returns, unless the message itself ends the run.
  int32_t report(ProgramFile& file, int16_t result_code, int32_t request = 0x100) {
    file.block.result_code = result_code;
    return QTR5IOER(&area_, request, &file.block);
  }
  PROGRAM_CONTROL_AREA area_{};
};
using IoErrorsDeathTest = IoErrorsTest;

// The FILE STATUS GnuCOBOL gives for the same situations (tests/cobc/generate.sh).
std::map<std::string, std::string> gnucobol_statuses() {
  std::map<std::string, std::string> statuses;
  std::ifstream in(testing_support::in_source(COBC_STATUSES_FILE));
  for (std::string line; std::getline(in, line);) {
    // Each line reads scenario=status and is split at the first equals sign; lines without one are
    // ignored.
    auto equals = line.find('=');
    if (equals != std::string::npos) statuses[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return statuses;
}

TEST_F(IoErrorsTest, StatusesAgreeWithGnuCobolForTheSharedCases) {
  // The result code a native driver sets in each situation.
  const std::map<std::string, int16_t> result_codes = {
      {"missing_file", 92},     {"open_twice", 29},     {"read_when_output", 36}, {"close_not_open", 30},
      {"write_when_input", 37}, {"rewrite_when_input", 38}, {"at_end", 10},    {"duplicate_key", 17},
      {"missing_key", 18},      {"rewrite_without_read", 31}, {"sequence_error", 15},
  };
  auto expected = gnucobol_statuses();
  // Guards the lookups below. If the file could not be read the map would be empty, and operator[]
  // would quietly add blank statuses. It also forces both lists to grow together.
  ASSERT_EQ(expected.size(), result_codes.size());
  for (const auto& [scenario, code] : result_codes) {
    ProgramFile file;
    int32_t result = report(file, code);
    EXPECT_EQ(file.file_status(), expected[scenario]) << scenario;
    // None of these situations is a success. With a FILE STATUS and no phrase, the at-end and key
    // cases return 3 and the others 9.
    EXPECT_NE(result, 0) << scenario;
  }
}

TEST_F(IoErrorsTest, ConditionsGoToThePhraseThenTheFileStatus) {
  ProgramFile with_phrase;
  with_phrase.block.phrase_flags = FCB_AT_END_PHRASE;
  // Code 10 is an at-end condition and the phrase for it is present, so the service stores "10",
  // sets both bits and leaves the rest to the statement.
  EXPECT_EQ(report(with_phrase, 10), 1);
  EXPECT_EQ(with_phrase.file_status(), "10");
  EXPECT_TRUE(with_phrase.block.error_byte & FCB_CONDITION);
  EXPECT_TRUE(with_phrase.block.error_byte & FCB_ERROR);

  ProgramFile status_only;
  // Without a phrase or USE procedure the FILE STATUS alone takes the condition, and no message is
  // issued.
  EXPECT_EQ(report(status_only, 10), 3);
  ProgramFile invalid_key;
  invalid_key.block.phrase_flags = FCB_INVALID_KEY_PHRASE;
  EXPECT_EQ(report(invalid_key, 18), 1);
  EXPECT_EQ(invalid_key.file_status(), "23");

  // Successes store their status and return 0.
  ProgramFile created;
  EXPECT_EQ(report(created, 7), 0);
  EXPECT_EQ(created.file_status(), "05");
  EXPECT_FALSE(created.block.error_byte & FCB_ERROR);

  // The one-time suppression keeps the item as it was.
  ProgramFile suppressed;
  // The service must clear this flag while skipping the store, so the suppression cannot leak into
  // the next operation.
  suppressed.block.report_flags = FCB_SKIP_STATUS_ONCE;
  report(suppressed, 10);
  EXPECT_EQ(suppressed.file_status(), "xx");
  EXPECT_FALSE(suppressed.block.report_flags & FCB_SKIP_STATUS_ONCE);
}

TEST_F(IoErrorsTest, StandardLevelsAndCodeSetsSelectTheColumn) {
  // The same code can change its outcome with the level. Code 9 is an error with "90" at level 2,
  // so it is reported and returns 9; at level 3 it is a success with "07" and returns 0. Code 13
  // goes the other way, from success to an at-end condition.
  struct Case {
    int16_t code;
    uint8_t level;
    const char* status;
    int32_t result;
  } cases[] = {
      {9, 2, "90", 9},   {9, 3, "07", 0},  {13, 2, "00", 0}, {13, 3, "14", 3},
      {29, 2, "90", 9},  {29, 3, "41", 9}, {25, 3, "24", 3},
  };
  for (const auto& c : cases) {
    ProgramFile file;
    area_.standard_level = c.level;
    EXPECT_EQ(report(file, c.code), c.result) << c.code << " at level " << int(c.level);
    EXPECT_EQ(file.file_status(), c.status) << c.code << " at level " << int(c.level);
  }
  ProgramFile ebcdic;
  area_.code_set = 24;
  report(ebcdic, 18);
  // The table entry is still "23"; each digit is converted when it is stored, '2' to 0xF0 + 2 and
  // '3' to 0xF0 + 3.
  EXPECT_EQ(ebcdic.file_status(), "\xF2\xF3");
}

// Only the addresses of these two functions matter: the service hands back the selected procedure
// and does not call it.
void use_procedure() {}
void own_procedure() {}

TEST_F(IoErrorsTest, UseProceduresAreSelectedByOpenModeOrTheFilesOwn) {
  ProgramFile file;
  // Without a FILE STATUS a result of 2 can come only from the procedure; if none were selected,
  // the run would end.
  file.block.file_status = nullptr;
  // Entry 1 belongs to open mode 2, since the modes count from 1.
  file.uses.by_open_mode[1] = reinterpret_cast<void*>(&use_procedure);
  file.block.use_table = &file.uses;
  file.block.open_mode = 2;
  EXPECT_EQ(report(file, 92), 2);
  EXPECT_EQ(file.block.use_procedure, reinterpret_cast<void*>(&use_procedure));
  EXPECT_TRUE(file.block.error_byte & FCB_USE_SELECTED);

  // Both procedures are now present, and the file's own one must win over the one for the open
  // mode.
  file.uses.own = reinterpret_cast<void*>(&own_procedure);
  EXPECT_EQ(report(file, 92), 2);
  EXPECT_EQ(file.block.use_procedure, reinterpret_cast<void*>(&own_procedure));

  // A closed file outside OPEN has no procedure for its open mode.
  ProgramFile closed;
  // Entry 0 does match the file's open mode 1, so it is the closed state together with a READ
  // statement that rules the procedure out.
  closed.uses.by_open_mode[0] = reinterpret_cast<void*>(&use_procedure);
  closed.block.use_table = &closed.uses;
  closed.block.state_flags = 0;
  EXPECT_EQ(report(closed, 36), 9) << "reported, and the FILE STATUS lets the program go on";
  EXPECT_EQ(closed.block.use_procedure, nullptr);

  // With the file-use message option the procedure is also reported.
  pcb_->file_flags |= 0x80;
  ProgramFile reported;
  reported.block.file_status = nullptr;
  reported.uses.own = reinterpret_cast<void*>(&own_procedure);
  reported.block.use_table = &reported.uses;
  // The procedure together with the message option counts as a reason to continue, so even without
  // a FILE STATUS the message is informational and the result is 9 instead of 2.
  EXPECT_EQ(report(reported, 92), 9);
}

TEST_F(IoErrorsDeathTest, UnhandledErrorsEndTheRunWithTheirMessage) {
  // In this style each death test starts the test program anew for its child, so changes the child
  // makes never reach the objects here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ProgramFile file;
  file.block.file_status = nullptr;
  // Message 321 takes only severity and file, so unlike the 310 case below its text has no
  // operation and no detail.
  EXPECT_EXIT(report(file, 10), testing::ExitedWithCode(255), "QTR0321I-U .*FILE=CUSTOMER.DAT \\[PID:");
  EXPECT_EXIT(report(file, 92), testing::ExitedWithCode(255), "QTR0310I-U .*OPERATION=READ FILE=CUSTOMER.DAT DETAIL=\\*NO REC\\*   \\[PID:");
  EXPECT_EXIT(report(file, 157), testing::ExitedWithCode(255), "QTR0311I-U .*FILE=CUSTOMER.DAT DETAIL=INVALID ASSIGN \\[PID:");
  // Some messages always end the run, FILE STATUS or not.
  ProgramFile with_status;
  EXPECT_EXIT(report(with_status, 134), testing::ExitedWithCode(255), "QTR0331I-U .*FILE=CUSTOMER.DAT");
  EXPECT_EXIT(
      {
        report(with_status, 102);
        std::fprintf(stderr, "not reached\n");
      },
      testing::ExitedWithCode(255), "QTR0340I-U .*FILE=CUSTOMER.DAT");
  EXPECT_EQ(with_status.file_status(), "xx") << "the child's status stays in the child";
  ProgramFile blank_name;
  // A name of nothing but blanks counts as empty, and the message shows a question mark for it.
  std::memset(blank_name.name, ' ', 15);
  blank_name.block.file_status = nullptr;
  EXPECT_EXIT(report(blank_name, 18), testing::ExitedWithCode(255), "QTR0324I-U .*OPERATION=READ FILE=\\? \\[PID:");
  // Code 0 lies below the first result code, so the lookup yields null and the run ends with 9999
  // before any status or message of the table is used.
  EXPECT_EXIT(report(file, 0), testing::ExitedWithCode(255), "QTR0099I-U .*CODE=9999");
}

TEST_F(IoErrorsTest, ReportOnlyRequestsAndMisuseReports) {
  ProgramFile file;
  file.block.file_status = nullptr;
  testing::internal::CaptureStderr();
  // The same error ended the run in the death test above. The report-only service issues the
  // message with the same "U" severity but returns 0.
  EXPECT_EQ(report(file, 92, 0x300), 0);
  // For a misuse the message number comes from the description and not from the status table, and
  // the result code plays no part.
  file.description.message_number = 302;
  EXPECT_EQ(QTR5IOER(&area_, 0x400, &file.block), 0);
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_THAT(output, testing::HasSubstr("QTR0310I-U AN ERROR OCCURRED ON THE FILE. SEE THE DETAIL FOR THE CAUSE. OPERATION=READ FILE=CUSTOMER.DAT"));
  EXPECT_EQ(file.file_status(), "xx");
}

// Every message of the status table reaches the user as its own text, not
// as the bare number and inserts of a message the library lacks.
TEST_F(IoErrorsTest, EveryMessageOfTheStatusTableHasItsText) {
  // These codes' messages end the run whatever the request; the death test
  // shows two of them.
  const std::set<int> ending = {57, 58, 59, 60, 102, 134, 137, 156};
  for (uint8_t level : {2, 3}) {
    area_.standard_level = level;
    for (int code = 1; code <= 158; ++code) {
      if (ending.count(code)) continue;
      ProgramFile file;
      file.block.file_status = nullptr;
      testing::internal::CaptureStderr();
      // A report-only request returns 0 for successes and errors alike, which lets one loop cover
      // every remaining code in both columns.
      EXPECT_EQ(report(file, static_cast<int16_t>(code), 0x300), 0);
      std::string output = testing::internal::GetCapturedStderr();
      // Success entries issue no message, so empty output is accepted. Otherwise the pattern
      // demands a formatted message number with its severity part.
      if (!output.empty()) {
        EXPECT_THAT(output, testing::ContainsRegex(" QTR0[0-9]{3}I-")) << "result code " << code;
      }
    }
  }
}

TEST_F(IoErrorsTest, FailedClosesAtTheEndAreReportedFromTheWorkArea) {
  // A method's file whose close failed when its run unit ended.
  FileWorkArea area{};
  area.program_name = "PRINTIT";
  area.program_name_length = 7;
  area.second_name_flag = 1;
  area.second_name = "LEDGER";
  area.second_name_length = 6;
  // Blanks on both sides count in the length of 12 but must not appear in the reported name.
  area.file_name = " LEDGER.DAT ";
  area.file_name_length = 12;
  area.name_kind = 3;
  area.code_set = CODE_SET_ANSI;
  area.end_message = 302;
  std::memcpy(area.end_letters, "UC", 2);
  testing::internal::CaptureStderr();
  // The PCB travels in the place of the program area, and the service recognizes it by its leading
  // marker. Only bits 8 to 15 select the service, so the 2 in the low byte does not change the
  // path.
  EXPECT_EQ(QTR5IOER(reinterpret_cast<PROGRAM_CONTROL_AREA*>(pcb_), 0x202, &area), 0);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::HasSubstr("QTR0302I-U THE FILE CANNOT BE CLOSED AT THE END OF THE PROGRAM OR RUN UNIT. CLASS=LEDGER METHOD=PRINTIT FILE=LEDGER.DAT"));
}

}  // namespace

namespace {

// A program's storage as its compiler lays out one file: the description,
// then in the data the control block, the record, the FILE STATUS and the
// slots that receive the block's and the record's addresses.
struct ProgramStorage {
  // The test describes this layout through offsets, so members may be moved freely as long as
  // describe takes them with offsetof.
  FileControlBlock block;
  char record[32];
  char status[2];
  void* file_slot;
  void* record_slot;
};

class FileSetupTest : public CoreTest {};
using FileSetupDeathTest = FileSetupTest;

// All positions are offsets from the program's data base, which the tests set to the start of a
// ProgramStorage. Organization is the only field that varies.
FileDescriptionBlock describe(uint8_t organization) {
  FileDescriptionBlock description{};
  description.organization = organization;
  description.control_block_length = sizeof(FileControlBlock);
  description.control_block_offset = offsetof(ProgramStorage, block);
  description.record_area_offset = offsetof(ProgramStorage, record);
  description.file_status_offset = offsetof(ProgramStorage, status);
  description.file_slot_offset = offsetof(ProgramStorage, file_slot);
  description.record_slot_offset = offsetof(ProgramStorage, record_slot);
  description.name_kind = 3;
  return description;
}

TEST_F(FileSetupTest, DescriptionsBecomeControlBlocksPointedAtTheirDriver) {
  struct Case {
    uint8_t organization;
    // A pointer to member names the driver's entry without its address, which is known only
    // through the vector of the running PCB.
    VectorRoutine PCB_VECTOR::*entry;
  } cases[] = {{64, &PCB_VECTOR::QTR5VSEQ}, {81, &PCB_VECTOR::QTR5VREL}, {96, &PCB_VECTOR::QTR5VIXD},
               {8, &PCB_VECTOR::QTR5PCHK},  {12, &PCB_VECTOR::QTR5PCHK}, {116, &PCB_VECTOR::QTR5XSPS},
               {124, &PCB_VECTOR::QTR5XSPS}};
  RCB* rcb = pcb_->vector.QTR1GRCB(GRCB_GET);
  for (const auto& c : cases) {
    ProgramStorage storage{};
    // Fills the block with a visible pattern first, so a field that QTR5FINT fails to set, such as
    // use_table or result_code, would not pass by happening to be zero.
    std::memset(&storage.block, 0xEE, sizeof storage.block);
    FileDescriptionBlock description = describe(c.organization);
    PROGRAM_CONTROL_AREA area{};
    area.pcb = pcb_;
    area.rcb = rcb;
    area.data_base = &storage;
    // The list starts with the number of descriptions, followed by their addresses.
    intptr_t list[] = {1, reinterpret_cast<intptr_t>(&description)};
    EXPECT_EQ(QTR5FINT(&area, 0, list, nullptr, nullptr), 0);
    FileControlBlock& block = storage.block;
    EXPECT_EQ(std::memcmp(block.marker, "FMB1", 4), 0);
    EXPECT_EQ(block.description, &description);
    EXPECT_EQ(block.record_area, storage.record);
    EXPECT_EQ(block.file_status, storage.status);
    EXPECT_EQ(block.use_table, nullptr);
    EXPECT_EQ(block.state_flags, FCB_INITIALIZED);
    EXPECT_EQ(block.result_code, 0);
    EXPECT_EQ(storage.file_slot, &block);
    EXPECT_EQ(storage.record_slot, storage.record);
    // Every operation slot is expected to lead to the same driver entry, so the first call on the
    // file, whichever it is, arrives at its driver.
    for (FileOperation slot : block.slots) {
      EXPECT_EQ(reinterpret_cast<void*>(slot), reinterpret_cast<void*>(pcb_->vector.*c.entry)) << int(c.organization);
    }
  }
  EXPECT_TRUE(rcb->services_used & RCB_USED_FILES);
  EXPECT_TRUE(pcb_->services_used & 0x8000);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

TEST_F(FileSetupDeathTest, UnknownOrganizationsEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Zero and three values unlike those accepted above. The empty pattern matches whatever is
  // printed, so only the exit code is checked here.
  for (uint8_t organization : {0, 4, 32, 100}) {
    ProgramStorage storage{};
    FileDescriptionBlock description = describe(organization);
    PROGRAM_CONTROL_AREA area{};
    area.pcb = pcb_;
    area.data_base = &storage;
    intptr_t list[] = {1, reinterpret_cast<intptr_t>(&description)};
    EXPECT_EXIT(QTR5FINT(&area, 0, list, nullptr, nullptr), testing::ExitedWithCode(255), "");
  }
}

}  // namespace
