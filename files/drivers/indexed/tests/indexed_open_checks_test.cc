// The checks of an indexed OPEN: a file whose stored attributes differ from
// the program's description, OPTIONAL files that are absent, and the check
// of an ACB that serves no indexed file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/drivers/indexed/tests/indexed_driver_test.h"

namespace {

using namespace indexed_testing;


class IndexedOpenChecksTest : public IndexedDriverTest {
 protected:
  // Creates the file as `made` describes it, with one record.
  void create(const FileSpec& made) {
    IndexedProgram creator(&area_, {made});
    ASSERT_EQ(creator.open(kOutput), "00");
    ASSERT_EQ(creator.write("0001record"), "00");
    ASSERT_EQ(creator.close(), "00");
  }
};

TEST_F(IndexedOpenChecksTest, AFileUnlikeItsDescriptionIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::function<void(FileSpec&)> change;
    uint8_t mode;
    const char* status;
    int16_t result;
    const char* detail;
  };
  const Case cases[] = {
      {"variable records", [](FileSpec& s) { s.record_flags |= 0x08; }, kInputOutput, "39", 27, "REC-MODE  "},
      {"longer records", [](FileSpec& s) { s.record_length = 12; }, kInput, "39", 27, "INV-LRECL "},
      {"longer key", [](FileSpec& s) { s.keys = {{{{0, 6}}}}; }, kInputOutput, "39", 27, "INV-KEYLEN"},
      {"key elsewhere", [](FileSpec& s) { s.keys = {{{{2, 4}}}}; }, kInput, "39", 27, "INV-RKP   "},
      {"duplicates", [](FileSpec& s) { s.keys = {{{{0, 4}}, true}}; }, kInput, "39", 27, "INV-KEYDUP"},
      {"an alternate key", [](FileSpec& s) { s.keys.push_back({{{4, 2}}, true}); }, kInput, "39", 27, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileSpec made = spec("attributes" + std::to_string(n++) + ".dat");
    create(made);
    FileSpec used = made;
    c.change(used);
    IndexedProgram program(&area_, {used});
    EXPECT_EQ(program.open(c.mode), c.status);
    FileControlBlock* file = program.block();
    EXPECT_EQ(file->result_code, c.result);
    if (c.detail != nullptr) {
      EXPECT_EQ(std::string(file->detail_text, 10), c.detail);
    }
    EXPECT_EQ(file->work_area, nullptr) << "the failed OPEN released its work area";
    EXPECT_EQ(file->state_flags & FCB_OPEN, 0);
    // The file is closed again in the file manager: the right description opens it.
    IndexedProgram again(&area_, {made});
    EXPECT_EQ(again.open(kInputOutput), "00");
    EXPECT_EQ(again.close(), "00");
  }
}

TEST_F(IndexedOpenChecksTest, TheProgramsRecordLengthMustBeTheFilesForFixedRecords) {
  FileSpec s = spec("length.dat");
  create(s);
  IndexedProgram program(&area_, {s});
  EXPECT_EQ(program.open(kInput, 0, 0, 8), "39");
  EXPECT_EQ(std::string(program.block()->detail_text, 10), "INV-LRECL ");
  EXPECT_EQ(program.open(kOutput, 0, 0, 8), "90") << "28 when opened OUTPUT";
  EXPECT_EQ(program.block()->result_code, 28);
  EXPECT_EQ(program.open(kInput), "00") << "the ACB was closed after the failed checks";
  EXPECT_EQ(program.close(), "00");
}

TEST_F(IndexedOpenChecksTest, AnAcbServingAnotherKindFailsTheKindCheck) {
  FileSpec s = spec("kind.dat");
  create(s);
  IndexedProgram program(&area_, {s});
  ASSERT_EQ(program.open(kInput), "00");
  FileControlBlock* file = program.block();
  auto* area = recdrivers::indexed_area(file);
  ACB& prime = area->units[0].acb;
  uint8_t served = prime.served_type;
  prime.served_type = ACB_TYPE_TEXT;  // a text file, not of the indexed family
  recdrivers::clear_status(file);
  recdrivers::kIndexedDriver.check_attributes(recdrivers::frame_for(&area_, DRIVER_OPEN), file, &area->header, 0);
  EXPECT_EQ(file->result_code, 27);
  EXPECT_EQ(std::string(file->detail_text, 10), "NOT-KSDS  ");
  EXPECT_EQ(file->request_flags & 0x6C, 0x6C) << "failed, with the prime ACB to be closed";
  prime.served_type = served;
  EXPECT_EQ(program.close(), "00");
}

TEST_F(IndexedOpenChecksTest, OptionalFilesThatAreAbsent) {
  FileSpec s = spec("optional.dat");
  s.record_flags = 0x80;
  IndexedProgram program(&area_, {s});
  FileControlBlock* file = program.block();
  auto detail = [&] { return std::string(file->detail_text, 10); };
  EXPECT_EQ(program.open(kInput), "05");
  EXPECT_EQ(detail(), "*UNCIN OP*");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(detail(), "*NOPN END*");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(program.read_key("0001"), "23");
  EXPECT_EQ(detail(), "*NOPN INV*");
  EXPECT_EQ(program.unlock(), "35");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(file->work_area, nullptr);
  EXPECT_FALSE(std::filesystem::exists(s.path)) << "OPEN INPUT creates nothing";

  EXPECT_EQ(program.open(kInputOutput), "05");
  EXPECT_EQ(detail(), "*FILE-CRE*");
  EXPECT_EQ(program.write("0001made"), "00");
  EXPECT_EQ(program.close(), "00");
  EXPECT_EQ(program.open(kInputOutput), "00") << "there now";
  EXPECT_EQ(program.close(), "00");
}

TEST_F(IndexedOpenChecksTest, OneFileOfAListAlreadyOpenDoesNotStopTheOthers) {
  IndexedProgram program(&area_, {spec("one.dat"), spec("two.dat")});
  ASSERT_EQ(program.open(kOutput, 0), "00");
  BlockList both{program.block(0), program.block(1)};
  FILE_CONTROL_BLOCK_LIST* list = both.get();
  for (FileControlBlock* f : {program.block(0), program.block(1)}) {
    f->open_mode = kOutput;
    f->record_length = 10;
    f->statement_code = FILE_OPEN;
    std::memcpy(f->file_status, "00", 2);
  }
  QTR5VIXD(&area_, DRIVER_OPEN, list);
  EXPECT_EQ(program.status(0), "41");
  EXPECT_NE(program.block(0)->work_area, nullptr) << "the open file keeps its work area";
  EXPECT_EQ(program.status(1), "00");
  EXPECT_EQ(program.write("0001two", 1), "00");
  // Request 5 closes what is open, and then finds nothing more to do.
  QTR5VIXD(&area_, DRIVER_CLOSE_OPEN_FILES, list);
  EXPECT_EQ(program.block(0)->work_area, nullptr);
  EXPECT_EQ(program.block(1)->work_area, nullptr);
  QTR5VIXD(&area_, DRIVER_CLOSE_OPEN_FILES, list);
  EXPECT_EQ(program.close(1), "42");
}

// A CLOSE that failed leaves the file busy for good: every later request
// is refused with "BLKED-FILE".
TEST_F(IndexedOpenChecksTest, ABusyFileRefusesEveryRequest) {
  IndexedProgram program(&area_, {spec("busy.dat")});
  ASSERT_EQ(program.open(kOutput), "00");
  FileControlBlock* file = program.block();
  auto* area = static_cast<FileWorkArea*>(file->work_area);
  area->state_flags |= FWA_BUSY;
  struct Case {
    const char* what;
    std::function<std::string()> request;
    int16_t result;
  };
  const Case cases[] = {
      {"CLOSE", [&] { return program.close(); }, 51},
      {"WRITE", [&] { return program.write("0001busy"); }, 52},
      {"OPEN", [&] { return program.open(kInput); }, 51},
      {"UNLOCK", [&] { return program.unlock(); }, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.request(), "90");
    EXPECT_EQ(file->result_code, c.result);
    EXPECT_EQ(std::string(file->detail_text, 10), "BLKED-FILE");
  }
  area->state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(program.close(), "00");
}

}  // namespace
