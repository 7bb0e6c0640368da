// OPEN and CLOSE of indexed files in the database ISAM library through the
// native indexed entry: GnuCOBOL's statuses for the shared indexed script,
// the slots by open and access mode, and every check of OPEN with its
// result and detail, on both libraries.
#include <fstream>
#include <iterator>

#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"

namespace isam_programs {
namespace {

// kVariable and kWithLock share the value 0x08 but never the same field: kOptional and kVariable
// go into a FileSpec's record_flags, kWithLock is the second argument of close().
constexpr uint8_t kOptional = 0x80, kVariable = 0x08, kWithLock = 0x08;

// Ends every line with a newline, the last one too, so the result can be compared with the whole
// text of a reference file.
std::string lines_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_P(IsamLibraryProgramTest, TheIndexedScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec sequential = in_library("ix-sequential", 1);
  // in_library names a file by "F" and the first three characters, which makes "Fix-" of both
  // "ix-dynamic" and "ix-sequential"; the second needs a name of its own.
  sequential.name = "SEQIDX";
  IndexedProgram program(&area_, {in_library("ix-dynamic"), sequential});
  std::ifstream in(INDEXED_SCRIPT_LINES);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A reference file that cannot be opened reads as empty text; stopping here tells that apart
  // from a script that gave wrong lines.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(lines_of(play_indexed_script(program)), expected);
}

TEST_P(IsamLibraryProgramTest, SlotsByOpenModeAndAccessMode) {
  // `slots` has one word for each of five slots, "-" where the combination offers no routine. An
  // output row fills only the first; input leaves the first, third and fifth empty. Extend gives
  // the same sequential entry for access modes 1 and 3.
  struct Row {
    uint8_t mode, access;
    const char* slots;
  };
  const Row rows[] = {
      {kInput, 1, "- yrdinsq - ystinsq -"},
      {kInput, 2, "- yrdinrn - - -"},
      {kInput, 3, "- yrdindy - ystinsq -"},
      {kInputOutput, 1, "- yrdinsq yrwiosq ystinsq ydliosq"},
      {kInputOutput, 2, "ywrotrn yrdinrn yrwiody - ydliody"},
      {kInputOutput, 3, "ywrotdy yrdindy yrwiody ystinsq ydliody"},
      {kOutput, 1, "ywrotsq - - - -"},
      {kOutput, 2, "ywrotrn - - - -"},
      {kOutput, 3, "ywrotdy - - - -"},
      {kExtend, 1, "ywrexsq - - - -"},
      {kExtend, 3, "ywrexsq - - - -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.access));
    FileSpec spec = in_library("slots", row.access);
    spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    IndexedProgram program(&area_, {spec});
    // Each row first builds an empty file, because the input, I-O and extend opens below expect
    // one that exists. The mode under test is then the second OPEN of the same program, so slots
    // left over from the output OPEN would show.
    ASSERT_EQ(in_sequence({program.open(kOutput), program.close()}), "0000");
    ASSERT_EQ(program.open(row.mode), "00") << result_text(program.block());
    EXPECT_EQ(slot_entries(program.block()), row.slots);
    // The work area is there only while the file is open, so it is looked at before the close.
    isamdrivers::IsamIndexedArea* work = isam_work(program);
    // Each key has its own ACB in the one work area, and the alternate's points back at the
    // prime's.
    EXPECT_EQ(work->keys[1].acb.prime, &work->keys[0].acb);
    EXPECT_EQ(work->header.position_flags & 0xC000, 0xC000) << "position valid, record position";
    ASSERT_EQ(program.close(), "00");
    EXPECT_EQ(slot_entries(program.block()), "- - - - -");
  }
}

TEST_P(IsamLibraryProgramTest, OpenOfAnOpenOrLockedFileAndStatementsTheModeForbids) {
  IndexedProgram program(&area_, {in_library("checks")});
  // Closed: every slot reports the statement as not open.
  program.read_next();
  // The number follows the statement and the text gives the reason: READ NEXT reports 36 here and
  // again below with OPEN-MODE, while WRITE reports 37 and REWRITE 38.
  EXPECT_EQ(result_text(program.block()), "36 NOT-OPENED");
  EXPECT_EQ(program.last_return(), -1);
  program.write("0001A");
  EXPECT_EQ(result_text(program.block()), "37 NOT-OPENED");
  ASSERT_EQ(program.open(kOutput), "00");
  // The refused OPEN must not disturb the one that stands: open_mode keeps kOutput, only
  // requested_mode takes kInput, and the WRITE that follows still succeeds.
  EXPECT_EQ(program.open(kInput), "41");
  EXPECT_EQ(result_text(program.block()), "29 DUPL-OPEN ");
  EXPECT_EQ(program.block()->open_mode, kOutput) << "the mode of the open that stands";
  EXPECT_EQ(program.block()->requested_mode, kInput);
  EXPECT_EQ(program.write("0001A"), "00") << "the open file is untouched";
  program.read_next();
  EXPECT_EQ(result_text(program.block()), "36 OPEN-MODE ");
  program.rewrite("0001B");
  EXPECT_EQ(result_text(program.block()), "38 OPEN-MODE ");
  // Closed with lock, the file cannot be opened again by this program (38), yet it counts as
  // closed, so the next CLOSE gives 42.
  ASSERT_EQ(program.close(0, kWithLock), "00");
  EXPECT_EQ(program.open(kInput), "38");
  EXPECT_EQ(result_text(program.block()), "26 LOCKED    ");
  EXPECT_EQ(program.close(), "42");
  EXPECT_EQ(result_text(program.block()), "30 NOT-OPENED");
  // UNLOCK: the library keeps no locks the driver releases.
  EXPECT_EQ(program.unlock(), "00");
}

TEST_P(IsamLibraryProgramTest, ABlockedFileAnswersBlkedFile) {
  IndexedProgram program(&area_, {in_library("blocked")});
  ASSERT_EQ(program.open(kOutput), "00");
  // The busy bit is set by hand to imitate a file with a statement still under way. OPEN and CLOSE
  // then answer 51 and READ NEXT 52, all with the same text.
  isam_work(program)->header.state_flags |= FWA_BUSY;
  program.open(kInput);
  EXPECT_EQ(result_text(program.block()), "51 BLKED-FILE");
  program.read_next();
  EXPECT_EQ(result_text(program.block()), "52 BLKED-FILE");
  program.close();
  EXPECT_EQ(result_text(program.block()), "51 BLKED-FILE");
  // The refused CLOSE left the file open and its work area in place; the bit has to go before a
  // CLOSE can succeed.
  isam_work(program)->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(program.close(), "00");
}

TEST_P(IsamLibraryProgramTest, AnAbsentOptionalFile) {
  FileSpec spec = in_library("absent");
  spec.record_flags = kOptional;
  IndexedProgram program(&area_, {spec});
  EXPECT_EQ(program.open(kInput), "05");
  EXPECT_EQ(result_text(program.block()), "7 *UNCIN OP*");
  EXPECT_EQ(slot_entries(program.block()), "- yrdinunc - ystinunc -");
  // The first READ NEXT on the absent file meets the end (10); a second one after that end is an
  // error of its own (46). START finds no record (23).
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(result_text(program.block()), "14 *NOPN END*");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(program.start("0001", kEqual), "23");
  EXPECT_EQ(result_text(program.block()), "19 *NOPN INV*");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(result_text(program.block()), "0 *UNOPN CL*");
  EXPECT_EQ(program.block()->work_area, nullptr);
  // I-O and EXTEND create the file.
  for (uint8_t mode : {kInputOutput, kExtend}) {
    // Each mode gets its own file name: a file created by the I-O round would no longer be absent
    // for the EXTEND round, which expects 05 again.
    FileSpec created = in_library(mode == kExtend ? "created-extend" : "created-io");
    created.record_flags = kOptional;
    IndexedProgram make(&area_, {created});
    EXPECT_EQ(make.open(mode), "05");
    EXPECT_EQ(result_text(make.block()), "7 *FILE-CRE*");
    // Four statements, each "00", joined to eight zeros. The second OPEN gives 00 and not 05,
    // since the optional file now exists.
    EXPECT_EQ(in_sequence({make.write("0001A"), make.close(), make.open(kInput), make.read_next()}), "00000000");
    EXPECT_EQ(make.record_text().substr(0, 5), "0001A");
    EXPECT_EQ(make.close(), "00");
  }
}

// The libraries compare the program's record form, record length and keys
// with the file's at OPEN and refuse a difference themselves (the driver's
// own checks of the same attributes are tested against a stand-in access
// method): the record form and length as 0x7F08, the keys as an error the
// access method names.
TEST_P(IsamLibraryProgramTest, AttributesThatDifferFromTheFilesAreRefused) {
  FileSpec made = in_library("attributes");
  made.keys = {{{{0, 4}}, true}};
  made.record_flags = kVariable;
  IndexedProgram maker(&area_, {made});
  // The one record written here is what the last READ of this test finds, after all the refused
  // opens.
  ASSERT_EQ(in_sequence({maker.open(kOutput), maker.write("0001A"), maker.close()}), "000000");
  struct Case {
    const char* what;
    uint32_t record_length;
    bool duplicates;
    uint8_t flags;
    uint16_t key_position;
    uint8_t key_length;
    const char* status;
    const char* result;
  };
  // Each row departs from the made file in one attribute. A difference in record form or length
  // gives status 39, a difference in the key's position, length or uniqueness gives 37.
  const Case cases[] = {
      {"fixed against variable", 10, true, 0, 0, 4, "39", "27 REC-MODE  "},
      {"a longer maximum", 12, true, kVariable, 0, 4, "39", "27 REC-MODE  "},
      {"another key position", 10, true, kVariable, 1, 4, "37", "85 ERFLD=6639"},
      {"another key length", 10, true, kVariable, 0, 3, "37", "85 ERFLD=6639"},
      {"a unique prime key", 10, false, kVariable, 0, 4, "37", "85 ERFLD=6639"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileSpec spec = in_library("attributes");
    spec.record_length = c.record_length;
    spec.record_flags = c.flags;
    spec.keys = {{{{c.key_position, c.key_length}}, c.duplicates}};
    IndexedProgram program(&area_, {spec});
    EXPECT_EQ(program.open(kInputOutput), c.status);
    EXPECT_EQ(result_text(program.block()), c.result);
    // A refused OPEN has to undo its own work: no work area stays with the block and the FCB_OPEN
    // bit is clear.
    EXPECT_EQ(program.block()->work_area, nullptr) << "the FWA released";
    EXPECT_EQ(program.block()->state_flags & FCB_OPEN, 0);
  }
  // Nothing stayed open: the file opens for exclusive use at once.
  IndexedProgram again(&area_, {made});
  EXPECT_EQ(in_sequence({again.open(kInputOutput), again.read_next(), again.close()}), "000000");
}

TEST_F(IsamProgramTest, AMissingFileAndAPrimeKeyTooLongForTheOperations) {
  IndexedProgram program(&area_, {in_library("missing")});
  EXPECT_EQ(program.open(kInput), "35");
  EXPECT_EQ(result_text(program.block()), "92 NON-FILE  ");
  for (uint8_t mode : {kInputOutput, kOutput}) {
    FileSpec spec = in_library("long-key");
    spec.record_length = 400;
    // Two parts of 200 and 100 bytes make a key of 300, which fits the record of 400, so what is
    // refused is the length of the key itself. The result is 28 for output and 27 for I-O.
    spec.keys = {{{{0, 200}, {200, 100}}}};
    IndexedProgram long_key(&area_, {spec});
    long_key.open(mode);
    EXPECT_EQ(result_text(long_key.block()), mode == kOutput ? "28 INV-KEYLEN" : "27 INV-KEYLEN");
    EXPECT_EQ(long_key.block()->work_area, nullptr);
  }
}

TEST_F(IsamProgramTest, SharedStorageWithoutASessionInAMultithreadedRun) {
  pcb_->single_thread = 0;
  IndexedProgram program(&area_, {in_library("shared")});
  program.block()->option_byte = 0x40;
  EXPECT_EQ(program.open(kOutput), "37");
  EXPECT_EQ(result_text(program.block()), "107 UNSUPPORT ");
  EXPECT_EQ(program.block()->work_area, nullptr) << "nothing allocated";
  // The same block is used again, which also shows that the refused OPEN left it fit for another.
  program.block()->option_byte = 0x20;
  EXPECT_EQ(program.open(kOutput), "00") << "run-unit storage needs no session";
  EXPECT_EQ(program.close(), "00");
}

TEST_P(IsamLibraryProgramTest, FilesLeftOpenAreClosedAtTheEndOfTheRunUnitAndOfTheProcess) {
  IndexedProgram program(&area_, {in_library("left")});
  ASSERT_EQ(in_sequence({program.open(kOutput), program.write("0001A")}), "0000");
  auto* area = &isam_work(program)->header;
  Dl_info where{};
  // dladdr turns the routine's address back into the name of its exported symbol, which shows
  // which entry the work area will call.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(area->close_routine), &where), 0);
  EXPECT_STREQ(where.dli_sname, "QTR5VIDE_yclosee");
  // Called directly, in place of a CLOSE statement, as the end of a run unit would; the reader
  // below then has to find the record.
  EXPECT_EQ(area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT), 0);
  IndexedProgram reader(&area_, {in_library("left")});
  EXPECT_EQ(in_sequence({reader.open(kInput), reader.read_next(), reader.close()}), "000000");
  if (GetParam() == Library::kIsamlib) return;  // the session's connection is the parent's
  // A file still open when the process ends is closed by it.
  EXPECT_EQ(in_process_that_ends([&] {
              // The child returns without closing, so the record reaches the file only if the end
              // of the process closes it; the parent reads it back afterwards.
              IndexedProgram writer(&area_, {in_library("at-end")});
              return writer.open(kOutput) == "00" && writer.write("0002B") == "00" ? 0 : 1;
            }),
            0);
  IndexedProgram after(&area_, {in_library("at-end")});
  EXPECT_EQ(in_sequence({after.open(kInput), after.read_next(), after.close()}), "000000");
  EXPECT_EQ(after.record_text().substr(0, 5), "0002B");
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, IsamLibraryProgramTest, testing::Values(Library::kIsamlib2, Library::kIsamlib),
                         library_name);

}  // namespace
}  // namespace isam_programs
