// Compiled programs with indexed files in Btrieve, end to end: control
// blocks set up by QTR5FINT, OPEN, CLOSE and UNLOCK through the native
// indexed entry of librecdrivers.so, which hands every file whose ASSIGN
// value names BTRV to QTR5VIDB of the real libbtreedriver.so (loaded by
// name from the build's bin/), and the files in the Btrieve interface
// library (SQLite files in the test's folder). The FILE STATUS values of an
// OPEN and CLOSE script are compared with the lines GnuCOBOL prints for the
// same program (cobc/open_close.cbl).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/drivers/assign/file_system_choice.h"
#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/btrieve/tests/programs/btrieve_program_fixture.h"
#include "files/drivers/tests/slot_names.h"

namespace btrieve_programs {
namespace {

using namespace indexed_testing;
using recdrivers_testing::slot_entries;

constexpr uint8_t kOptional = 0x80, kWithLock = 0x08, kEqual = 0x00;

TEST_F(BtrieveProgramTest, TheOpenAndCloseScriptGivesGnuCobolsStatuses) {
  FileSpec optional = in_btrieve("absent.dat"), created = in_btrieve("created.dat");
  optional.record_flags = created.record_flags = kOptional;
  IndexedProgram program(&area_, {optional, created, in_btrieve("missing.dat"), in_btrieve("made.dat")});
  constexpr size_t kOpt = 0, kMade = 1, kMis = 2, kIx = 3;
  std::string lines;
  auto show = [&](const char* step, const std::string& status) { lines += std::string(step) + "=" + status + "\n"; };
  show("read_closed", program.read_next(kIx));
  show("write_closed", program.write("0001AAAone", kIx));
  show("open_input_absent", program.open(kInput, kOpt));
  show("read_absent", program.read_next(kOpt));
  show("read_absent_again", program.read_next(kOpt));
  show("close_absent", program.close(kOpt));
  show("open_input_missing", program.open(kInput, kMis));
  show("open_output", program.open(kOutput, kIx));
  show("open_again", program.open(kInput, kIx));
  show("read_output", program.read_next(kIx));
  show("rewrite_output", program.rewrite("0001AAAone", kIx));
  show("close_with_lock", program.close(kIx, kWithLock));
  show("open_locked", program.open(kInput, kIx));
  show("close_closed", program.close(kMis));
  show("open_i_o_absent", program.open(kInputOutput, kMade));
  show("close_created", program.close(kMade));
  show("open_input_created", program.open(kInput, kMade));
  show("write_input", program.write("0001AAAone", kMade));
  show("delete_input", program.run(FILE_DELETE, 0, kMade));
  show("close_input", program.close(kMade));
  std::ifstream in(OPEN_CLOSE_LINES);
  std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(work_areas_out(), 0u) << "every FWA given back";
}

// The result codes and detail texts behind those statuses.
TEST_F(BtrieveProgramTest, ResultsAndDetailTexts) {
  FileSpec optional = in_btrieve("absent");
  optional.record_flags = kOptional;
  IndexedProgram program(&area_, {optional, in_btrieve("file")});
  program.read_next(1);
  EXPECT_EQ(result_text(program.block(1)), "36 NOT-OPENED");
  ASSERT_EQ(program.open(kInput, 0), "05");
  EXPECT_EQ(result_text(program.block(0)), "7 *UNCIN OP*");
  EXPECT_EQ(slot_entries(program.block(0)), "- yrdinunc - ystinunc -");
  program.read_next(0);
  EXPECT_EQ(result_text(program.block(0)), "14 *NOPN END*");
  EXPECT_EQ(program.start("0001", kEqual, 0), "23");
  EXPECT_EQ(result_text(program.block(0)), "19 *NOPN INV*");
  EXPECT_EQ(program.unlock(0), "35");
  EXPECT_EQ(result_text(program.block(0)), "92 NON-FILE  ");
  ASSERT_EQ(program.close(0), "00");
  EXPECT_EQ(result_text(program.block(0)), "0 *UNOPN CL*");
  EXPECT_EQ(program.block(0)->work_area, nullptr);

  ASSERT_EQ(program.open(kOutput, 1), "00");
  program.open(kInput, 1);
  EXPECT_EQ(result_text(program.block(1)), "29 DUPL-OPEN ");
  EXPECT_EQ(program.block(1)->open_mode, kOutput) << "the mode of the open that stands";
  program.read_next(1);
  EXPECT_EQ(result_text(program.block(1)), "36 OPEN-MODE ");
  ASSERT_EQ(program.close(1, kWithLock), "00");
  program.open(kInput, 1);
  EXPECT_EQ(result_text(program.block(1)), "26 LOCKED    ");
  program.close(1);
  EXPECT_EQ(result_text(program.block(1)), "30 NOT-OPENED");
  EXPECT_EQ(program.unlock(1), "90");
  EXPECT_EQ(result_text(program.block(1)), "106 NOT-OPENED");
}

// Each entry of the driver in the slot the table of open and access modes
// gives it (the table itself is the one every indexed driver over a loaded
// access method shares), and the option words of the prime and the
// alternate key's ACB and RPL of a file with an alternate key.
TEST_F(BtrieveProgramTest, SlotsAndOptionWordsByOpenModeAndAccessMode) {
  struct Row {
    uint8_t mode, access;
    const char* slots;
    uint32_t acb[2], acb_2[2], rpl[2];  // prime, alternate
  };
  const Row rows[] = {
      {kInput, 1, "- yrdinsq - ystinsq -", {0x92020004, 0x92020004}, {0, 0}, {0x90950000, 0x90950000}},
      {kInput, 2, "- yrdinrn - - -", {0x86020004, 0x86020004}, {0, 0}, {0x88950000, 0x88950000}},
      {kInputOutput, 1, "- yrdinsq yrwiosq ystinsq ydliosq", {0x97020004, 0x93020004}, {0, 0},
       {0x90550000, 0x90950000}},
      {kInputOutput, 2, "ywrotrn yrdinrn yrwiody - ydliody", {0x97020004, 0x87020004}, {0, 0},
       {0x88550000, 0x88950000}},
      {kInputOutput, 3, "ywrotdy yrdindy yrwiody ystinsq ydliody", {0x97020004, 0x97020004}, {0, 0},
       {0x90550000, 0x90950000}},
      {kOutput, 1, "ywrotsq - - - -", {0x91020008, 0x90020004}, {0x08000000, 0}, {0x90950000, 0x90950000}},
      {kExtend, 2, "ywrexsq - - - -", {0x97000004, 0x90020004}, {0x04000000, 0x04000000}, {0x908D0000, 0x908D0000}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.mode) + "/" + std::to_string(row.access));
    FileSpec spec = in_btrieve("slots", row.access);
    spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    IndexedProgram program(&area_, {spec});
    ASSERT_EQ(program.open(kOutput), "00") << result_text(program.block());
    ASSERT_EQ(program.close(), "00");
    ASSERT_EQ(program.open(row.mode), "00") << result_text(program.block());
    EXPECT_EQ(slot_entries(program.block()), row.slots);
    btreedriver::BtrieveIndexedArea* work = btreedriver::btrieve_indexed_area(program.block());
    EXPECT_EQ(std::string(work->header.eye_catcher, 4), "VIXD");
    EXPECT_EQ(work->header.last_operation, 'O');
    EXPECT_EQ(work->header.position_flags & 0xC000, 0x8000) << "position valid, none established";
    EXPECT_EQ(work->keys[1].acb.prime, &work->keys[0].acb);
    EXPECT_EQ(std::string(work->keys[0].rpl.access_kind), row.access == 1 ? "SEQ" : row.access == 2 ? "RAN" : "DYN");
    for (int key : {0, 1}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(work->keys[key].acb.options_1, row.acb[key]);
      EXPECT_EQ(work->keys[key].acb.options_2, row.acb_2[key]);
      EXPECT_EQ(work->keys[key].rpl.options_1, row.rpl[key]);
      EXPECT_EQ(work->keys[key].acb.minimum_record, 7) << "the largest end of a key part";
    }
    ASSERT_EQ(program.close(), "00");
    EXPECT_EQ(slot_entries(program.block()), "- - - - -");
  }
  EXPECT_EQ(work_areas_out(), 0u);
}

// A record length other than the file's (fixed-length records): 28 for
// OUTPUT, 27 otherwise; the prime key is closed again and the FWA given
// back, after which the file opens as declared.
TEST_F(BtrieveProgramTest, ARecordLengthOtherThanTheFiles) {
  IndexedProgram program(&area_, {in_btrieve("length")});
  EXPECT_EQ(program.open(kOutput, 0, 0, 12), "90");
  EXPECT_EQ(result_text(program.block()), "28 INV-LRECL ");
  ASSERT_EQ(program.open(kOutput), "00");
  ASSERT_EQ(program.close(), "00");
  count_requests();
  EXPECT_EQ(program.open(kInputOutput, 0, 0, 12), "39");
  EXPECT_EQ(result_text(program.block()), "27 INV-LRECL ");
  EXPECT_EQ(count_of(AM_OPEN), 1u);
  EXPECT_EQ(count_of(AM_CLOSE), 1u) << "the prime key closed again";
  EXPECT_EQ(count_of(AM_FREE_FWA), 1u);
  EXPECT_EQ(program.block()->work_area, nullptr);
  EXPECT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(work_areas_out(), 0u);
}

// Files Btrieve cannot take whole are refused at OPEN, nothing cut: a
// record longer than its 16-bit lengths, more key segments than its file
// layout holds.
TEST_F(BtrieveProgramTest, WhatBtrieveCannotTake) {
  FileSpec long_record = in_btrieve("long-record");
  long_record.record_length = 70000;
  FileSpec many_keys = in_btrieve("many-keys");
  many_keys.record_length = 120;
  many_keys.keys.clear();
  for (uint16_t k = 0; k < 120; ++k) many_keys.keys.push_back({{{k, 1}}, k != 0});
  struct Case {
    FileSpec spec;
    const char* result;
  } cases[] = {{long_record, "28 INV-LRECL "}, {many_keys, "28 ACC-METHOD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    IndexedProgram program(&area_, {c.spec});
    EXPECT_EQ(program.open(kOutput), "90");
    EXPECT_EQ(result_text(program.block()), c.result);
    EXPECT_EQ(program.block()->work_area, nullptr);
  }
  EXPECT_EQ(work_areas_out(), 0u);
}

TEST_F(BtrieveProgramTest, AnOptionalFileOpenedIOOrExtendIsCreated) {
  for (uint8_t mode : {kInputOutput, kExtend}) {
    FileSpec spec = in_btrieve(mode == kExtend ? "created-extend" : "created-io");
    spec.record_flags = kOptional;
    IndexedProgram program(&area_, {spec});
    EXPECT_EQ(program.open(mode), "05");
    EXPECT_EQ(result_text(program.block()), "7 *FILE-CRE*");
    EXPECT_NE(program.block()->state_flags & FCB_OPEN, 0);
    ASSERT_EQ(program.close(), "00");
    EXPECT_EQ(program.open(mode), "00") << "there now";
    EXPECT_EQ(program.close(), "00");
  }
  // Not OPTIONAL: missing.
  IndexedProgram missing(&area_, {in_btrieve("not-there")});
  EXPECT_EQ(missing.open(kInputOutput), "35");
  EXPECT_EQ(result_text(missing.block()), "92 NON-FILE  ");
}

// Three files in one OPEN, the second open already: it keeps its open and
// its mode, the other two open with one request 44 listing both. The native
// entry hands files on one at a time; the driver takes a list as the
// native entry's file-system choice leaves it.
TEST_F(BtrieveProgramTest, AListOfThreeWithTheSecondOpen) {
  IndexedProgram program(&area_, {in_btrieve("one"), in_btrieve("two"), in_btrieve("three")});
  ASSERT_EQ(program.open(kOutput, 1), "00");
  count_requests();
  BlockList list{program.block(0), program.block(1), program.block(2)};
  for (size_t n : {0, 1, 2}) {
    program.block(n)->open_mode = kOutput;
    program.block(n)->record_length = 10;
    program.block(n)->statement_code = FILE_OPEN;
    std::memcpy(program.block(n)->file_status, "00", 2);
  }
  QTR5FSID(&area_, list.get());
  QTR5VIDB(&area_, DRIVER_OPEN, list.get());
  EXPECT_EQ(program.status(1), "41");
  EXPECT_EQ(result_text(program.block(1)), "29 DUPL-OPEN ");
  EXPECT_EQ(count_of(AM_OPEN), 1u);
  EXPECT_EQ(count_of(AM_ALLOCATE_FWA), 2u);
  for (size_t n : {0, 2}) EXPECT_EQ(program.status(n), "00");
  // UNLOCK releases the record locks of all three in one request.
  requests().clear();
  EXPECT_EQ(QTR5VIDB(&area_, DRIVER_UNLOCK, list.get()), 0);
  EXPECT_EQ(count_of(AM_UNLOCK), 1u);
  for (size_t n : {0, 1, 2}) EXPECT_EQ(program.close(n), "00");
  EXPECT_EQ(work_areas_out(), 0u);
}

TEST_F(BtrieveProgramTest, FilesLeftOpenAreClosedAtTheEndOfTheRunUnitAndOfTheProcess) {
  IndexedProgram program(&area_, {in_btrieve("left")});
  ASSERT_EQ(program.open(kOutput), "00");
  auto* area = &btreedriver::btrieve_indexed_area(program.block())->header;
  Dl_info where{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(area->close_routine), &where), 0);
  EXPECT_STREQ(where.dli_sname, "QTR5VIDB_yclosee");
  EXPECT_EQ(area->close_routine(rcb_, area, FWA_CLOSE_RUN_UNIT), 0);
  EXPECT_EQ(work_areas_out(), 0u);
  IndexedProgram again(&area_, {in_btrieve("left")});
  EXPECT_EQ(again.open(kInput), "00");
  EXPECT_EQ(again.close(), "00");
  // A file still open when the process ends is closed by it.
  EXPECT_EQ(in_process_that_ends([&] {
              IndexedProgram writer(&area_, {in_btrieve("at-end")});
              return writer.open(kOutput) == "00" ? 0 : 1;
            }),
            0);
}

}  // namespace
}  // namespace btrieve_programs
