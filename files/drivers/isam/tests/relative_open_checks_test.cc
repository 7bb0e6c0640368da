// The OPEN sequence of the ISAM relative driver against a stand-in access
// method that answers each inquiry and test as a case asks: the relative
// OPEN table, the checks of what was opened, which failures close the
// file again, and the refusals before anything is made. (The outside
// libraries compare the record form and length themselves at OPEN and
// report every file as of a kind that passes the RRDS test.)
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/relative_driver.h"
#include "files/drivers/isam/tests/open_checks_stand_in.h"
#include "files/drivers/relative/tests/relative_program.h"

namespace isam_relative_checks {
namespace {

using isam_open_checks::member_answers;
using isam_open_checks::MemberAnswers;
using relative_testing::kExtend;
using relative_testing::kInput;
using relative_testing::kInputOutput;
using relative_testing::kOutput;
using relative_testing::RelativeProgram;
using relative_testing::RelSpec;

constexpr uint8_t kOptional = 0x80;

class IsamRelativeOpenChecksTest : public isam_open_checks::OpenChecksTest {
 protected:
  std::string open_with(const MemberAnswers& given, uint8_t mode, uint8_t flags = 0, uint8_t storage = 0) {
    RelSpec spec;
    spec.path = "data,XDM";
    spec.record_flags = flags;
    RelativeProgram program(&area_, {spec});
    program.block()->option_byte = storage;
    return OpenChecksTest::open_with(isamdrivers::kIsamRelativeDriver, program.block(), given, mode);
  }
};

TEST_F(IsamRelativeOpenChecksTest, TheOpenTableAndTheChecksOfTheOpenedFile) {
  using isam_open_checks::OpenCase;
  using isam_open_checks::with;
  MemberAnswers good;
  const OpenCase cases[] = {
      {"all as declared", good, kInputOutput, "0            open", 0},
      {"exclusive elsewhere", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F02; }), kInput, "64 EXCL-ERROR",
       0},
      {"access method", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F03; }), kOutput, "28 ACC-METHOD", 0},
      {"missing", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F04; }), kInput, "92 NON-FILE  ", 0},
      {"not assigned", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F05; }), kInput, "40 NOT-ASSIGN", 0},
      {"record length", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F08; }), kInput, "27 INV-LRECL ", 0},
      {"record length, output", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F08; }), kOutput,
       "28 INV-LRECL ", 0},
      {"record form", with([](MemberAnswers& a) { a.open = -1, a.result = 0x7F09; }), kInput, "101 REC-MODE  ", 0},
      {"any other", with([](MemberAnswers& a) { a.open = -1, a.result = 105; }), kInput, "2 ERFLD=    ", 0},
      // The file is open: it is closed again.
      {"no file information", with([](MemberAnswers& a) { a.variable = -1; }), kInput, "2 ERFLD=    ", 1},
      {"variable records", with([](MemberAnswers& a) { a.variable = 1; }), kInput, "101 REC-MODE  ", 1},
      {"record size", with([](MemberAnswers& a) { a.record_size = 12; }), kInput, "27 INV-LRECL ", 1},
      {"record size, output", with([](MemberAnswers& a) { a.record_size = 12; }), kOutput, "28 INV-LRECL ", 1},
      {"not relative", with([](MemberAnswers& a) { a.kind_matches = false; }), kExtend, "27 NOT-RRDS  ", 1},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_with(c.answers, c.mode), c.result);
    EXPECT_EQ(member_answers().closes, c.closes) << "the file closed again";
  }
  open_with(good, kInput);
  EXPECT_EQ(member_answers().kind_asked, ACB_TYPE_RRDS);
}

TEST_F(IsamRelativeOpenChecksTest, OptionalFilesAndTheRefusalsBeforeAnythingIsMade) {
  MemberAnswers created;
  created.created = true;
  EXPECT_EQ(open_with(created, kInputOutput, kOptional), "7 *FILE-CRE* open");
  EXPECT_EQ(open_with(created, kExtend, kOptional), "7 *FILE-CRE* open");
  EXPECT_EQ(open_with(created, kInputOutput), "0            open") << "not OPTIONAL: not asked";
  MemberAnswers absent;
  absent.open = -1;
  absent.result = 0x7F04;
  EXPECT_EQ(open_with(absent, kInput, kOptional), "7 *UNCIN OP* open");
  EXPECT_EQ(open_with(absent, kInputOutput, kOptional), "92 NON-FILE  ");
  // A multithreaded run refuses the process-wide storage classes, with a
  // database session too; a database session means isamlib, which keeps
  // no relative files.
  static int session_mark;
  pcb_->single_thread = 0;
  for (void* session : {static_cast<void*>(nullptr), static_cast<void*>(&session_mark)}) {
    pcb_->database_session = session;
    for (uint8_t storage : {0x10, 0x40}) EXPECT_EQ(open_with(MemberAnswers{}, kOutput, 0, storage), "107 UNSUPPORT ");
    EXPECT_EQ(open_with(MemberAnswers{}, kOutput, 0, 0x20), session ? "107 UNSUPPORT " : "0            open");
  }
  pcb_->single_thread = 1;
  EXPECT_EQ(open_with(MemberAnswers{}, kOutput, 0, 0), "107 UNSUPPORT ") << "isamlib";
  pcb_->database_session = nullptr;
}

using IsamRelativeRequestsDeathTest = IsamRelativeOpenChecksTest;

// UNLOCK does nothing (the library keeps no locks to release); CLOSE
// REEL/UNIT and request 4 end the run unit.
TEST_F(IsamRelativeRequestsDeathTest, UnlockAnswersZeroAndRequestsNotServedEndTheRun) {
  RelSpec spec;
  spec.path = "data,XDM";
  RelativeProgram program(&area_, {spec});
  FILE_CONTROL_BLOCK_LIST list{1, {program.block()}};
  member_answers() = MemberAnswers{};
  EXPECT_EQ(QTR5VRLE(&area_, DRIVER_UNLOCK, &list), 0);
  EXPECT_EQ(program.block()->result_code, 0);
  for (intptr_t code : {3, 4}) {
    EXPECT_EXIT(QTR5VRLE(&area_, code, &list), testing::ExitedWithCode(255), "0550") << code;
  }
}

}  // namespace
}  // namespace isam_relative_checks
