// OPEN and CLOSE of text print files as compiled programs run them through
// the hub: every check's result and detail, the print information of the
// assignment, the closes of requests 3, 5 and 7, the forwarding of files of
// another file system, and record operations in the wrong state.
#include <vector>

#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/results/tests/open_results_listing.h"
#include "print/files/text/tests/text_test_fixture.h"

namespace {

using namespace text_testing;

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3, kExtend = 4;

// The access-method layer with its list requests recorded.
std::vector<int32_t>& layer_requests() {
  // The list outlives the single test, so SetUp has to empty it before a test compares it.
  static std::vector<int32_t> requests;
  return requests;
}
VectorRoutine real_layer = nullptr;
// Notes the four requests that open, close or unlock and hands every request on with its arguments
// unchanged, so the files on disk are real. Other requests go through unrecorded, which keeps the
// expected lists down to the open and close traffic.
intptr_t recording_layer(intptr_t a1, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                         intptr_t a7, intptr_t a8) {
  if (request == AM_OPEN || request == AM_CLOSE || request == AM_CLOSE_UNIT || request == AM_UNLOCK) {
    layer_requests().push_back(static_cast<int32_t>(request));
  }
  return real_layer(a1, request, a3, a4, a5, a6, a7, a8);
}

class TextOpenCloseTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    layer_requests().clear();
    // The layer's routine has to be saved before the vector entry is replaced. In the other order
    // recording_layer would find itself in real_layer and call itself without end.
    real_layer = pcb_->vector.QTR5VIOS;
    pcb_->vector.QTR5VIOS = recording_layer;
  }
  std::string path(const char* name) { return folder_.file(name); }
};

TEST_F(TextOpenCloseTest, OpenChecksAndTheirDetails) {
  TextFile report(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("a.txt"), 10);
  set_up(report);
  ASSERT_EQ(open(report, kOutput), 0) << last_report();
  EXPECT_EQ(report.fwa()->header.last_operation, 'O');
  EXPECT_EQ(std::string(report.fwa()->header.eye_catcher, 4), "PTXT");
  // A second OPEN: the file stays open with its first mode.
  EXPECT_EQ(open(report, kExtend), -1);
  EXPECT_EQ(last_report(), "29 DUPL-OPEN ");
  EXPECT_EQ(report.block()->open_mode, kOutput);
  // The refused mode 4 is stored here all the same, while open_mode keeps 3. Code that needs the
  // mode the file is really open in must read open_mode.
  EXPECT_EQ(report.block()->requested_mode, kExtend);
  EXPECT_TRUE(report.block()->state_flags & FCB_OPEN);
  // CLOSE WITH LOCK, then OPEN.
  ASSERT_EQ(close(report, 0x08), 0) << last_report();
  EXPECT_EQ(open(report, kOutput), -1);
  EXPECT_EQ(last_report(), "26 LOCKED    ");

  // The two organizations refuse different modes with the same result 2: FILE_ORGANIZATION_PRINT
  // does not take input, whereas FILE_ORGANIZATION_PRINT_2 does (AbsentOptionalFileOpenedInput)
  // but refuses input-output. The refusal leaves no FWA behind.
  TextFile input(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("b.txt"), 10);
  set_up(input);
  EXPECT_EQ(open(input, kInput), -1);
  EXPECT_EQ(last_report(), "2 OPEN-MODE ");
  EXPECT_EQ(input.block()->work_area, nullptr);
  TextFile both_ways(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path("c.txt"), 10);
  set_up(both_ways);
  EXPECT_EQ(open(both_ways, kInputOutput), -1);
  EXPECT_EQ(last_report(), "2 OPEN-MODE ");
}

TEST_F(TextOpenCloseTest, CloseOfAFileNotOpen) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("a.txt"), 10);
  set_up(file);
  ASSERT_EQ(open(file, kOutput), 0);
  ASSERT_EQ(close(file), 0);
  status_reports().clear();
  close(file);
  EXPECT_EQ(last_report(), "30 NOT-OPENED");
  // With @ZEV_FILE_DUP_CLOSE YES the second CLOSE succeeds without a report.
  status_reports().clear();
  // The flag is set after set_up, OPEN and the first CLOSE and still takes effect, so it is looked
  // at when the CLOSE runs.
  pcb_->file_flags |= 0x40;
  EXPECT_EQ(close(file), 0);
  EXPECT_TRUE(status_reports().empty()) << last_report();
  EXPECT_EQ(file.block()->result_code, 0);
}

TEST_F(TextOpenCloseTest, RecordOperationsInTheWrongState) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("a.txt"), 10);
  set_up(file);
  ASSERT_EQ(open(file, kOutput), 0);
  // READ of a file open for output reaches the main entry through its slot.
  read(file);
  EXPECT_EQ(last_report(), "36 OPEN-MODE ");
  ASSERT_EQ(close(file), 0);
  // The main entry is called directly with the FCB's address in place of a request code and no
  // list. It tells the operations apart by statement_code, which therefore has to be set by hand:
  // WRITE gives result 37, REWRITE 38.
  file.block()->statement_code = FILE_WRITE;
  EXPECT_EQ(QTR5PTXT(&area_, reinterpret_cast<intptr_t>(file.block()), nullptr), -1);
  EXPECT_EQ(last_report(), "37 NOT-OPENED");
  file.block()->statement_code = FILE_REWRITE;
  QTR5PTXT(&area_, reinterpret_cast<intptr_t>(file.block()), nullptr);
  EXPECT_EQ(last_report(), "38 NOT-OPENED");
  EXPECT_EQ(QTR5PTXT(&area_, DRIVER_NOT_USED, PrintFileList{&file}.get()), 0);
}

TEST_F(TextOpenCloseTest, PrintInformationOfTheAssignment) {
  std::string p63(63, 'P');
  std::string out = folder_.file("out.txt");
  ScopedEnv named("PRTFILE", (out + ",,PRTPARM(" + p63 + "),FONT(f.tbl)").c_str());
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_FILE_IDENTIFIER, "PRTFILE", 10);
  // One set_up serves all the OPENs below. The variable's value is read again at each OPEN, so a
  // new ScopedEnv is enough to change the assignment.
  set_up(file);
  ASSERT_EQ(open(file, kOutput), 0) << last_report();
  // print_parameters is read up to its zero byte, so the field must hold one behind the 63
  // characters. The output name and the font table come with a length and are read by it.
  EXPECT_EQ(std::string(file.fwa()->stream.print_parameters), p63);
  EXPECT_EQ(std::string(file.fwa()->output_name, file.fwa()->output_name_length), out);
  EXPECT_EQ(std::string(file.fwa()->font_table, file.fwa()->font_table_length), "f.tbl");
  ASSERT_EQ(close(file), 0);

  // A 64th character fails the OPEN; so does a ",FONT(" group left open.
  ScopedEnv too_long("PRTFILE", (out + ",,PRTPARM(" + p63 + "Q)").c_str());
  EXPECT_EQ(open(file, kOutput), -1);
  EXPECT_EQ(last_report(), "155 PRTPARM   ");
  EXPECT_EQ(file.block()->work_area, nullptr);
  ScopedEnv font("PRTFILE", (out + ",,FONT(f.tbl").c_str());
  EXPECT_EQ(open(file, kOutput), -1);
  EXPECT_EQ(last_report(), "123 FONT-TABLE");
  // The printer name is what stands behind the first eight characters.
  ScopedEnv plain("PRTFILE", (out + ",,").c_str());
  ASSERT_EQ(open(file, kOutput), 0) << last_report();
  uint32_t printer_length = file.fwa()->stream.printer_name_length;
  // The eight characters are dropped by count, even though this text has no "PRTNAME:". A value of
  // "/tmp/abc/out.txt,," would give the printer name "/out.txt".
  EXPECT_EQ(std::string(file.fwa()->stream.printer_name, printer_length), out.substr(8));
}

TEST_F(TextOpenCloseTest, NationalPrintMode) {
  // The national option counts when the default is exactly "N": "MODE-2" and "PC" then add their
  // bit to NATIONAL_MODE_ON, and "COBOL" adds none. With "X" or "NX" the mode is 0 whatever the
  // option says.
  struct Case {
    const char* mode_default;
    const char* national;
    uint8_t expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, 0},                                          // off for an ANSI program
      {"N", nullptr, NATIONAL_MODE_ON},
      {"N", "MODE-2", NATIONAL_MODE_ON | NATIONAL_MODE_2},
      {"N", "PC", NATIONAL_MODE_ON | NATIONAL_MODE_PC},
      {"N", "COBOL", NATIONAL_MODE_ON},
      {"NX", "MODE-1", 0},                                            // length 2: as no option
      {"X", "MODE-1", 0},
  };
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("mode.txt"), 10);
  set_up(file);
  for (const Case& c : cases) {
    ScopedEnv mode_default("@ZEV_PRINT_MODE_DEFAULT", c.mode_default);
    ScopedEnv national("@ZEV_PRINT_NATIONAL_MODE", c.national);
    ASSERT_EQ(open(file, kOutput), 0) << last_report();
    // The mode is worked out at OPEN and kept in the FWA, so it has to be compared before the
    // CLOSE gives the FWA up.
    EXPECT_EQ(file.fwa()->national_mode, c.expected) << (c.mode_default ? c.mode_default : "-");
    ASSERT_EQ(close(file), 0);
  }
}

TEST_F(TextOpenCloseTest, AbsentOptionalFileOpenedInput) {
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path("absent.txt"), 10);
  // This bit makes the file optional: OPEN for input then succeeds without the file and reports
  // result 7.
  file.description().record_flags |= 0x80;
  set_up(file);
  EXPECT_EQ(open(file, kInput), 0);
  EXPECT_EQ(last_report(), "7 *UNCIN OP*");
  // OPEN puts a read routine of its own in the slot for the absent file. The first READ through it
  // meets the end of the file (14), the second one stands past the end (34).
  EXPECT_EQ(file.block()->slots[1], QTR5PTIO_yrdinunc);
  EXPECT_EQ(read(file), -1);
  EXPECT_EQ(last_report(), "14 *NOPN END*");
  EXPECT_EQ(read(file), -1);
  EXPECT_EQ(last_report(), "34 AT-END    ");
  status_reports().clear();
  EXPECT_EQ(close(file), 0);
  // The CLOSE leaves its detail in the block but sends no report, so the detail is the one trace
  // that no real file was closed.
  EXPECT_EQ(file.detail(), "*UNOPN CL*");
  EXPECT_TRUE(status_reports().empty());
  // An AM_OPEN tried for the absent file is allowed here; a final AM_CLOSE is not. The empty list
  // is tested first because back() needs an element.
  EXPECT_TRUE(layer_requests().empty() || layer_requests().back() != AM_CLOSE) << "nothing to close in the layer";
}

TEST_F(TextOpenCloseTest, UnitRequestsAndGroupRequest) {
  TextFile first(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("1.txt"), 10);
  TextFile second(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("2.txt"), 10);
  set_up(first);
  set_up(second);
  // The modes are set by hand because request() gets both files at once and takes no mode, unlike
  // open().
  first.block()->open_mode = second.block()->open_mode = kOutput;
  ASSERT_EQ(request(DRIVER_OPEN, {&first, &second}), 0) << last_report();
  EXPECT_EQ(layer_requests(), std::vector<int32_t>{AM_OPEN}) << "one group open";

  // Request 3 closes the first file's unit; the file stays open.
  layer_requests().clear();
  EXPECT_EQ(request(DRIVER_CLOSE_UNIT, {&first}), 0) << last_report();
  EXPECT_EQ(layer_requests(), std::vector<int32_t>{AM_CLOSE_UNIT});
  EXPECT_TRUE(first.block()->state_flags & FCB_OPEN);
  // The unit close leaves 'C' here although the file is still open, so last_operation does not
  // tell whether a file is open; FCB_OPEN does.
  EXPECT_EQ(first.fwa()->header.last_operation, 'C');

  // Request 7 on both, then a CLOSE where only the second asks for unit
  // option 7: both go with request 92.
  layer_requests().clear();
  // The group request reaches the driver directly (the hub takes 7 for a file).
  EXPECT_EQ(QTR5PTXT(&area_, DRIVER_UNLOCK, PrintFileList{&first, &second}.get()), 0);
  EXPECT_EQ(layer_requests(), std::vector<int32_t>{AM_UNLOCK});
  layer_requests().clear();
  first.block()->statement_code = second.block()->statement_code = FILE_CLOSE;
  first.block()->phrase_flags = 0;
  // One file's flag decides for the whole group: the layer gets a single AM_CLOSE_UNIT and no
  // AM_CLOSE.
  second.block()->phrase_flags = 0x80;
  request(DRIVER_CLOSE, {&first, &second});
  EXPECT_EQ(layer_requests(), std::vector<int32_t>{AM_CLOSE_UNIT});
  // The layer saw the same request as for request 3 above, but this one came from a CLOSE, so both
  // files end up closed.
  EXPECT_FALSE(first.block()->state_flags & FCB_OPEN);
  EXPECT_FALSE(second.block()->state_flags & FCB_OPEN);

  // Request 7 of files not open.
  status_reports().clear();
  EXPECT_EQ(QTR5PTXT(&area_, DRIVER_UNLOCK, PrintFileList{&first}.get()), -1);
  EXPECT_EQ(last_report(), "106 NOT-OPENED");
  // Request 5 with nothing open does nothing.
  status_reports().clear();
  EXPECT_EQ(request(DRIVER_CLOSE_OPEN_FILES, {&first, &second}), 0);
  EXPECT_TRUE(status_reports().empty());
}

TEST_F(TextOpenCloseTest, RequestFiveClosesTheOpenFilesOnly) {
  TextFile open_file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("1.txt"), 10);
  TextFile closed_file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("2.txt"), 10);
  set_up(open_file);
  set_up(closed_file);
  ASSERT_EQ(open(open_file, kOutput), 0);
  ASSERT_EQ(open(closed_file, kOutput), 0);
  ASSERT_EQ(close(closed_file), 0);
  // The OPENs and the first CLOSE have left entries too; without them the list shows just what
  // request 5 does.
  layer_requests().clear();
  EXPECT_EQ(request(DRIVER_CLOSE_OPEN_FILES, {&open_file, &closed_file}), 0);
  // A single AM_CLOSE, for the open file. The closed one is passed over without the result 30 that
  // a plain CLOSE of it would report.
  EXPECT_EQ(layer_requests(), std::vector<int32_t>{AM_CLOSE});
  EXPECT_EQ(open_file.block()->work_area, nullptr);
  EXPECT_TRUE(status_reports().empty()) << last_report();
}

// Files of the named-pipe file system go to its print driver, one file at a
// time; the others stay with the text print driver.
std::vector<std::pair<intptr_t, FileControlBlock*>>& forwarded() {
  static std::vector<std::pair<intptr_t, FileControlBlock*>> calls;
  return calls;
}
int32_t recording_pipe_driver(PROGRAM_CONTROL_AREA*, intptr_t code, FILE_CONTROL_BLOCK_LIST* list) {
  // One entry for each file, with the request code, so the test sees both which files arrived and
  // what was asked for them.
  for (uint32_t i = 0; i < list->count; ++i) forwarded().emplace_back(code, list->files[i]);
  return 0;
}

TEST_F(TextOpenCloseTest, PipeFilesGoToThePipeDriver) {
  struct {
    void* module = nullptr;
    void* entries[3] = {};
  } binding;
  // The text print driver takes the pipe driver's routine from the second entry of the binding, so
  // the position in this struct matters; the remaining pointers stay null.
  binding.entries[1] = reinterpret_cast<void*>(&recording_pipe_driver);
  pcb_->driver_library_368 = &binding;
  ScopedEnv value("PIPEFILE", "\\\\.\\pipe\\report");
  TextFile pipe(FILE_ORGANIZATION_PRINT, ASSIGN_FILE_IDENTIFIER, "PIPEFILE", 10);
  TextFile own(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path("own.txt"), 10);
  set_up(pipe);
  set_up(own);
  pipe.block()->open_mode = own.block()->open_mode = kOutput;
  // The list mixes both kinds. The driver splits it: the pipe file is handed on with the same
  // request code, and the other file is opened here.
  EXPECT_EQ(request(DRIVER_OPEN, {&pipe, &own}), 0) << last_report();
  ASSERT_EQ(forwarded().size(), 1u);
  EXPECT_EQ(forwarded()[0].first, DRIVER_OPEN);
  EXPECT_EQ(forwarded()[0].second, pipe.block());
  EXPECT_TRUE(own.block()->state_flags & FCB_OPEN);
  // The recording driver opened nothing for the pipe file, so own is the one file to close.
  EXPECT_EQ(close(own), 0);
  // The binding lives on this function's stack, so the PCB must not keep its address after the
  // test.
  pcb_->driver_library_368 = nullptr;
}

}  // namespace

namespace {

using namespace text_testing;

// The layer refusing the group open or close with a chosen feedback.
int32_t injected_feedback = 0;
VectorRoutine layer_below = nullptr;
// A refusal takes two steps. The group open or close returns -1 without reaching the layer below,
// and the driver then asks for the reason with AM_QUERY_ACB, which is answered with
// injected_feedback. The query itself succeeds, hence its 0. While injected_feedback is 0,
// everything goes through to the layer.
intptr_t refusing_layer(intptr_t a1, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6,
                        intptr_t a7, intptr_t a8) {
  if (injected_feedback != 0 && (request == AM_OPEN || request == AM_CLOSE)) return -1;
  if (injected_feedback != 0 && request == AM_QUERY_ACB && reinterpret_cast<ACB*>(a3)->sub_code == AM_QUERY_RESULT) {
    reinterpret_cast<ACB*>(a3)->answer = injected_feedback;
    return 0;
  }
  return layer_below(a1, request, a3, a4, a5, a6, a7, a8);
}

class TextFeedbackTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    // The feedback is a global, so a value left by a test that stopped early would refuse the next
    // test's requests.
    injected_feedback = 0;
    layer_below = pcb_->vector.QTR5VIOS;
    pcb_->vector.QTR5VIOS = refusing_layer;
  }
};

TEST_F(TextFeedbackTest, OpenFeedbackTable) {
  // One refusal: the layer's feedback, the open mode and the expected report, which is the result,
  // a blank and the detail padded to ten characters. The result can depend on the mode: 32515
  // gives 28 for output and 27 for extend, with the same detail.
  struct Row {
    int32_t feedback;
    uint8_t mode;
    const char* report;
  };
  const Row rows[] = {
      {32515, 3, "28 ACC-METHOD"}, {32515, 4, "27 ACC-METHOD"}, {32516, 3, "92 NON-FILE  "},
      {32517, 3, "158 INV-FLNAME"}, {32520, 4, "27 INV-LRECL "}, {32521, 3, "28 REC-MODE  "},
      {32533, 3, "107 UNSUPPORT "}, {32534, 3, "28 INV-BLKSZ "}, {32537, 3, "108 FILE-LOCK "},
      {32544, 3, "39 *OPEN-MEM*"}, {32547, 3, "2 READ-ONLY "}, {32548, 3, "2 LOCK-FULL "},
      {32549, 3, "27 INV-DELMTR"}, {32551, 3, "134 ABANDONED "},
  };
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("refused.txt"), 10);
  set_up(file);
  for (const Row& row : rows) {
    injected_feedback = row.feedback;
    EXPECT_EQ(open(file, row.mode), -1) << row.feedback;
    EXPECT_EQ(last_report(), row.report) << row.feedback;
    // The next row uses the same file again, so the failed OPEN must leave it closed and without
    // an FWA; otherwise that row would report 29 DUPL-OPEN.
    EXPECT_EQ(file.block()->work_area, nullptr) << "the FWA goes with the failed OPEN";
    EXPECT_FALSE(file.block()->state_flags & FCB_OPEN);
  }
}

// The text print driver's lines of the listing of every family's OPEN
// results: the OPEN's answer, the report's result, detail and request
// flags, and whether the FWA went with the failed OPEN.
TEST_F(TextFeedbackTest, EveryCodeAnswersAsListed) {
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, folder_.file("listed.txt"), 10);
  set_up(file);
  uint8_t record_flags = file.description().record_flags;
  auto answer = [&](int32_t code, uint8_t mode, uint8_t optional) {
    // Built from the saved flags each time, so the optional bit of one call does not stay on for
    // the next.
    file.description().record_flags = record_flags | optional;
    injected_feedback = code;
    status_reports().clear();
    int32_t opened = open(file, mode);
    std::string text = std::to_string(opened) + ": " + last_report();
    if (!status_reports().empty()) text += " flags=" + std::to_string(status_reports().back().request_flags);
    // The line is put together before the CLOSE below, which would change the FWA pointer and
    // could add a report.
    if (file.block()->work_area == nullptr) text += " fwa-released";
    // The feedback must be off before the CLOSE. Otherwise the layer would refuse that as well,
    // and the file would stay blocked for the codes that follow.
    injected_feedback = 0;
    // An OPEN can succeed although the layer refused it, and the file then has to be closed for
    // the next answer to start afresh.
    if (opened == 0) close(file);
    return text;
  };
  std::vector<std::string> printed;
  for (int32_t code : open_results_listing::codes()) {
    // Code 0 is a real OPEN of the file.
    if (code == 0) continue;
    // C++ does not fix the order in which the three answers are evaluated. Each sets its own
    // flags, mode and feedback and closes what it opened, so the line does not depend on that
    // order.
    printed.push_back(open_results_listing::line(code, "text-print", answer(code, kInput, 0),
                                                 answer(code, kOutput, 0), answer(code, kInput, 0x80)));
  }
  open_results_listing::expect_listing({"text-print"}, printed);
}

TEST_F(TextFeedbackTest, CloseFeedbackLeavesTheFileBlocked) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("close.txt"), 10);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0);
  printfiles::TextPrintArea* fwa = file.fwa();
  // Set after the OPEN, so that the CLOSE is what gets refused.
  injected_feedback = 32545;
  close(file);
  EXPECT_EQ(last_report(), "21 *NO SPACE*");
  EXPECT_EQ(file.block()->work_area, fwa) << "a failed CLOSE keeps the FWA";
  EXPECT_TRUE(fwa->header.state_flags & FWA_BUSY);
  // Every further operation finds it blocked.
  injected_feedback = 0;
  // The layer would accept this CLOSE now, so result 51 comes from the FWA_BUSY that the failed
  // one left behind.
  close(file);
  EXPECT_EQ(last_report(), "51 BLKED-FILE");
  file.block()->statement_code = FILE_WRITE;
  // The write slot finds the file blocked as well, with a result of its own, 52.
  file.block()->slots[0](&area_, file.block());
  EXPECT_EQ(last_report(), "52 BLKED-FILE");
}

}  // namespace
