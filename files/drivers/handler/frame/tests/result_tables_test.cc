// The handler families' OPEN and CLOSE result tables, row by row: every
// error code an ACB can show after a failed group OPEN or CLOSE, through an
// access method that answers the code the row names.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/drivers/handler/frame/handler_frame.h"
#include "files/drivers/results/tests/result_test_file.h"

namespace handler_result_tables {
namespace {

using recdrivers::kErrorFound;
using recdrivers::kOwnWorkArea;
using recdrivers::kRequestFailed;

// The access method of the tables: request 32 shows the row's code in the
// ACB the test names; request 60 writes its text and answers 99.
int32_t g_table_code = 0;
// The one ACB that shows g_table_code; the access method answers 0 for any other, so a test
// chooses which member of a group fails. It points into a test's local TableFile and has to be set
// again for each new file.
ACB* g_table_acb = nullptr;
// Holds -1 until a text request arrives. The arguments expected are 0 or a positive feedback, so a
// request that was never made cannot pass for one.
intptr_t g_text_argument = -1;
// The third argument is an ACB, an RPL or a plain character buffer depending on the request, so
// the cast pointer may be used only under a request that passes an ACB.
int32_t table_access_method(void*, intptr_t request, intptr_t a3, intptr_t a4, intptr_t, intptr_t) {
  auto* acb = reinterpret_cast<ACB*>(a3);
  if (request == AM_QUERY_ACB) acb->answer = acb == g_table_acb ? g_table_code : 0;
  // Two characters without a terminator, whatever the code asked about. The feedback table expects
  // them padded to the ten of a detail.
  if (request == AM_CODE_TEXT) std::memcpy(reinterpret_cast<char*>(a3), "12", 2);
  if (request == AM_RPL_ERROR_TEXT) {
    g_text_argument = a4;
    std::memcpy(reinterpret_cast<RPL*>(a3)->detail_text, "FDBK=TEXT ", 10);
    // 98 here and 99 for the ACB's text differ, so a row's result also tells which of the two
    // requests supplied its text.
    return 98;
  }
  if (request != AM_ACB_ERROR_TEXT) return 0;
  g_text_argument = a4;
  std::memcpy(acb->detail_text, "ERFLD=TEXT", 10);
  return 99;
}

// The report the frame makes: the result it shows, the extended-detail
// flag with it.
std::vector<std::string> g_table_reports;
// Takes its snapshot during the call, because the extended-detail flag is expected to be gone once
// the mapping returns.
int32_t table_report(PROGRAM_CONTROL_AREA*, int32_t code, void* block) {
  auto* file = static_cast<FileControlBlock*>(block);
  g_table_reports.push_back(std::to_string(code) + " " + std::to_string(file->result_code) + " " +
                            std::string(file->detail_text, 10) +
                            ((file->report_flags & FCB_EXTRA_TEXT) ? " extra" : ""));
  // The mapping is expected to answer -1, so this 3 must not come through as its result.
  return 3;
}

using TableFile = recdrivers_testing::ResultTestFile;

constexpr uint8_t kInput = 1, kOutput = 3, kOptional = 0x80;
constexpr recdrivers::LayerCaller kTableLayer{nullptr, table_access_method};

// Each row opens a fresh file with one failing ACB and checks result, detail, request flags and
// extended-detail flag together.
TEST(HandlerResultTables, OpenResultByErrorCode) {
  const char* blank = "          ";
  struct Row {
    int32_t code;
    uint8_t mode, record_flags;
    // May depend on the open mode: 0x7F03 gives 27 for INPUT and 28 for OUTPUT, yet 0x7F25 under
    // OUTPUT gives 27.
    int16_t result;
    const char* detail;
  } rows[] = {
      {0x7F03, kInput, 0, 27, "ACC-METHOD"},   {0x7F03, kOutput, 0, 28, "ACC-METHOD"},
      {0x7F04, kInput, 0, 92, "NON-FILE  "},   {0x7F04, kOutput, kOptional, 92, "NON-FILE  "},
      {0x7F05, kInput, 0, 40, "NOT-ASSIGN"},   {0x7F08, kOutput, 0, 28, "INV-LRECL "},
      {0x7F09, kInput, 0, 101, "REC-MODE  "},  {0x7F15, kInput, 0, 107, "UNSUPPORT "},
      {0x7F16, kInput, 0, 27, "INV-BLKSZ "},   {0x7F17, kInput, 0, 27, "INV-CODEST"},
      {0x7F18, kOutput, 0, 28, "INV-COLSEQ"},  {0x7F19, kInput, 0, 108, "FILE-LOCK "},
      {0x7F20, kInput, 0, 39, "*OPEN-MEM*"},   {0x7F23, kInput, 0, 2, "READ-ONLY "},
      {0x7F24, kInput, 0, 2, "LOCK-FULL "},    {0x7F25, kOutput, 0, 27, "INV-DELMTR"},
      {0x7F26, kInput, 0, 127, blank},         {0x7F27, kInput, 0, 134, "ABANDONED "},
      {0x7F28, kInput, 0, 135, blank},         {0x7F29, kInput, 0, 136, blank},
      // The access method's text: 0x7F22, codes of other families, any
      // other value.
      {0x7F22, kInput, 0, 99, "ERFLD=TEXT"},   {0x7F10, kInput, 0, 99, "ERFLD=TEXT"},
      {0x3339, kInput, 0, 99, "ERFLD=TEXT"},
  };
  for (const Row& row : rows) {
    TableFile file(row.mode, row.record_flags);
    g_table_acb = &file.acbs[0];
    g_table_code = row.code;
    g_text_argument = -1;
    // Starts true so that the check below proves the mapping cleared it.
    bool absent = true;
    EXPECT_TRUE(handlerdrivers::map_handler_open(kTableLayer, &file.block, &file.acbs[0], &absent)) << row.code;
    EXPECT_FALSE(absent);
    EXPECT_EQ(file.block.result_code, row.result) << std::hex << row.code;
    EXPECT_EQ(file.detail(), row.detail) << std::hex << row.code;
    // All three bits must be set after a failed OPEN; the mask lets other bits of the byte pass.
    uint8_t failure = kErrorFound | kRequestFailed | kOwnWorkArea;
    EXPECT_EQ(file.block.request_flags & failure, failure) << std::hex << row.code;
    // Checked in both directions: 0x7F26 has a blank detail as well but must leave the flag clear.
    EXPECT_EQ((file.block.report_flags & FCB_EXTRA_TEXT) != 0, row.code == 0x7F28 || row.code == 0x7F29);
    // The sequential family's request 60 gets the ACB and 0.
    if (row.result == 99) {
      EXPECT_EQ(g_text_argument, 0);
    }
  }
  // An absent OPTIONAL file opened INPUT is open, not failed.
  TableFile optional(kInput, kOptional);
  g_table_acb = &optional.acbs[0];
  g_table_code = 0x7F04;
  // Starts false here, the opposite of the rows above, so that true can come only from the call.
  bool absent = false;
  // True means that a result was set, not that the OPEN failed: result 7 comes without
  // kRequestFailed.
  EXPECT_TRUE(handlerdrivers::map_handler_open(kTableLayer, &optional.block, &optional.acbs[0], &absent));
  EXPECT_TRUE(absent);
  EXPECT_EQ(optional.block.result_code, 7);
  EXPECT_EQ(optional.detail(), "*UNCIN OP*");
  EXPECT_EQ(optional.block.request_flags & kRequestFailed, 0);
  // A code of 0 leaves the file alone.
  TableFile good(kInput, 0);
  // g_table_acb may keep its old value, since with code 0 every ACB is answered 0.
  g_table_code = 0;
  EXPECT_FALSE(handlerdrivers::map_handler_open(kTableLayer, &good.block, &good.acbs[0], &absent));
  EXPECT_EQ(good.block.request_flags, 0);
}

TEST(HandlerResultTables, CloseResultByErrorCodeOfTheFirstFailingAcb) {
  struct Row {
    int32_t code;
    int16_t result;
    const char* detail;
    bool extra;
  } rows[] = {
      {0x7F21, 21, "*NO SPACE*", false}, {0x7F27, 134, "ABANDONED ", false}, {0x7F28, 135, "          ", true},
      {0x7F29, 136, "          ", true}, {0x7F22, 99, "ERFLD=TEXT", false},  {0x3330, 99, "ERFLD=TEXT", false},
  };
  for (const Row& row : rows) {
    TableFile file(kInput, 0);
    // Set beforehand so that the exact comparison below shows CLOSE taking this bit away, where a
    // failed OPEN sets it.
    file.block.request_flags = kOwnWorkArea;
    // The second member's ACB failed; the first closed.
    g_table_acb = &file.acbs[1];
    g_table_code = row.code;
    // The first path answers 0, so the mapping has to go on past a good member to find the code.
    ACB* paths[] = {&file.acbs[0], &file.acbs[1]};
    handlerdrivers::map_handler_close(kTableLayer, &file.block, paths, 2);
    EXPECT_EQ(file.block.result_code, row.result) << std::hex << row.code;
    EXPECT_EQ(file.detail(), row.detail) << std::hex << row.code;
    EXPECT_EQ(file.block.request_flags, kErrorFound | kRequestFailed) << "the FWA stays, blocked";
    EXPECT_EQ((file.block.report_flags & FCB_EXTRA_TEXT) != 0, row.extra);
  }
  TableFile closed(kInput, 0);
  g_table_code = 0;
  ACB* paths[] = {&closed.acbs[0]};
  handlerdrivers::map_handler_close(kTableLayer, &closed.block, paths, 1);
  EXPECT_EQ(closed.block.request_flags, 0);
  EXPECT_EQ(closed.block.result_code, 0);
}

// Runs each feedback through the sequential table and compares the report it makes, the work
// area's state and what remains in the file block afterwards.
TEST(HandlerResultTables, RecordOperationResultByFeedback) {
  auto pcb = std::make_unique<PCB>();
  // The failing operation reports through this slot of the routine vector, which is how the test
  // sees the report.
  pcb->vector.QTR5IOER = table_report;
  PROGRAM_CONTROL_AREA area{};
  area.pcb = pcb.get();
  // Built by hand instead of by handler_frame, so that the text requests reach table_access_method
  // and not QTR5VISF.
  recdrivers::Frame frame{&area, pcb.get(), nullptr, kTableLayer, 0};
  const char* blank = "          ";
  struct Row {
    // A negative value takes the call block path: -0x12 gives result 3, and its text "12" is the
    // fixed answer of the access method, not digits taken from the feedback.
    int32_t feedback;
    int16_t result;
    const char* detail;
    // The exact state_flags expected in the work area: end of file and no space each leave their
    // own bit, the other rows none.
    uint8_t state;
    bool extra;
  } rows[] = {
      {-0x12, 3, "12        ", 0, false},
      {0x7F01, 10, "*AT END*  ", FWA_AT_END, false},
      {0x7F05, 65, "EXCL-ERROR", 0, false},
      {0x7F06, 21, "*NO SPACE*", FWA_NO_SPACE, false},
      {0x7F08, 53, "INV-LEN   ", 0, false},
      {0x7F11, 35, "POS-ERROR ", 0, false},
      {0x7F14, 111, "REC-LOCK  ", 0, false},
      {0x7F15, 98, "FDBK=TEXT ", 0, false},
      {0x7F16, 113, "READ-ONLY ", 0, false},
      {0x7F17, 3, "PHYSIC-ERR", 0, false},
      {0x7F18, 83, "*MAX-RECL*", 0, false},
      {0x7F19, 137, "ABANDONED ", 0, false},
      {0x7F20, 138, blank, 0, true},
      {0x7F21, 139, blank, 0, true},
      {0x7FFE, 33, "ALTD-LEN  ", 0, false},
      {0x3330, 98, "FDBK=TEXT ", 0, false},
  };
  for (const Row& row : rows) {
    TableFile file(kInput, 0);
    FileWorkArea work{};
    file.block.work_area = &work;
    // The access method writes its text into this RPL while the report reads the file's
    // detail_text, so "FDBK=TEXT " in a report shows that the text was carried over.
    RPL rpl{};
    g_table_reports.clear();
    g_text_argument = -1;
    EXPECT_EQ(handlerdrivers::map_sequential_operation(frame, &file.block, &rpl, row.feedback), -1);
    // For 0x7F01 this is "256 10 *AT END*  ", and for 0x7F20 it is "256 138 ", ten blanks and "
    // extra".
    std::string shown = "256 " + std::to_string(row.result) + " " + row.detail + (row.extra ? " extra" : "");
    // Comparing the whole vector also proves that exactly one report was made.
    EXPECT_EQ(g_table_reports, std::vector<std::string>{shown}) << std::hex << row.feedback;
    EXPECT_EQ(work.state_flags, row.state) << std::hex << row.feedback;
    EXPECT_TRUE(file.block.error_byte & FCB_RESULT_PENDING);
    EXPECT_EQ(file.block.report_flags & FCB_EXTRA_TEXT, 0) << "cleared after the report";
    // Request 64 gets the feedback, except for 0x7F15.
    if (row.result == 98) {
      // 0x3330 is passed on as it is, while 0x7F15 arrives as 0, which still differs from the
      // initial -1.
      EXPECT_EQ(g_text_argument, row.feedback == 0x7F15 ? 0 : row.feedback);
    }
  }
}

}  // namespace
}  // namespace handler_result_tables
