// What the dispatcher's answers become: every row of the error-code and
// status mappings, the runs that end with messages 340, 360, 363 and 364,
// the hex rule of system codes, and a mutation run over the answers, which
// are outside input.
#include <random>

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_driver.h"
#include "print/files/spooldriver/tests/spool_test_fixture.h"

namespace {

using namespace spool_testing;
using recdrivers_testing::reports;

constexpr uint8_t kStopFail = FCB_STEP_STOP | FCB_STEP_FAILED;
constexpr uint8_t kStopFailRelease = kStopFail | FCB_STEP_RELEASE_FWA;

class OutcomeMappingTest : public SpoolTest {
 protected:
  // An open presentation file whose work area the mappings are called on.
  SpoolFile& opened() {
    file_ = std::make_unique<SpoolFile>(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "MAPFILE", 2);
    EXPECT_EQ(open({file_.get()}), 0);
    return *file_;
  }
  std::unique_ptr<SpoolFile> file_;
};

TEST_F(OutcomeMappingTest, ErrorCodesBecomeFileStatusResults) {
  struct Row {
    uint8_t code;
    uint32_t system_error;
    int16_t result;
    const char* detail;
    const char* extra;
    uint8_t flags;
  } rows[] = {
      {14, 0, 103, "LOAD      ", "", kStopFailRelease},
      {14, 126, 103, "LOAD      ", "LOAD=0x7E", kStopFailRelease},
      {15, 0, 157, "INV-ASSIGN", "", kStopFail},
      {17, 0, 39, "*NO PARM* ", "", kStopFailRelease},
      {20, 0, 107, "UNSUPPORT ", "", kStopFailRelease},
      {25, 0, 134, "ABANDONED ", "", kStopFail},
      {26, 0, 135, "          ", "THREAD-TIMEOUT", kStopFail},
      {27, 0, 136, "          ", "THREAD=0x0", kStopFail},
      {28, 0xFFFFFFFF, 136, "          ", "THREAD=0xFFFFFFFF", kStopFail},
      {29, 0, 123, "FONT-TABLE", "", kStopFailRelease},
      {30, 0x57, 128, "          ", "CNVER=0x57", 0},
      {201, 0, 145, "SESS-END  ", "", kStopFailRelease},
      {202, 0, 150, "FORMAT    ", "FORMAT", 0},
      {203, 0, 149, "ACC-VQM   ", "", 0},
      {204, 0, 144, "ENV-ERR   ", "", kStopFailRelease},
      {205, 0, 146, "TIMEOUT   ", "", kStopFailRelease},
      {206, 0, 151, "GROUP     ", "GROUP", 0},
      {207, 0, 152, "*SESSCONT*", "SESSION CONTROL", 0},
      {208, 0, 99, "OVER-RECLN", "", 0},
  };
  for (const Row& row : rows) {
    reports().clear();
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    script({.result = -2, .error_code = row.code, .detail = "0042", .system_error = row.system_error});
    ASSERT_EQ(open({&file}), 0);
    ASSERT_EQ(reports().size(), 1u) << int(row.code);
    EXPECT_EQ(reports()[0].result, row.result) << int(row.code);
    EXPECT_EQ(reports()[0].detail, row.detail) << int(row.code);
    EXPECT_EQ(reports()[0].extra, row.extra) << int(row.code);
    EXPECT_EQ(reports()[0].request_flags, row.flags) << int(row.code);
    EXPECT_EQ(reports()[0].error_byte & FCB_RESULT_PENDING, FCB_RESULT_PENDING);
    EXPECT_EQ(file.detail_code(), "0042") << "the detail code reaches the program";
    EXPECT_EQ(file.block()->work_area, nullptr) << int(row.code);
  }
}

TEST_F(OutcomeMappingTest, SessionCodesOfRecordOperationsAndCodeZero) {
  SpoolFile& file = opened();
  spooldriver::SpoolFileArea* work = file.work();
  FileControlBlock* b = file.block();
  char extra[32];
  struct Row {
    uint8_t code;
    uint8_t statement;
    int16_t result;
    uint8_t flags;
  } rows[] = {
      {201, FILE_WRITE, 147, 0}, {201, FILE_CLOSE, 145, kStopFailRelease}, {205, FILE_READ, 148, 0},
      {200, FILE_WRITE, 116, 0}, {0, FILE_WRITE, 0, 0},
  };
  for (const Row& row : rows) {
    printfiles::clear_status(b);
    b->statement_code = row.statement;
    work->psca.error_code = row.code;
    spooldriver::map_error_code(&area_, work, b, extra);
    EXPECT_EQ(b->result_code, row.result) << int(row.code);
    EXPECT_EQ(b->request_flags, row.flags) << int(row.code);
  }
}

TEST_F(OutcomeMappingTest, StatusesBecomeFileStatusResults) {
  struct Row {
    const char* status;
    const char* operation;
    uint8_t destination_mode;
    int16_t result;
  } rows[] = {
      {"01", "WRIT", 0, 69},   {"04", "READ", 0, 69},   {"0A", "WRIT", 0, 90},   {"0B", "WRIT", 0, 118},
      {"10", "READ", 0, 10},   {"30", "OPEN", 0, 1},    {"40", "CLOS", 0, 1},    {"30", "WRIT", 0, 3},
      {"40", "READ", 0, 3},    {"90", "OPEN", 0, 2},    {"91", "CLOS", 0, 2},    {"92", "WRIT", 0, 4},
      {"93", "READ", 0, 4},    {"96", "WRIT", 0, 70},   {"97", "WRIT", 0, 71},   {"98", "WRIT", 0, 72},
      {"99", "WRIT", 0, 119},  {"9A", "WRIT", 0, 73},   {"9B", "WRIT", 0, 74},   {"9C", "WRIT", 0, 75},
      {"9C", "WRIT", PSCA_DESTINATION_TAKES_ITEMS, 76}, {"9D", "WRIT", 0, 76},
      {"9D", "WRIT", PSCA_DESTINATION_TAKES_ITEMS, 75}, {"9E", "WRIT", 0, 129}, {"9F", "WRIT", 0, 77},
      {"9G", "WRIT", 0, 87},   {"9H", "WRIT", 0, 88},
  };
  SpoolFile& file = opened();
  spooldriver::SpoolFileArea* work = file.work();
  FileControlBlock* b = file.block();
  for (const Row& row : rows) {
    printfiles::clear_status(b);
    work->header.state_flags = 0;
    std::memcpy(work->psca.operation, row.operation, 4);
    std::memcpy(work->status.status, row.status, 2);
    work->extension.destination_mode = row.destination_mode;
    spooldriver::map_status(pcb_, b, work);
    EXPECT_EQ(b->result_code, row.result) << row.status << " " << row.operation;
    EXPECT_EQ(b->error_byte & FCB_RESULT_PENDING, FCB_RESULT_PENDING);
    EXPECT_EQ(work->header.state_flags, std::string(row.status) == "10" ? FWA_AT_END : 0) << row.status;
  }

  // A print file's "9C" is 75 whatever the destination takes.
  SpoolFile print(FILE_ORGANIZATION_PRESENTATION_2, ASSIGN_LITERAL, "P", 3);
  ASSERT_EQ(open({&print}), 0);
  print.work()->extension.destination_mode = PSCA_DESTINATION_TAKES_ITEMS;
  std::memcpy(print.work()->status.status, "9C", 2);
  spooldriver::map_status(pcb_, print.block(), print.work());
  EXPECT_EQ(print.block()->result_code, 75);
}

TEST_F(OutcomeMappingTest, StatusAnswersOfOpenCarryTheDetailCode) {
  SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
  script({.result = -1, .detail = "A1B2", .status = "91"});
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 2);
  EXPECT_EQ(reports()[0].detail, "ERRCD=A1B2");
  EXPECT_EQ(file.detail_code(), "A1B2");
  EXPECT_EQ(file.block()->work_area, nullptr);

  // A failure whose detail code begins with "00" is reported too, never
  // passed over with the file closed.
  reports().clear();
  script({.result = 1, .detail = "0012", .status = "30"});
  ASSERT_EQ(open({&file}), 0);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].result, 1);
  EXPECT_EQ(reports()[0].detail, "ERRCD=0012");
  EXPECT_FALSE(file.block()->state_flags & FCB_OPEN);
}

// Through the core's I/O-error service: what the program's FILE STATUS
// item reads after a failed OPEN.
TEST_F(OutcomeMappingTest, ResultsReachTheFileStatusItem) {
  pcb_->vector.QTR5IOER = QTR5IOER;
  struct Row {
    Answer answer;
    const char* status;
  } rows[] = {
      {{.result = -1, .detail = "1234", .status = "9C"}, "9C"},
      {{.result = -1, .detail = "1234", .status = "30"}, "30"},
      {{.result = -1, .detail = "1234", .status = "9E"}, "9E"},
      {{.result = -2, .error_code = 15}, "91"},
      {{.result = -2, .error_code = 205}, "98"},
  };
  for (const Row& row : rows) {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "X", 1);
    script(row.answer);
    ASSERT_EQ(open({&file}), 0);
    EXPECT_EQ(std::string(file.storage.status, 2), row.status) << row.answer.status << int(row.answer.error_code);
  }
}

// The answers that end the run, each in a child process: the message's
// number and inserts, then exit code 255.
TEST_F(OutcomeMappingTest, AnswersThatEndTheRun) {
  struct Row {
    int32_t result;
    uint8_t code;
    const char* status;
    const char* message;
  } rows[] = {
      {-2, 21, "  ", "0363.*NAMEFILE"},
      {-2, 22, "  ", "0364.*U.*NAMEFILE.*PROCESSING MODE"},
      {-2, 23, "  ", "0364.*U.*NAMEFILE.*PROCESSING TIME"},
      {-2, 24, "  ", "0364.*U.*NAMEFILE.*MESSAGE CLASS"},
      {-2, 36, "  ", "0340.*NAMEFILE.*LEN "},
      {-2, 45, "  ", "0340.*NAMEFILE.*R-NO"},
      {-2, 61, "  ", "0340.*NAMEFILE.*\\?\\?\\?\\?"},
      {-2, 120, "  ", "0340.*NAMEFILE.*OFST"},
      {-2, 125, "  ", "0340.*NAMEFILE.*\\?\\?\\?\\?"},
      {-2, 5, "  ", "0360.*05"},
      {-2, 35, "  ", "0360.*35"},
      {-2, 150, "  ", "0360.*150"},
      {-2, 0, "  ", "0360.*00"},
      {-1, 0, "ZZ", "0360.*0903"},
      {-1, 0, "9I", "0360.*0903"},
  };
  for (const Row& row : rows) {
    SpoolFile file(FILE_ORGANIZATION_PRESENTATION, ASSIGN_LITERAL, "NAMEFILE-LONGER", 1);
    script({.result = row.result, .error_code = row.code, .detail = "1234", .status = row.status});
    EXPECT_EXIT(open({&file}), testing::ExitedWithCode(255), row.message) << int(row.code);
    recording_dispatch_reset();
  }
}

TEST_F(OutcomeMappingTest, HexRuleOfSystemCodes) {
  struct Row {
    uint32_t value;
    const char* text;
  } rows[] = {{1460, "0x5B4"}, {0, "0x0"}, {0xFFFFFFFF, "0xFFFFFFFF"}, {0x10, "0x10"}, {0xABCDEF01, "0xABCDEF01"}};
  for (const Row& row : rows) {
    char out[11];
    size_t length = spooldriver::format_hex(row.value, out);
    EXPECT_EQ(std::string(out, length), row.text);
  }
}

// Random answers of the dispatcher: each OPEN either opens the file, is
// reported, or ends the run with a message; nothing else, and nothing the
// sanitizers see.
TEST_F(OutcomeMappingTest, MutatedAnswersNeverCrashOrPassUnreported) {
  std::mt19937 random(4601);
  const int32_t results[] = {0, -2, -1, 1, 2, -3, INT32_MAX, INT32_MIN};
  const char alphabet[] = "0123456789ABCGHZ \xF0\x80\x00~";
  for (int round = 0; round < 64; ++round) {
    Answer answer;
    answer.result = results[random() % std::size(results)];
    answer.error_code = static_cast<uint8_t>(random());
    answer.detail.clear();
    for (int i = 0; i < 4; ++i) answer.detail += alphabet[random() % (sizeof alphabet - 1)];
    answer.status.clear();
    for (int i = 0; i < 2; ++i) answer.status += alphabet[random() % (sizeof alphabet - 1)];
    answer.system_error = static_cast<uint32_t>(random());
    answer.font_flags = static_cast<uint8_t>(random());
    answer.destination_mode = static_cast<uint8_t>(random());
    int code = exit_code_in_child(pcb_, [&] {
      reports().clear();
      SpoolFile file(round % 2 ? FILE_ORGANIZATION_PRESENTATION : FILE_ORGANIZATION_PRESENTATION_2,
                     ASSIGN_LITERAL, "MUTANT", 3);
      recording_dispatch_script(answer);
      open({&file});
      bool open = (file.block()->state_flags & FCB_OPEN) != 0;
      bool reported = reports().size() == 1 && reports()[0].result != 0;
      if (open) {
        recording_dispatch_script(answer);
        close({&file});
      }
      return open == (answer.result == 0) && (open || reported) ? 0 : 3;
    });
    EXPECT_TRUE(code == 0 || code == 255) << "round " << round << " result " << answer.result << " code "
                                          << int(answer.error_code) << " exit " << code;
  }
}

}  // namespace
