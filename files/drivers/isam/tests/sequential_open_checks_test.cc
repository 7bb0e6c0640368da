// The OPEN sequence of the ISAM sequential driver against a stand-in
// access method that answers each inquiry and test as a case asks: the
// OPEN results of a member, the checks of what was opened, and which
// failures close the opened members again. (The outside libraries compare
// the record form and length themselves at OPEN and report every file as
// of a kind that passes the ESDS test, so that through them these checks
// of the driver always pass.)
#include <cstdlib>

#include "files/drivers/isam/sequential_driver.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace isam_sequential_checks {
namespace {

using sequential_testing::kOpenExtend;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::SequentialProgram;
using sequential_testing::SeqSpec;

struct MemberAnswers {
  int32_t open = 0, result = 0;
  intptr_t variable = 0, record_size = 10;
  bool esds = true, created = false;
  int closes = 0;
};

MemberAnswers& member_answers() {
  static MemberAnswers kept;
  return kept;
}

int32_t sequential_stand_in(void*, intptr_t request, intptr_t third, intptr_t fourth, intptr_t, intptr_t) {
  MemberAnswers& a = member_answers();
  auto* acb = reinterpret_cast<ACB*>(third);
  switch (request) {
    case AM_ALLOCATE_FWA: *reinterpret_cast<void**>(third) = std::calloc(1, static_cast<size_t>(fourth)); return 0;
    case AM_FREE_FWA: std::free(reinterpret_cast<void*>(third)); return 0;
    case AM_OPEN: {
      // The members open unless the case fails them.
      auto* list = reinterpret_cast<ACB_LIST*>(third);
      for (uint32_t i = 0; a.open == 0 && i < list->count; ++i) list->acbs[i]->state |= ACB_STATE_OPEN;
      return a.open;
    }
    case AM_CLOSE: ++a.closes; return 0;
    case AM_QUERY_ACB:
      switch (acb->sub_code) {
        case AM_QUERY_RESULT: acb->answer = a.result; break;
        case AM_QUERY_RECORD_LENGTH: acb->answer = a.record_size; break;
        default: acb->answer = a.variable; break;
      }
      return 0;
    case AM_TEST_ACB:
      if (acb->sub_code == AM_TEST_OPEN_INFO) return a.created ? 0 : -1;
      return acb->type_code == ACB_TYPE_ESDS && a.esds ? 0 : -1;
    case AM_ACB_ERROR_TEXT:
      std::memcpy(reinterpret_cast<char*>(third), "ERFLD=", 6);
      return 2;
    default: return 0;
  }
}

int32_t record_opened(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  int32_t handled = recdrivers_testing::record_report(area, code, block);
  return static_cast<FileControlBlock*>(block)->result_code == 7 ? 0 : handled;
}

class IsamSequentialOpenChecksTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5IOER = record_opened;
  }
  // OPEN of one file in `mode` with the answers of a case: its result
  // text, "open" appended when the file was left open.
  std::string open_with(const MemberAnswers& given, uint8_t mode, uint8_t flags = 0) {
    member_answers() = given;
    SeqSpec spec;
    spec.assign = "data,XDM";
    spec.record_flags = flags;
    SequentialProgram program(&area_, spec);
    FileControlBlock* file = program.block();
    file->open_mode = mode;
    file->record_length = 10;
    file->statement_code = FILE_OPEN;
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    recdrivers::Frame frame{&area_, pcb_, rcb_, {rcb_, sequential_stand_in}, DRIVER_OPEN};
    recdrivers::open_files(isamdrivers::kIsamSequentialDriver, frame, &list);
    std::string text = std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
    if (file->work_area == nullptr) return text;
    std::free(file->work_area);
    return text + " open";
  }
};

TEST_F(IsamSequentialOpenChecksTest, TheMembersResultsAndChecks) {
  struct Case {
    const char* what;
    MemberAnswers answers;
    uint8_t mode;
    const char* result;
    int closes;
  };
  MemberAnswers good;
  auto with = [&](auto change) {
    MemberAnswers changed = good;
    change(changed);
    return changed;
  };
  const Case cases[] = {
      {"all as declared", good, kOpenInputOutput, "0            open", 0},
      {"exclusive elsewhere", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F02; }), kOpenInput,
       "64 EXCL-ERROR", 0},
      {"access method", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F03; }), kOpenOutput, "28 ACC-METHOD",
       0},
      {"missing", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F04; }), kOpenInput, "92 NON-FILE  ", 0},
      {"not assigned", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F05; }), kOpenInput, "40 NOT-ASSIGN",
       0},
      {"record form", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F08; }), kOpenInput, "27 REC-MODE  ", 0},
      {"record length", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F09; }), kOpenInput, "101 INV-LRECL ",
       0},
      {"any other", with([](MemberAnswers& a) { a.open = -1, a.result = 105; }), kOpenInput, "2 ERFLD=    ", 0},
      // The member is open: it is closed again whatever the text's result,
      // so that the library keeps no file of a failed OPEN open.
      {"no file information", with([](MemberAnswers& a) { a.variable = -1; }), kOpenInput, "2 ERFLD=    ", 1},
      {"variable records", with([](MemberAnswers& a) { a.variable = 1; }), kOpenInput, "101 REC-MODE  ", 1},
      {"record size", with([](MemberAnswers& a) { a.record_size = 12; }), kOpenInput, "27 INV-LRECL ", 1},
      {"record size, output", with([](MemberAnswers& a) { a.record_size = 12; }), kOpenOutput, "28 INV-LRECL ", 1},
      {"not entry-sequenced", with([](MemberAnswers& a) { a.esds = false; }), kOpenInput, "27 NOT-ESDS  ", 1},
      {"not entry-sequenced, extend", with([](MemberAnswers& a) { a.esds = false; }), kOpenExtend, "27 NOT-ESDS  ",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_with(c.answers, c.mode), c.result);
    EXPECT_EQ(member_answers().closes, c.closes) << "the member closed again";
  }
}

TEST_F(IsamSequentialOpenChecksTest, OptionalFilesAndTheStorageClassOfAThreadedRun) {
  constexpr uint8_t kOptional = 0x80;
  MemberAnswers created;
  created.created = true;
  EXPECT_EQ(open_with(created, kOpenExtend, kOptional), "7 *FILE-CRE* open");
  EXPECT_EQ(open_with(created, kOpenInput, kOptional), "0            open") << "INPUT: not asked";
  MemberAnswers absent;
  absent.open = -1;
  absent.result = 0x7F04;
  EXPECT_EQ(open_with(absent, kOpenInput, kOptional), "7 *UNCIN OP* open");
  EXPECT_EQ(open_with(absent, kOpenInputOutput, kOptional), "92 NON-FILE  ");
  // A process-wide storage class needs the process's database session in
  // a multithreaded run.
  pcb_->single_thread = 0;
  pcb_->database_session = nullptr;
  SeqSpec spec;
  spec.assign = "data,XDM";
  SequentialProgram program(&area_, spec);
  program.block()->option_byte = 0x40;
  member_answers() = MemberAnswers{};
  FileControlBlock* file = program.block();
  file->open_mode = kOpenInput;
  FILE_CONTROL_BLOCK_LIST list{1, {file}};
  recdrivers::Frame frame{&area_, pcb_, rcb_, {rcb_, sequential_stand_in}, DRIVER_OPEN};
  recdrivers::open_files(isamdrivers::kIsamSequentialDriver, frame, &list);
  EXPECT_EQ(std::to_string(file->result_code) + " " + std::string(file->detail_text, 10), "107 UNSUPPORT ");
  EXPECT_EQ(file->work_area, nullptr);
}

}  // namespace
}  // namespace isam_sequential_checks
