// Sequential files in Btrieve, played as compiled code runs them: OPEN,
// CLOSE, CLOSE REEL and UNLOCK go to the native sequential entry of
// librecdrivers.so, which hands every file whose ASSIGN value names BTRV to
// QTR5VSQB of the real libbtreedriver.so; READ, WRITE and REWRITE go
// through the slots straight to Btrieve. The files live in the Btrieve
// interface library (SQLite files in the test's folder).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/sequential_driver.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/sequential/tests/sequential_script.h"
#include "files/drivers/tests/compiled_program_test.h"
#include "files/drivers/tests/reference_lines.h"
#include "files/drivers/tests/slot_names.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace btrieve_sequential_programs {
namespace {

using recdrivers_testing::slot_entries;
using sequential_testing::kOpenExtend;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::SequentialProgram;
using sequential_testing::SeqSpec;
using testing_support::ScopedEnv;

constexpr uint8_t kOptional = 0x80, kVariable = 0x08, kLengthBack = 0x04;
constexpr uint8_t kWithLock = 0x04 | 0x02;  // READ phrase flags
// Records of a fixed file are as long as the description says (Btrieve
// takes no other length).
constexpr int32_t kFixed = 10;

std::string outcome(const FileControlBlock* file) {
  return std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
}

class BtrieveSequentialTest : public recdrivers_testing::CompiledProgramTest {
 protected:
  void SetUp() override {
    CompiledProgramTest::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
  }
  // A file named by the literal "<folder>/<name>,BTRV".
  SeqSpec literal(const std::string& name, uint8_t flags = 0) const {
    SeqSpec spec;
    spec.assign = folder_.file(name) + ",BTRV";
    spec.record_flags = flags;
    return spec;
  }
  // A file written with `records`, one after the other.
  void fill(const std::string& name, std::initializer_list<std::string> records, uint8_t mode = kOpenOutput) {
    SequentialProgram program(&area_, literal(name));
    ASSERT_EQ(program.open(mode), "00") << outcome(program.block());
    for (const std::string& record : records) ASSERT_EQ(program.write(record, kFixed), "00") << outcome(program.block());
    ASSERT_EQ(program.close(), "00");
  }
  // The first `width` bytes of every record READ delivers up to the first
  // status other than "00", then that status: "A1 A2 10".
  static std::string read_all(SequentialProgram& program, size_t width = 2) {
    std::string out;
    for (int i = 0; i < 20; ++i) {
      std::string status = program.read();
      if (status != "00") return out + status;
      out += program.record_text(width) + " ";
    }
    return out;
  }
  // The access method's FWAs still handed out.
  uint32_t work_areas_out() const {
    const auto* vwa = static_cast<const btreedriver::VWA*>(pcb_->btrieve_access_area);
    return vwa != nullptr ? vwa->fwa_count : 0;
  }

  testing_support::TempDir folder_;
};

using BtrieveSequentialDeathTest = BtrieveSequentialTest;

// The statuses GnuCOBOL prints for the sequential script, statement by
// statement (10, 43, 46, 47, 48, 49, 41, 42, 44, 38).
TEST_F(BtrieveSequentialTest, TheScriptGivesGnuCobolsStatusesAndRecords) {
  SeqSpec fixed_spec = literal("sq-fixed");
  fixed_spec.record_length = 6;
  SequentialProgram fixed(&area_, fixed_spec);
  SequentialProgram varying(&area_, literal("sq-varying", kVariable | kLengthBack));
  EXPECT_EQ(sequential_testing::play_sequential_script(fixed, varying),
            recdrivers_testing::reference_lines("files/drivers/handler/tests/cobc/expected_lines.txt"));
  EXPECT_EQ(work_areas_out(), 0u);
}

TEST_F(BtrieveSequentialTest, WrittenExtendedRewrittenAndReadInOrder) {
  fill("plain", {"A1", "A2"});
  SequentialProgram program(&area_, literal("plain"));
  ASSERT_EQ(program.open(kOpenExtend), "00") << outcome(program.block());
  EXPECT_EQ(slot_entries(program.block()), "ywrotsq - - - -");
  ASSERT_EQ(program.write("A3", kFixed), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kOpenInputOutput), "00");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinsq yrwiosq - -");
  EXPECT_EQ(program.rewrite("X0", kFixed), "43");
  EXPECT_EQ(outcome(program.block()), "31 NO-READ   ");
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.rewrite("B1", kFixed), "00");
  // Btrieve keeps the position of the record rewritten.
  EXPECT_EQ(read_all(program), "A2 A3 10");
  EXPECT_EQ(outcome(program.block()), "10 *AT END*  ");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(outcome(program.block()), "34 AT-END    ");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinsq - - -");
  EXPECT_EQ(read_all(program), "B1 A2 A3 10");
  ASSERT_EQ(program.close(), "00");
  // OUTPUT makes the file anew, whether or not it exists.
  fill("plain", {"C1"});
  ASSERT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(read_all(program), "C1 10");
  ASSERT_EQ(program.close(), "00");
  EXPECT_EQ(work_areas_out(), 0u);
}

// Each member of CONCAT(...) opens by its own name, and READ goes on with
// the next member at the end of one.
TEST_F(BtrieveSequentialTest, AConcatenationOfTwoFilesIsReadAsOne) {
  fill("one", {"11", "12"});
  fill("two", {"21"});
  ScopedEnv option("SCAT", (folder_.file("one") + ",BTRV,CONCAT(" + folder_.file("one") + " " + folder_.file("two") +
                            ")").c_str());
  SeqSpec spec;
  spec.assign = "SCAT";
  spec.name_kind = 0;
  SequentialProgram program(&area_, spec);
  ASSERT_EQ(program.open(kOpenInput), "00") << outcome(program.block());
  auto* work = btreedriver::btrieve_sequential_area(program.block());
  ASSERT_EQ(work->member_count, 2);
  EXPECT_EQ(read_all(program), "11 12 21 10");
  EXPECT_EQ(work->current_member, 1);
  EXPECT_EQ(program.read(), "46");
  ASSERT_EQ(program.close(), "00");
  // A concatenation can only be read; the refused OPEN makes nothing.
  for (uint8_t mode : {kOpenOutput, kOpenExtend}) {
    EXPECT_EQ(program.open(mode), "37") << int{mode};
    EXPECT_EQ(outcome(program.block()), "107 UNSUPPORT ");
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
  ScopedEnv broken("SCAT", (folder_.file("one") + ",BTRV,CONCAT(" + folder_.file("one") + "  )").c_str());
  EXPECT_NE(program.open(kOpenInput), "00");
  EXPECT_EQ(outcome(program.block()), "157 INV-ASSIGN");
  EXPECT_EQ(work_areas_out(), 0u);
}

TEST_F(BtrieveSequentialTest, CloseReelIsNoReelAndUnlockReleasesTheLock) {
  fill("reel", {"R1", "R2"});
  SequentialProgram program(&area_, literal("reel"));
  EXPECT_EQ(program.close_reel(0x40), "42");
  EXPECT_EQ(outcome(program.block()), "30 NOT-OPENED");
  EXPECT_EQ(program.unlock(), "90");
  EXPECT_EQ(outcome(program.block()), "106 NOT-OPENED");
  ASSERT_EQ(program.open(kOpenInputOutput), "00");
  ASSERT_EQ(program.read(kWithLock), "00");
  EXPECT_EQ(program.close_reel(0x40), "07");
  EXPECT_EQ(program.last_return(), 0);
  EXPECT_EQ(outcome(program.block()), "9 *NON-REEL*");
  EXPECT_EQ(program.unlock(), "00");
  EXPECT_EQ(read_all(program), "R2 10");
  ASSERT_EQ(program.close(), "00");
}

TEST_F(BtrieveSequentialDeathTest, CodeFourEndsTheRunUnit) {
  FILE_CONTROL_BLOCK_LIST list{0, {nullptr}};
  EXPECT_EXIT(QTR5VSQB(&area_, DRIVER_NOT_USED, &list), testing::ExitedWithCode(255), "550");
}

TEST_F(BtrieveSequentialTest, AnAbsentOptionalFileIsOpenWithNothingInIt) {
  SequentialProgram program(&area_, literal("absent", kOptional));
  ASSERT_EQ(program.open(kOpenInput), "05");
  EXPECT_EQ(outcome(program.block()), "7 *UNCIN OP*");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinunc - - -");
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(outcome(program.block()), "14 *NOPN END*");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(outcome(program.block()), "34 AT-END    ");
  EXPECT_EQ(program.unlock(), "35");
  EXPECT_EQ(outcome(program.block()), "92 NON-FILE  ");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(outcome(program.block()), "0 *UNOPN CL*");
  SequentialProgram required(&area_, literal("absent"));
  EXPECT_EQ(required.open(kOpenInput), "35");
  EXPECT_EQ(outcome(required.block()), "92 NON-FILE  ");
  // OPTIONAL opened EXTEND: created by the OPEN.
  SequentialProgram created(&area_, literal("created", kOptional));
  EXPECT_EQ(created.open(kOpenExtend), "05");
  EXPECT_EQ(outcome(created.block()), "7 *FILE-CRE*");
  EXPECT_EQ(created.write("C1", kFixed), "00");
  ASSERT_EQ(created.close(), "00");
  ASSERT_EQ(created.open(kOpenInput), "00");
  EXPECT_EQ(read_all(created), "C1 10");
  ASSERT_EQ(created.close(), "00");
  EXPECT_EQ(work_areas_out(), 0u);
}

TEST_F(BtrieveSequentialTest, RecordLengthsAndRecordForms) {
  SequentialProgram variable(&area_, literal("variable", kVariable));
  ASSERT_EQ(variable.open(kOpenOutput), "00") << outcome(variable.block());
  EXPECT_EQ(variable.write("", 0), "44");
  EXPECT_EQ(outcome(variable.block()), "53 INV-LEN   ");
  EXPECT_EQ(variable.write("TOO LONG", 11), "44");
  EXPECT_EQ(outcome(variable.block()), "32 EXCEED-LEN");
  EXPECT_EQ(variable.write("SHORT", 5), "00");
  EXPECT_EQ(variable.write("LONGER ONE", 10), "00");
  // After "*NO SPACE*" no WRITE reaches Btrieve.
  btreedriver::btrieve_sequential_area(variable.block())->header.state_flags |= FWA_NO_SPACE;
  EXPECT_EQ(variable.write("MORE", 4), "90");
  EXPECT_EQ(outcome(variable.block()), "54 NOSPACE   ");
  ASSERT_EQ(variable.close(), "00");
  SequentialProgram reader(&area_, literal("variable", kVariable | kLengthBack));
  ASSERT_EQ(reader.open(kOpenInput), "00");
  ASSERT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.block()->record_length, 5);
  ASSERT_EQ(reader.read(), "00");
  EXPECT_EQ(reader.block()->record_length, 10);
  ASSERT_EQ(reader.close(), "00");
  // A fixed description on a variable file and the other way round: the
  // file does not open and is closed again.
  SequentialProgram fixed(&area_, literal("variable"));
  EXPECT_EQ(fixed.open(kOpenInput), "90");
  EXPECT_EQ(outcome(fixed.block()), "101 REC-MODE  ");
  fill("fixed", {"F1"});
  SequentialProgram varying(&area_, literal("fixed", kVariable));
  EXPECT_EQ(varying.open(kOpenInput), "90");
  EXPECT_EQ(outcome(varying.block()), "101 REC-MODE  ");
  // A fixed file of other records.
  SeqSpec shorter = literal("fixed");
  shorter.record_length = 4;
  SequentialProgram other(&area_, shorter);
  EXPECT_EQ(other.open(kOpenInput), "39");
  EXPECT_EQ(outcome(other.block()), "27 INV-LRECL ");
  EXPECT_EQ(work_areas_out(), 0u);
  // The refused files were closed again: OUTPUT takes them at once.
  fill("variable", {"V1"});
  fill("fixed", {"F2"});
}

// Files shared in I-O (lock mode 1, automatic: every READ locks its
// record). A READ in one process gives the other's READ "REC-LOCK  " (111,
// FILE STATUS 99) at once, its position still valid, so that the same READ
// delivers the record once UNLOCK, or CLOSE, released the lock.
TEST_F(BtrieveSequentialTest, ALockedRecordIsRefusedAtOnceAndReadOnceReleased) {
  fill("shared", {"S1", "S2"});
  for (bool by_close : {false, true}) {
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(to_child[1]);
      ::close(to_parent[0]);
      SequentialProgram program(&area_, literal("shared"));
      program.description()->lock_mode = 1;
      char byte = 0;
      if (::read(to_child[0], &byte, 1) != 1 || program.open(kOpenInputOutput) != "00") ::_exit(2);
      bool refused = program.read() == "99" && outcome(program.block()) == "111 REC-LOCK  ";
      if (::write(to_parent[1], refused ? "E" : "X", 1) != 1 || ::read(to_child[0], &byte, 1) != 1) ::_exit(3);
      bool again = program.read() == "00" && program.record_text(2) == "S1";
      ::_exit(refused && again && program.close() == "00" ? 0 : 4);
    }
    ::close(to_child[0]);
    ::close(to_parent[1]);
    SequentialProgram holder(&area_, literal("shared"));
    holder.description()->lock_mode = 1;
    ASSERT_EQ(holder.open(kOpenInputOutput), "00");
    // WITH LOCK says no more than lock mode 1 does.
    ASSERT_EQ(holder.read(by_close ? 0 : kWithLock), "00");
    ASSERT_EQ(::write(to_child[1], "L", 1), 1);
    char seen = 0;
    EXPECT_EQ(::read(to_parent[0], &seen, 1), 1);
    EXPECT_EQ(seen, 'E') << "released by CLOSE: " << by_close;
    if (by_close) {
      ASSERT_EQ(holder.close(), "00");
    } else {
      ASSERT_EQ(holder.unlock(), "00");
    }
    ASSERT_EQ(::write(to_child[1], "R", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " released by CLOSE: " << by_close;
    if (!by_close) {
      ASSERT_EQ(holder.close(), "00");
    }
    ::close(to_child[1]);
    ::close(to_parent[0]);
  }
}

}  // namespace
}  // namespace btrieve_sequential_programs
