// Sequential files in the database ISAM library, played as compiled code
// runs them: OPEN, CLOSE and CLOSE REEL go to the native sequential entry
// of librecdrivers.so, which hands every file whose ASSIGN value names XDM
// to QTR5VSQE; READ, WRITE and REWRITE go through the slots. On both
// libraries: a concatenation read as one file, the checks of OPEN and of
// the record statements, and the absent OPTIONAL file.
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/sequential_driver.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/sequential/tests/sequential_script.h"
#include "files/drivers/tests/reference_lines.h"

namespace isam_programs {
namespace {

using sequential_testing::kOpenExtend;
using sequential_testing::kOpenInput;
using sequential_testing::kOpenInputOutput;
using sequential_testing::kOpenOutput;
using sequential_testing::SequentialProgram;
using sequential_testing::SeqSpec;

class IsamSequentialTest : public IsamLibraryProgramTest {
 protected:
  void SetUp() override {
    IsamLibraryProgramTest::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
  }
  // A file named by the literal "<folder>/<name>,XDM".
  SeqSpec literal(const std::string& name, uint8_t flags = 0) const {
    SeqSpec spec;
    spec.assign = folder_.file(name) + ",XDM";
    spec.record_flags = flags;
    return spec;
  }
  // A file written with `records`, one after the other.
  void fill(const std::string& name, std::initializer_list<std::string> records) {
    SequentialProgram program(&area_, literal(name));
    ASSERT_EQ(program.open(kOpenOutput), "00") << result_text(program.block());
    for (const std::string& record : records) ASSERT_EQ(program.write(record), "00") << result_text(program.block());
    ASSERT_EQ(program.close(), "00");
  }
  // The first `width` bytes of every record READ delivers up to the first
  // status other than "00", then that status: "A1 A2 10".
  std::string read_all(SequentialProgram& program, size_t width = 2) {
    std::string out;
    for (int i = 0; i < 20; ++i) {
      std::string status = program.read();
      if (status != "00") return out + status;
      out += program.record_text(width) + " ";
    }
    return out;
  }
};

// The statuses GnuCOBOL prints for the sequential script, statement by
// statement (10, 43, 46, 47, 48, 49, 41, 42, 44, 38).
TEST_P(IsamSequentialTest, TheScriptGivesGnuCobolsStatusesAndRecords) {
  SeqSpec fixed_spec = literal("sq-fixed");
  fixed_spec.record_length = 6;
  SeqSpec varying_spec = literal("sq-varying", 0x08 | 0x04);
  SequentialProgram fixed(&area_, fixed_spec);
  SequentialProgram varying(&area_, varying_spec);
  EXPECT_EQ(sequential_testing::play_sequential_script(fixed, varying),
            recdrivers_testing::reference_lines("files/drivers/handler/tests/cobc/expected_lines.txt"));
}

TEST_P(IsamSequentialTest, WrittenExtendedRewrittenAndReadToTheEnd) {
  fill("plain", {"A1", "A2"});
  SequentialProgram program(&area_, literal("plain"));
  ASSERT_EQ(program.open(kOpenExtend), "00") << result_text(program.block());
  EXPECT_EQ(slot_entries(program.block()), "ywrotsq - - - -");
  ASSERT_EQ(program.write("A3"), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kOpenInputOutput), "00");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinsq yrwiosq - -");
  // REWRITE needs a successful READ just before.
  EXPECT_EQ(program.rewrite("X0"), "43");
  EXPECT_EQ(result_text(program.block()), "31 NO-READ   ");
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.rewrite("B1"), "00");
  EXPECT_EQ(read_all(program), "A2 A3 10");
  EXPECT_EQ(result_text(program.block()), "10 *AT END*  ");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_text(program.block()), "34 AT-END    ");
  // A failed READ is no READ for REWRITE.
  EXPECT_EQ(program.rewrite("X0"), "43");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kOpenInput), "00");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinsq - - -");
  EXPECT_EQ(read_all(program), "B1 A2 A3 10");
  ASSERT_EQ(program.close(), "00");
}

// Each member of CONCAT(...) opens by its own name, and READ goes on with
// the next member at the end of one: the ends of the first two members are
// not reported. isamlib must read each member's own file.
TEST_P(IsamSequentialTest, AConcatenationOfThreeFilesIsReadAsOne) {
  fill("one", {"11", "12"});
  fill("two", {"21"});
  fill("three", {"31", "32"});
  ScopedEnv option("SCAT", (folder_.file("one") + ",XDM,CONCAT(" + folder_.file("one") + " " + folder_.file("two") +
                            " " + folder_.file("three") + ")").c_str());
  SeqSpec spec;
  spec.assign = "SCAT";
  spec.name_kind = 0;
  SequentialProgram program(&area_, spec);
  ASSERT_EQ(program.open(kOpenInput), "00") << result_text(program.block());
  auto* work = isamdrivers::isam_sequential_area(program.block());
  ASSERT_EQ(work->member_count, 3);
  EXPECT_EQ(program.block()->name_block, nullptr) << "the names went with the OPEN";
  EXPECT_EQ(read_all(program), "11 12 21 31 32 10");
  EXPECT_EQ(work->current_member, 2);
  EXPECT_EQ(result_text(program.block()), "10 *AT END*  ");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_text(program.block()), "34 AT-END    ");
  ASSERT_EQ(program.close(), "00");
  // A concatenation can only be read; the refused OPEN makes nothing.
  for (uint8_t mode : {kOpenOutput, kOpenExtend}) {
    EXPECT_EQ(program.open(mode), "37") << int{mode};
    EXPECT_EQ(result_text(program.block()), "107 UNSUPPORT ");
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
  // A list that cannot be used.
  ScopedEnv broken("SCAT", (folder_.file("one") + ",XDM,CONCAT(" + folder_.file("one") + "  )").c_str());
  EXPECT_NE(program.open(kOpenInput), "00");
  EXPECT_EQ(result_text(program.block()), "157 INV-ASSIGN");
}

TEST_P(IsamSequentialTest, CloseReelIsNoReelAndLeavesTheFilePositioned) {
  fill("reel", {"R1", "R2"});
  SequentialProgram program(&area_, literal("reel"));
  EXPECT_EQ(program.close_reel(0x40), "42");
  EXPECT_EQ(result_text(program.block()), "30 NOT-OPENED");
  ASSERT_EQ(program.open(kOpenInput), "00");
  ASSERT_EQ(program.read(), "00");
  EXPECT_EQ(program.close_reel(0x40), "07");
  EXPECT_EQ(program.last_return(), 0);
  EXPECT_EQ(result_text(program.block()), "9 *NON-REEL*");
  EXPECT_EQ(read_all(program), "R2 10");
  // UNLOCK (request 7) changes nothing.
  EXPECT_EQ(program.unlock(), "00");
  EXPECT_EQ(program.last_return(), 0);
  ASSERT_EQ(program.close(), "00");
}

TEST_P(IsamSequentialTest, AnAbsentOptionalFileIsOpenWithNothingInIt) {
  SequentialProgram program(&area_, literal("absent", 0x80));
  ASSERT_EQ(program.open(kOpenInput), "05");
  EXPECT_EQ(result_text(program.block()), "7 *UNCIN OP*");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinunc - - -");
  EXPECT_EQ(program.read(), "10");
  EXPECT_EQ(result_text(program.block()), "14 *NOPN END*");
  EXPECT_EQ(program.read(), "46");
  EXPECT_EQ(result_text(program.block()), "34 AT-END    ");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(result_text(program.block()), "0 *UNOPN CL*");
  // Not OPTIONAL: no file.
  SequentialProgram required(&area_, literal("absent"));
  EXPECT_EQ(required.open(kOpenInput), "35");
  EXPECT_EQ(result_text(required.block()), "92 NON-FILE  ");
  // OPTIONAL opened I-O or EXTEND: created by the OPEN.
  SequentialProgram created(&area_, literal("created", 0x80));
  EXPECT_EQ(created.open(kOpenExtend), "05");
  EXPECT_EQ(result_text(created.block()), "7 *FILE-CRE*");
  EXPECT_EQ(created.write("C1"), "00");
  ASSERT_EQ(created.close(), "00");
}

TEST_P(IsamSequentialTest, RecordLengthsAndNoSpace) {
  SequentialProgram variable(&area_, literal("variable", 0x08));
  ASSERT_EQ(variable.open(kOpenOutput), "00") << result_text(variable.block());
  EXPECT_EQ(variable.write("", 0), "44");
  EXPECT_EQ(result_text(variable.block()), "53 INV-LEN   ");
  EXPECT_EQ(variable.write("TOO LONG", 11), "44");
  EXPECT_EQ(result_text(variable.block()), "32 EXCEED-LEN");
  EXPECT_EQ(variable.write("SHORT", 5), "00");
  // After "*NO SPACE*" no WRITE reaches the library.
  isamdrivers::isam_sequential_area(variable.block())->header.state_flags |= FWA_NO_SPACE;
  EXPECT_EQ(variable.write("MORE", 4), "90");
  EXPECT_EQ(result_text(variable.block()), "54 NOSPACE   ");
  ASSERT_EQ(variable.close(), "00");
  SequentialProgram reader(&area_, literal("variable", 0x08 | 0x04));
  ASSERT_EQ(reader.open(kOpenInput), "00");
  EXPECT_EQ(read_all(reader, 5), "SHORT 10");
  ASSERT_EQ(reader.close(), "00");
  // A file of other records does not open.
  SequentialProgram fixed(&area_, literal("variable"));
  EXPECT_NE(fixed.open(kOpenInput), "00");
  EXPECT_EQ(std::string(fixed.block()->detail_text, 10), "REC-MODE  ");
}

INSTANTIATE_TEST_SUITE_P(Libraries, IsamSequentialTest, testing::Values(Library::kIsamlib2, Library::kIsamlib),
                         library_name);

}  // namespace
}  // namespace isam_programs
