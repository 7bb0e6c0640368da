// QTR5VIDB against a stand-in of the access method in routine-vector slot
// 39 that answers each request as a case asks, with control blocks set up by
// QTR5FINT: every result of the prime key's OPEN, the checks of what was
// opened, the alternate keys, which failures close the prime key again, a
// close that fails (the file stays blocked), the lists the group requests
// carry, UNLOCK, and the requests no caller may make.
#include <cstdlib>
#include <string>
#include <vector>

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/indexed_driver.h"
#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/tests/driver_test_fixture.h"

namespace btrieve_testing {
namespace {

using indexed_testing::BlockList;
using indexed_testing::FileSpec;
using indexed_testing::IndexedProgram;
using indexed_testing::kExtend;
using indexed_testing::kInput;
using indexed_testing::kInputOutput;
using indexed_testing::kOutput;
using recdrivers_testing::reports;

constexpr uint8_t kOptional = 0x80, kVariable = 0x08;

struct Answers {
  int32_t open = 0, prime_result = 0, alternates = 0, alternate_result = 0, close = 0, close_result = 0;
  int32_t text_result = 2;
  int32_t allocation = 0;               // request 4's answer: below 0 allocates nothing
  bool lock_failed = false;             // ... after a lock failure in the access method
  intptr_t key_type = 0, variable = 0, record_size = 10, key_position = 0, key_length = 4, records = 3;
  intptr_t alternate_position = 4, alternate_type = 0;
  bool kind = true, unique = true, created = false;
  // What the driver asked.
  int closes = 0, frees = 0, allocations = 0;
  std::vector<uint32_t> open_lists, close_lists, unlock_lists;
  std::vector<intptr_t> text_codes;
};

Answers& answers() {
  static Answers kept;
  return kept;
}

uint32_t list_size(intptr_t list) { return reinterpret_cast<ACB_LIST*>(list)->count; }

// Slot 39 as the case answers it: FWAs from the C heap, inquiries and tests
// from the case, every list request counted.
intptr_t stand_in(intptr_t, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth, intptr_t, intptr_t,
                  intptr_t) {
  Answers& a = answers();
  auto* acb = reinterpret_cast<ACB*>(third);
  switch (request) {
    case AM_ALLOCATE_FWA:
      ++a.allocations;
      if (a.allocation < 0) {
        if (a.lock_failed) reinterpret_cast<FileControlBlock*>(fifth)->request_flags |= recdrivers::kRequestFailed;
        return a.allocation;
      }
      *reinterpret_cast<void**>(third) = std::calloc(1, static_cast<size_t>(fourth));
      return 0;
    case AM_FREE_FWA: ++a.frees; std::free(reinterpret_cast<void*>(third)); return 0;
    case AM_OPEN: a.open_lists.push_back(list_size(third)); return a.open;
    case AM_OPEN_ALTERNATES: return a.alternates;
    case AM_CLOSE: ++a.closes; a.close_lists.push_back(list_size(third)); return a.close;
    case AM_UNLOCK: a.unlock_lists.push_back(list_size(third)); return 0;
    case AM_QUERY_ACB: {
      bool alternate = acb->prime != nullptr;
      switch (acb->sub_code) {
        case 1:
          acb->answer = a.closes != 0 ? a.close_result : alternate ? a.alternate_result : a.prime_result;
          break;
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
      a.text_codes.push_back(fourth);
      std::memcpy(reinterpret_cast<char*>(third), "ERFLD=", 6);
      return a.text_result;
    default: return 0;
  }
}

// Reports are recorded; the core's service answers 0 for an OPEN that
// succeeded with a result (7) and non-zero for a failure it handled.
int32_t record_and_answer(PROGRAM_CONTROL_AREA* area, int32_t code, void* block) {
  int32_t handled = recdrivers_testing::record_report(area, code, block);
  return static_cast<FileControlBlock*>(block)->result_code == 7 ? 0 : handled;
}

std::string result_of(const FileControlBlock* file) {
  return std::to_string(file->result_code) + " " + std::string(file->detail_text, 10);
}

class BtrieveIndexedDriverTest : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    real_report_ = pcb_->vector.QTR5IOER;
    pcb_->vector.QTR5IOER = record_and_answer;
    pcb_->vector.driver_library_39 = stand_in;
    answers() = Answers{};
  }
  static FileSpec spec(uint8_t flags = 0, bool alternate = false) {
    FileSpec made;
    made.path = "FILE,BTRV";
    made.record_flags = flags;
    if (alternate) made.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
    return made;
  }
  decltype(PCB::vector.QTR5IOER) real_report_ = nullptr;
  int32_t request(int32_t code, BlockList list) { return QTR5VIDB(&area_, code, list.get()); }
  // As the native entry hands a file on: the file-system choice cleared
  // its work flags.
  int32_t open(IndexedProgram& program, size_t n, uint8_t mode) {
    program.block(n)->request_flags = 0;
    program.block(n)->open_mode = mode;
    program.block(n)->record_length = 10;
    program.block(n)->statement_code = FILE_OPEN;
    return request(DRIVER_OPEN, {program.block(n)});
  }
  // OPEN of one file in `mode` with the answers of a case: its result
  // text, "empty" when the file held no records, "open" when it was left
  // open (then closed again).
  std::string open_with(const Answers& given, uint8_t mode, bool alternate = false, uint8_t flags = 0) {
    answers() = given;
    IndexedProgram program(&area_, {spec(flags, alternate)});
    FileControlBlock* file = program.block();
    open(program, 0, mode);
    std::string text = result_of(file);
    if (file->work_area == nullptr) return text;
    uint16_t position = btreedriver::btrieve_indexed_area(file)->header.position_flags;
    text += (position & btreedriver::kEmptyAtOpen) ? " empty" : "";
    std::free(file->work_area);
    return text + " open";
  }
};

TEST_F(BtrieveIndexedDriverTest, ThePrimeKeysOpenResults) {
  struct Case {
    int32_t code;
    uint8_t mode;
    const char* result;
  };
  const Case cases[] = {
      {0x7F03, kOutput, "28 ACC-METHOD"}, {0x7F03, kInput, "27 ACC-METHOD"}, {0x7F04, kInputOutput, "92 NON-FILE  "},
      {0x7F05, kInput, "40 NOT-ASSIGN"},  {0x7F08, kOutput, "28 INV-LRECL "}, {0x7F09, kInput, "101 REC-MODE  "},
      {0x7F10, kInput, "27 NOT-UNIQUE"},  {0x7F11, kOutput, "28 INV-RKP   "}, {0x7F12, kInput, "27 INV-KEYLEN"},
      {0x7F13, kOutput, "27 INV-KEYSTR"}, {0x7F15, kInput, "107 UNSUPPORT "}, {0x7F16, kInput, "27 INV-BLKSZ "},
      {0x7F18, kOutput, "28 INV-COLSEQ"}, {0x7F19, kInput, "108 FILE-LOCK "}, {0x7F20, kInput, "39 *OPEN-MEM*"},
      {0x7F22, kInput, "2 ERFLD=    "},   {0x7F23, kInput, "2 READ-ONLY "},   {0x7F24, kInput, "2 LOCK-FULL "},
      {0x7F26, kInput, "127           "}, {0x7F27, kInput, "134 ABANDONED "}, {0x7F28, kInput, "135           "},
      {0x7F29, kInput, "136           "}, {0x7F30, kOutput, "27 INV-KEYRCS"},
      // Unknown to the driver (0x7F02 too, which the native table knows):
      // the access method's text for the code.
      {0x7F02, kInput, "2 ERFLD=    "},   {0x7F15 + 0x100, kInput, "2 ERFLD=    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Answers given;
    given.open = -1;
    given.prime_result = c.code;
    EXPECT_EQ(open_with(given, c.mode), c.result);
    EXPECT_EQ(answers().closes, 0) << "the prime ACB did not open";
    EXPECT_EQ(answers().frees, 1) << "the FWA given back";
    bool long_detail = c.code == 0x7F28 || c.code == 0x7F29;
    EXPECT_EQ((reports().back().report_flags & FCB_EXTRA_TEXT) != 0, long_detail);
    if (c.code == 0x7F22) {
      EXPECT_EQ(answers().text_codes, std::vector<intptr_t>{0}) << "request 60 with code 0";
    }
  }
  // An unknown code whose text answers 0: the prime ACB counts as open and
  // is closed again.
  Answers unknown;
  unknown.open = -1;
  unknown.prime_result = 0x7F99;
  unknown.text_result = 0;
  open_with(unknown, kInput);
  EXPECT_EQ(answers().closes, 1);
  unknown.prime_result = 0x7F22;
  open_with(unknown, kInput);
  EXPECT_EQ(answers().closes, 0) << "0x7F22 never counts as open";
}

// Request 4 gives no FWA: memory, or the access method's process lock.
TEST_F(BtrieveIndexedDriverTest, NoWorkArea) {
  struct Case {
    int32_t answer;
    bool lock_failed;
    const char* result;
  } cases[] = {
      {-1, false, "39 *NO FWA*  "}, {-1, true, "134 ABANDONED "}, {-2, true, "135           "}, {-3, true, "136           "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Answers given;
    given.allocation = c.answer;
    given.lock_failed = c.lock_failed;
    EXPECT_EQ(open_with(given, kInput), c.result);
    EXPECT_TRUE(answers().open_lists.empty()) << "nothing to open";
  }
}

TEST_F(BtrieveIndexedDriverTest, TheChecksOfWhatWasOpened) {
  struct Case {
    const char* what;
    void (*change)(Answers&);
    uint8_t mode, flags;
    const char* result;
    int closes;
  };
  const Case cases[] = {
      {"all as declared", [](Answers&) {}, kInputOutput, 0, "0            open", 0},
      {"no records", [](Answers& a) { a.records = 0; }, kInput, 0, "0            empty open", 0},
      {"output asks for no count", [](Answers& a) { a.records = 0; }, kOutput, 0, "0            open", 0},
      {"key attributes", [](Answers& a) { a.key_type = 5; }, kInput, 0, "84 KEY-ATTR  ", 1},
      {"no key information", [](Answers& a) { a.key_type = -1; }, kOutput, 0, "80 KEY-ATTR  ", 1},
      {"variable records", [](Answers& a) { a.variable = 1; }, kInput, 0, "101 REC-MODE  ", 1},
      {"fixed records", [](Answers&) {}, kInput, kVariable, "101 REC-MODE  ", 1},
      {"record length", [](Answers& a) { a.record_size = 12; }, kInput, 0, "27 INV-LRECL ", 1},
      {"record length, output", [](Answers& a) { a.record_size = 12; }, kOutput, 0, "28 INV-LRECL ", 1},
      {"variable: no length check", [](Answers& a) { a.variable = 1, a.record_size = 4; }, kInput, kVariable,
       "0            open", 0},
      {"not keyed", [](Answers& a) { a.kind = false; }, kOutput, 0, "28 NOT-KSDS  ", 1},
      {"key position", [](Answers& a) { a.key_position = 2; }, kInput, 0, "27 INV-RKP   ", 1},
      {"key length", [](Answers& a) { a.key_length = 6; }, kInput, 0, "27 INV-KEYLEN", 1},
      {"duplicates in the file", [](Answers& a) { a.unique = false; }, kInputOutput, 0, "27 NOT-UNIQUE", 1},
      {"created by this open", [](Answers& a) { a.created = true; }, kInputOutput, kOptional, "7 *FILE-CRE* open", 0},
      {"created, extend", [](Answers& a) { a.created = true; }, kExtend, kOptional, "7 *FILE-CRE* open", 0},
      {"not OPTIONAL: not asked", [](Answers& a) { a.created = true; }, kInputOutput, 0, "0            open", 0},
      {"absent, optional input", [](Answers& a) { a.open = -1, a.prime_result = 0x7F04; }, kInput, kOptional,
       "7 *UNCIN OP* open", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answers given;
    c.change(given);
    EXPECT_EQ(open_with(given, c.mode, false, c.flags), c.result);
    EXPECT_EQ(answers().closes, c.closes) << "the prime key closed again";
  }
  EXPECT_EQ(reports().back().result, 7) << "reported once the file is open";
}

// The alternate keys' results and checks are those every indexed driver
// over a loaded access method shares: one row of each outcome.
TEST_F(BtrieveIndexedDriverTest, TheAlternateKeysResultsAndChecks) {
  struct Case {
    const char* what;
    int32_t result;
    intptr_t position, type;
    const char* outcome;
    int closes;
  };
  const Case cases[] = {
      {"all as declared", 0, 4, 0, "0            open", 0},
      {"key structure: the prime key closed", 0x7F13, 4, 0, "27 INV-KEYSTR", 1},
      {"not assigned: both closed", 0x7F05, 4, 0, "40 NOT-ASSIGN", 2},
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

// The second of three files is open already: it keeps its open and its
// mode; the other two open with one request 44 listing both.
TEST_F(BtrieveIndexedDriverTest, AListOfThreeWithTheSecondOpen) {
  IndexedProgram program(&area_, {spec(), spec(), spec()});
  ASSERT_EQ(open(program, 1, kInput), 0);
  answers() = Answers{};
  for (size_t n : {0, 1, 2}) {
    program.block(n)->request_flags = 0;
    program.block(n)->open_mode = kOutput;
    program.block(n)->record_length = 10;
    program.block(n)->statement_code = FILE_OPEN;
  }
  request(DRIVER_OPEN, {program.block(0), program.block(1), program.block(2)});
  EXPECT_EQ(result_of(program.block(1)), "29 DUPL-OPEN ");
  EXPECT_EQ(program.block(1)->open_mode, kInput);
  EXPECT_EQ(program.block(1)->requested_mode, kOutput);
  EXPECT_EQ(answers().open_lists, std::vector<uint32_t>{2});
  EXPECT_EQ(answers().allocations, 2);
  for (size_t n : {0, 2}) EXPECT_EQ(result_of(program.block(n)), "0           ");
  for (size_t n : {0, 1, 2}) EXPECT_NE(program.block(n)->state_flags & FCB_OPEN, 0);
  // CLOSE of all three: one close list with each prime ACB.
  request(DRIVER_CLOSE, {program.block(0), program.block(1), program.block(2)});
  EXPECT_EQ(answers().close_lists, std::vector<uint32_t>{3});
  EXPECT_EQ(answers().frees, 3);
}

TEST_F(BtrieveIndexedDriverTest, AFailedCloseLeavesTheFileBlocked) {
  IndexedProgram program(&area_, {spec(0, true)});
  ASSERT_EQ(open(program, 0, kInputOutput), 0);
  FileControlBlock* file = program.block();
  answers().close = -1;
  answers().close_result = 0x7F45;
  file->statement_code = FILE_CLOSE;
  EXPECT_EQ(request(DRIVER_CLOSE, {file}), -1);
  EXPECT_EQ(answers().close_lists, std::vector<uint32_t>{2}) << "the prime and the alternate ACB";
  EXPECT_EQ(result_of(file), "2 ERFLD=    ");
  ASSERT_NE(file->work_area, nullptr) << "kept";
  EXPECT_EQ(answers().frees, 0);
  open(program, 0, kInput);
  EXPECT_EQ(result_of(file), "51 BLKED-FILE");
  file->statement_code = FILE_READ;
  file->slots[1](&area_, file);
  EXPECT_EQ(result_of(file), "52 BLKED-FILE");
  request(DRIVER_UNLOCK, {file});
  EXPECT_EQ(result_of(file), "105 BLKED-FILE");
  std::free(file->work_area);
}

// A failure after the prime key opened whose close fails: the FWA stays,
// blocked, and the failed close is what is reported.
TEST_F(BtrieveIndexedDriverTest, AFailedUndoOfOpenLeavesTheFileBlocked) {
  Answers given;
  given.record_size = 12;
  given.close = -1;
  given.close_result = 0x7F45;
  answers() = given;
  IndexedProgram program(&area_, {spec()});
  open(program, 0, kInput);
  FileControlBlock* file = program.block();
  EXPECT_EQ(result_of(file), "2 ERFLD=    ");
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].detail, "INV-LRECL ");
  ASSERT_NE(file->work_area, nullptr);
  EXPECT_NE(btreedriver::btrieve_indexed_area(file)->header.state_flags & FWA_BUSY, 0);
  open(program, 0, kInput);
  EXPECT_EQ(result_of(file), "51 BLKED-FILE");
  std::free(file->work_area);
}

TEST_F(BtrieveIndexedDriverTest, UnlockReleasesTheLocksOfTheOpenFiles) {
  IndexedProgram program(&area_, {spec(), spec(kOptional), spec()});
  ASSERT_EQ(open(program, 0, kInputOutput), 0);
  answers().open = -1;
  answers().prime_result = 0x7F04;
  open(program, 1, kInput);  // absent, open with nothing behind it
  ASSERT_EQ(result_of(program.block(1)), "7 *UNCIN OP*");
  answers() = Answers{};
  reports().clear();
  request(DRIVER_UNLOCK, {program.block(0), program.block(1), program.block(2)});
  EXPECT_EQ(answers().unlock_lists, std::vector<uint32_t>{1});
  EXPECT_EQ(result_of(program.block(1)), "92 NON-FILE  ");
  EXPECT_EQ(result_of(program.block(2)), "106 NOT-OPENED");
  EXPECT_EQ(reports().size(), 2u) << "the two that failed";
  for (size_t n : {0, 1}) std::free(program.block(n)->work_area);
}

using BtrieveIndexedDriverDeathTest = BtrieveIndexedDriverTest;

TEST_F(BtrieveIndexedDriverDeathTest, RequestsNoCallerMakesEndTheRunUnit) {
  IndexedProgram program(&area_, {spec()});
  for (int32_t code : {DRIVER_CLOSE_UNIT, DRIVER_NOT_USED}) {
    EXPECT_EXIT(request(code, {program.block()}), testing::ExitedWithCode(255), "550");
  }
}

// A close no statement asked for (request 5) that fails ends the run unit
// with message 302.
TEST_F(BtrieveIndexedDriverDeathTest, AFailedCloseOfTheOpenFilesEndsTheRunUnit) {
  IndexedProgram program(&area_, {spec()});
  ASSERT_EQ(open(program, 0, kInput), 0);
  answers().close = -1;
  answers().close_result = 0x7F45;
  pcb_->vector.QTR5IOER = real_report_;
  EXPECT_EXIT(request(DRIVER_CLOSE_OPEN_FILES, {program.block()}), testing::ExitedWithCode(255), "302");
  std::free(program.block()->work_area);
}

}  // namespace
}  // namespace btrieve_testing
