// The OPEN sequence of the ISAM indexed driver against a stand-in access
// method that answers each inquiry and test as a case asks: the results
// of the prime key's OPEN, the checks of what was opened, the alternate
// keys' results and checks, and which failures close the prime key again.
// (The outside libraries compare the attributes themselves at OPEN, so
// that through them these checks of the driver always pass.)
#include <cstdlib>
#include <vector>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace isam_testing {
namespace {

using indexed_testing::FileSpec;
using indexed_testing::IndexedProgram;
using indexed_testing::kInput;
using indexed_testing::kInputOutput;
using indexed_testing::kOutput;
using recdrivers_testing::reports;

struct Answers {
  int32_t open = 0, prime_result = 0, alternates = 0, alternate_result = 0;
  intptr_t key_type = 0, variable = 0, record_size = 10, key_position = 0, key_length = 4, records = 3;
  intptr_t alternate_position = 4, alternate_type = 0;
  bool kind = true, unique = true, created = false;
  int closes = 0;
};

Answers& answers() {
  static Answers kept;
  return kept;
}

// The stand-in of QTR5VISE: FWAs from the C heap, every list request as
// the case says, inquiries and tests from the case's answers.
int32_t stand_in(void*, intptr_t request, intptr_t third, intptr_t fourth, intptr_t, intptr_t) {
  Answers& a = answers();
  auto* acb = reinterpret_cast<ACB*>(third);
  switch (request) {
    case AM_ALLOCATE_FWA: *reinterpret_cast<void**>(third) = std::calloc(1, static_cast<size_t>(fourth)); return 0;
    case AM_FREE_FWA: std::free(reinterpret_cast<void*>(third)); return 0;
    case AM_OPEN: return a.open;
    case AM_OPEN_ALTERNATES: return a.alternates;
    case AM_CLOSE: ++a.closes; return 0;
    case AM_QUERY_ACB: {
      bool alternate = acb->prime != nullptr;
      switch (acb->sub_code) {
        case 1: acb->answer = alternate ? a.alternate_result : a.prime_result; break;
        case 2: acb->answer = a.records; break;
        case 3: acb->answer = alternate ? a.alternate_position : a.key_position; break;
        case 4: acb->answer = alternate ? 3 : a.key_length; break;
        case 5: acb->answer = a.record_size; break;
        case 6: acb->answer = alternate ? a.alternate_type : a.key_type; break;
        default: acb->answer = a.variable; break;
      }
      return 0;
    }
    case AM_TEST_ACB:
      if (acb->sub_code == AM_TEST_OPEN_INFO) return a.created ? 0 : -1;
      return (acb->type_code == ACB_TYPE_KSDS ? a.kind : a.unique) ? 0 : -1;
    case AM_ACB_ERROR_TEXT:
      std::memcpy(reinterpret_cast<char*>(third), "ERFLD=", 6);
      return 2;
    default: return 0;
  }
}

// Reports are recorded; the core's service answers 0 for an OPEN that
// succeeded with a result (7) and non-zero for a failure it handled.
int32_t record_and_answer(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  int32_t handled = recdrivers_testing::record_report(area, code, block);
  return static_cast<FileControlBlock*>(block)->result_code == 7 ? 0 : handled;
}

class IsamOpenChecksTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5IOER = record_and_answer;
  }
  // OPEN of one file in `mode` with the answers of a case: its result
  // text, "open" appended when the file was left open.
  std::string open_with(const Answers& given, uint8_t mode, bool alternate = false, uint8_t flags = 0) {
    answers() = given;
    FileSpec spec;
    spec.record_flags = flags;
    if (alternate) spec.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    IndexedProgram program(&area_, {spec});
    FileControlBlock* file = program.block();
    file->open_mode = mode;
    file->record_length = 10;
    file->statement_code = FILE_OPEN;
    FILE_CONTROL_BLOCK_LIST list{1, {file}};
    recdrivers::Frame frame{&area_, pcb_, rcb_, {rcb_, stand_in}, DRIVER_OPEN};
    recdrivers::open_files(isamdrivers::kIsamIndexedDriver, frame, &list);
    std::string text = std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
    if (file->work_area == nullptr) return text;
    text += (isamdrivers::isam_indexed_area(file)->header.position_flags & isamdrivers::kEmptyFile) ? " empty" : "";
    std::free(file->work_area);
    return text + " open";
  }
};

TEST_F(IsamOpenChecksTest, ThePrimeKeysResultsAndChecks) {
  struct Case {
    const char* what;
    Answers answers;
    uint8_t mode;
    const char* result;
    int closes;
  };
  Answers good;
  auto with = [&](auto change) {
    Answers changed = good;
    change(changed);
    return changed;
  };
  const Case cases[] = {
      {"all as declared", good, kInputOutput, "0            open", 0},
      {"no records", with([](Answers& a) { a.records = 0; }), kInput, "0            empty open", 0},
      {"output asks for no count", with([](Answers& a) { a.records = 0; }), kOutput, "0            open", 0},
      {"exclusive elsewhere", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F02; }), kInput, "64 EXCL-ERROR", 0},
      {"access method", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F03; }), kOutput, "28 ACC-METHOD", 0},
      {"missing", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F04; }), kInputOutput, "92 NON-FILE  ", 0},
      {"not assigned", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F05; }), kInput, "40 NOT-ASSIGN", 0},
      {"record form", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F08; }), kInput, "27 REC-MODE  ", 0},
      {"record length", with([](Answers& a) { a.open = -1, a.prime_result = 0x7F09; }), kInput, "101 INV-LRECL ", 0},
      {"any other", with([](Answers& a) { a.open = -1, a.prime_result = 105; }), kInput, "2 ERFLD=    ", 0},
      {"no key information", with([](Answers& a) { a.key_type = -1; }), kInput, "2 ERFLD=    ", 0},
      {"key attributes", with([](Answers& a) { a.key_type = 5; }), kInput, "84 KEY-ATTR  ", 1},
      {"key attributes, output", with([](Answers& a) { a.key_type = 5; }), kOutput, "80 KEY-ATTR  ", 1},
      {"variable records", with([](Answers& a) { a.variable = 1; }), kInput, "101 REC-MODE  ", 1},
      {"record size", with([](Answers& a) { a.record_size = 12; }), kInput, "27 INV-LRECL ", 1},
      {"not keyed", with([](Answers& a) { a.kind = false; }), kOutput, "28 NOT-KSDS  ", 1},
      {"key position", with([](Answers& a) { a.key_position = 2; }), kInput, "27 INV-RKP   ", 1},
      {"key length", with([](Answers& a) { a.key_length = 6; }), kInput, "27 INV-KEYLEN", 1},
      {"duplicates in the file", with([](Answers& a) { a.unique = false; }), kInputOutput, "27 NOT-UNIQUE", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(open_with(c.answers, c.mode), c.result);
    EXPECT_EQ(answers().closes, c.closes) << "the prime key closed again";
  }
}

TEST_F(IsamOpenChecksTest, AnOptionalFileCreatedOrAbsent) {
  constexpr uint8_t kOptional = 0x80;
  Answers created;
  created.created = true;
  EXPECT_EQ(open_with(created, kInputOutput, false, kOptional), "7 *FILE-CRE* open");
  EXPECT_EQ(open_with(created, kInputOutput), "0            open") << "not OPTIONAL: not asked";
  Answers absent;
  absent.open = -1;
  absent.prime_result = 0x7F04;
  EXPECT_EQ(open_with(absent, kInput, true, kOptional), "7 *UNCIN OP* open");
  EXPECT_EQ(reports().back().result, 7) << "reported once the file is open";
}

TEST_F(IsamOpenChecksTest, TheAlternateKeysResultsAndChecks) {
  struct Case {
    const char* what;
    int32_t result;
    intptr_t position, type;
    const char* outcome;
    int closes;
  };
  const Case cases[] = {
      {"all as declared", 0, 4, 0, "0            open", 0},
      {"key structure", 0x7F13, 4, 0, "27 INV-KEYSTR", 1},
      {"missing", 0x7F04, 4, 0, "92 NON-FILE  ", 1},
      {"exclusive elsewhere", 0x7F02, 4, 0, "64 EXCL-ERROR", 2},
      {"any other", 105, 4, 0, "2 ERFLD=    ", 2},
      {"key position", 0, 5, 0, "27 INV-RKP   ", 2},
      {"key attributes", 0, 4, 9, "84 KEY-ATTR  ", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answers given;
    given.alternates = c.result != 0 ? -1 : 0;
    given.alternate_result = c.result;
    given.alternate_position = c.position;
    given.alternate_type = c.type;
    EXPECT_EQ(open_with(given, kInput, true), c.outcome);
    EXPECT_EQ(answers().closes, c.closes);
  }
}

}  // namespace
}  // namespace isam_testing
