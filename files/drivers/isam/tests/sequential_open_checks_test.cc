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
#include "files/drivers/isam/tests/open_checks_stand_in.h"

namespace isam_sequential_checks {
namespace {

using sequential_testing::kOpenExtend;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::SequentialProgram;
using sequential_testing::SeqSpec;

using isam_open_checks::member_answers;
using isam_open_checks::MemberAnswers;

class IsamSequentialOpenChecksTest : public isam_open_checks::OpenChecksTest {
 protected:
  std::string open_with(const MemberAnswers& given, uint8_t mode, uint8_t flags = 0) {
    SeqSpec spec;
    spec.assign = "data,XDM";
    spec.record_flags = flags;
    SequentialProgram program(&area_, spec);
    return OpenChecksTest::open_with(isamdrivers::kIsamSequentialDriver, program.block(), given, mode);
  }
};

TEST_F(IsamSequentialOpenChecksTest, TheMembersResultsAndChecks) {
  using isam_open_checks::OpenCase;
  using isam_open_checks::with;
  MemberAnswers good;
  const OpenCase cases[] = {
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
      {"not entry-sequenced", with([](MemberAnswers& a) { a.kind_matches = false; }), kOpenInput, "27 NOT-ESDS  ", 1},
      {"not entry-sequenced, extend", with([](MemberAnswers& a) { a.kind_matches = false; }), kOpenExtend, "27 NOT-ESDS  ",
       1},
  };
  for (const OpenCase& c : cases) {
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
  recdrivers::Frame frame{&area_, pcb_, rcb_, {rcb_, isam_open_checks::open_checks_stand_in}, DRIVER_OPEN};
  recdrivers::open_files(isamdrivers::kIsamSequentialDriver, frame, &list);
  EXPECT_EQ(std::to_string(file->result_code) + " " + std::string(file->detail_text, 10), "107 UNSUPPORT ");
  EXPECT_EQ(file->work_area, nullptr);
}

}  // namespace
}  // namespace isam_sequential_checks
