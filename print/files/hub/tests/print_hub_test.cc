// The print access method hub played as compiled programs play it: files
// set up by QTR5FINT, OPEN and CLOSE through QTR5PCHK, the two drivers'
// slots recording the batches they get.
#include <string>
#include <vector>

#include "print/files/tests/print_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using namespace printfiles_testing;
using testing_support::ScopedEnv;

constexpr const char* kOptionName = "PRTFILE";

struct RoutingCase {
  const char* label;
  uint8_t code_set;
  uint8_t kind;
  std::string name;          // the ASSIGN name ("{INF}" becomes the print information file)
  const char* option;        // the value of PRTFILE for a file-identifier; null: not set
  const char* stream;        // @ZEV_STREAM; null: not set
  const char* information;   // the print information file's PrintInformation lines; null: no file
  bool info_option;          // @ZEV_PrintInfoFile names the print information file
  std::string expected;      // "T" text driver, "G" GDI driver, "-" no driver and no report, else the result
};

std::string with_file(std::string text, const std::string& path) {
  size_t at = text.find("{INF}");
  if (at != std::string::npos) text.replace(at, 5, path);
  return text;
}

const std::vector<RoutingCase>& routing_cases() {
  static const std::vector<RoutingCase> cases = {
      // Literal names: the device test.
      {"port", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:", nullptr, nullptr, nullptr, false, "G"},
      {"com port", CODE_SET_ANSI, ASSIGN_LITERAL, "COM9:", nullptr, nullptr, nullptr, false, "G"},
      {"small port", CODE_SET_ANSI, ASSIGN_LITERAL, "lpt1:", nullptr, nullptr, nullptr, false, "T"},
      {"port 0", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT0:", nullptr, nullptr, nullptr, false, "T"},
      {"port 10", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT10:", nullptr, nullptr, nullptr, false, "T"},
      {"small prefix", CODE_SET_ANSI, ASSIGN_LITERAL, "prtname:Office", nullptr, nullptr, nullptr, false, "G"},
      {"prefix alone", CODE_SET_ANSI, ASSIGN_LITERAL, "PRTNAME:", nullptr, nullptr, nullptr, false, "G"},
      {"short port", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1", nullptr, nullptr, nullptr, false, "T"},
      {"short prefix", CODE_SET_ANSI, ASSIGN_LITERAL, "PRTNAME", nullptr, nullptr, nullptr, false, "T"},
      {"disk path", CODE_SET_ANSI, ASSIGN_LITERAL, "/tmp/report.txt", nullptr, nullptr, nullptr, false, "T"},
      // Literal names with a print information file: the four methods.
      {"PRTOUT port", CODE_SET_ANSI, ASSIGN_LITERAL, "out.txt,,INF({INF})", nullptr, nullptr,
       "PRTOUT=LPT2:\n", false, "G"},
      {"PRTOUT other", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:,,INF({INF})", nullptr, nullptr,
       "PRTOUT=/tmp/x.prn\n", false, "T"},
      {"STREAM LW", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:,,INF({INF})", nullptr, nullptr, "STREAM=lw\n", false, "T"},
      {"STREAM JW in EBCDIC", CODE_SET_MAKER, ASSIGN_LITERAL, "LPT1:,,INF({INF})", nullptr, nullptr,
       "STREAM=JW\n", false, "G"},
      {"STREAM SIA in EBCDIC", CODE_SET_MAKER_LATIN, ASSIGN_LITERAL, "out,,INF({INF})", nullptr, nullptr,
       "STREAM=sia(tzd)\n", false, "T"},
      {"STREAM JW in ANSI", CODE_SET_ANSI, ASSIGN_LITERAL, "out,,INF({INF})", nullptr, nullptr, "STREAM=JW\n",
       false, "107"},
      {"STREAM PR over option LW", CODE_SET_ANSI, ASSIGN_LITERAL, "out,,INF({INF})", nullptr, "LW",
       "STREAM=PR\nPRTOUT=PRTNAME:Office\n", false, "G"},
      {"option LW", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:", nullptr, "LW", nullptr, false, "T"},
      {"option JW in ANSI", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:", nullptr, "JW", nullptr, false, "107"},
      {"option other", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:", nullptr, "XX", nullptr, false, "G"},
      {"no second comma", CODE_SET_ANSI, ASSIGN_LITERAL, "LPT1:,INF({INF})", nullptr, nullptr, "STREAM=LW\n",
       false, "G"},
      // Data-names.
      {"data-name port", CODE_SET_ANSI, ASSIGN_DATA_NAME, "LPT3:", nullptr, nullptr, nullptr, false, "G"},
      {"data-name one character", CODE_SET_ANSI, ASSIGN_DATA_NAME, "X", nullptr, nullptr, nullptr, false, "T"},
      {"data-name blanks", CODE_SET_ANSI, ASSIGN_DATA_NAME, "    ", nullptr, nullptr, nullptr, false, "40"},
      {"data-name empty", CODE_SET_ANSI, ASSIGN_DATA_NAME, "", nullptr, nullptr, nullptr, false, "40"},
      {"data-name blanks, LW", CODE_SET_ANSI, ASSIGN_DATA_NAME, "  ", nullptr, "LW", nullptr, false, "T"},
      {"data-name PRTOUT", CODE_SET_ANSI, ASSIGN_DATA_NAME, "a,,INF({INF})", nullptr, nullptr,
       "PRTOUT=LPT1:\n", false, "G"},
      // File-identifiers: the option's value decides.
      {"identifier not set", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, nullptr, nullptr, nullptr, false,
       "40"},
      {"identifier port", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, "LPT1:", nullptr, nullptr, false, "G"},
      {"identifier short", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, "LPT", nullptr, nullptr, false, "T"},
      {"identifier file", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, "list.txt", nullptr, nullptr, false,
       "T"},
      {"identifier PRTOUT", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, "list.txt,,INF({INF})", nullptr,
       "PRTOUT=COM3:\n", false, "G"},
      {"identifier LW", CODE_SET_ANSI, ASSIGN_FILE_IDENTIFIER, kOptionName, "LPT1:,,INF({INF})", nullptr,
       "STREAM=LW\n", false, "T"},
      // Printer assignments.
      {"printer text", CODE_SET_ANSI, ASSIGN_PRINTER_TEXT, "", nullptr, nullptr, nullptr, false, "T"},
      {"printer text, PRTOUT port", CODE_SET_ANSI, ASSIGN_PRINTER_TEXT, "", nullptr, nullptr, "PRTOUT=LPT1:\n",
       true, "T"},
      {"printer GDI", CODE_SET_ANSI, ASSIGN_PRINTER_GDI, "", nullptr, nullptr, nullptr, false, "G"},
      {"printer GDI, PRTOUT other", CODE_SET_ANSI, ASSIGN_PRINTER_GDI, "", nullptr, nullptr, "PRTOUT=x.prn\n", true,
       "G"},
      {"printer GDI, LW", CODE_SET_ANSI, ASSIGN_PRINTER_GDI, "", nullptr, nullptr, "STREAM=LW\n", true, "T"},
      {"printer GDI, JW in EBCDIC", CODE_SET_MAKER, ASSIGN_PRINTER_GDI, "", nullptr, "JW", nullptr, false, "G"},
      // An ASSIGN kind no print driver serves.
      {"other kind", CODE_SET_ANSI, 5, "LPT1:", nullptr, nullptr, nullptr, false, "-"},
  };
  return cases;
}

class PrintHubTest : public PrintFileTest {};

TEST_F(PrintHubTest, RoutesEveryAssignKindByItsMethodAndCloseFollowsTheMark) {
  for (const RoutingCase& c : routing_cases()) {
    SCOPED_TRACE(c.label);
    driver_calls().clear();
    status_reports().clear();
    std::string path = c.information ? information_file("info.ini", std::string("[PrintInformation]\n") +
                                                                         c.information)
                                     : folder_.file("none.ini");
    ScopedEnv option(kOptionName, c.option ? with_file(c.option, path).c_str() : nullptr);
    ScopedEnv stream("@ZEV_STREAM", c.stream);
    ScopedEnv information("@ZEV_PrintInfoFile", c.info_option ? path.c_str() : nullptr);
    area_.code_set = c.code_set;
    PrintFile file(c.kind, with_file(c.name, path));
    set_up(file);
    file.storage.extension.routing_mark = 0x55;
    open({&file});

    if (c.expected == "T" || c.expected == "G") {
      ASSERT_EQ(driver_calls().size(), 1u);
      EXPECT_EQ(driver_calls()[0].driver, c.expected[0]);
      EXPECT_EQ(driver_calls()[0].request, DRIVER_OPEN);
      EXPECT_TRUE(status_reports().empty());
      EXPECT_EQ(file.mark(), c.expected == "T" ? PRINT_ROUTED_TO_TEXT : PRINT_ROUTED_TO_GDI);
      VectorRoutine driver = c.expected == "T" ? pcb_->vector.QTR5PTXT : pcb_->vector.QTR5PGDI;
      for (FileOperation slot : file.block()->slots) {
        EXPECT_EQ(reinterpret_cast<void*>(slot), reinterpret_cast<void*>(driver));
      }
      driver_calls().clear();
      request(DRIVER_CLOSE, {&file});
      ASSERT_EQ(driver_calls().size(), 1u);
      EXPECT_EQ(driver_calls()[0].driver, c.expected[0]);
      EXPECT_EQ(driver_calls()[0].request, DRIVER_CLOSE);
    } else if (c.expected == "-") {
      EXPECT_TRUE(driver_calls().empty());
      EXPECT_TRUE(status_reports().empty());
    } else {
      EXPECT_TRUE(driver_calls().empty());
      ASSERT_EQ(status_reports().size(), 1u);
      EXPECT_EQ(std::to_string(status_reports()[0].result), c.expected);
      EXPECT_EQ(status_reports()[0].detail, c.expected == "40" ? "*NO DD ST*" : "UNSUPPORT ");
      EXPECT_EQ(status_reports()[0].error_byte & FCB_RESULT_PENDING, FCB_RESULT_PENDING);
      EXPECT_EQ(status_reports()[0].request_flags & 0x4C, 0x4C);
      // A refused file is marked for the GDI driver; a file never assigned keeps its mark.
      EXPECT_EQ(file.mark(), c.expected == "107" ? PRINT_ROUTED_TO_GDI : 0x55);
    }
  }
}

TEST_F(PrintHubTest, OneOpenHandsTheTextBatchOnFirstAndCloseFollowsTheMarks) {
  PrintFile port(ASSIGN_LITERAL, "LPT1:");
  PrintFile disk(ASSIGN_LITERAL, folder_.file("report.txt"));
  PrintFile unassigned(ASSIGN_FILE_IDENTIFIER, "NOSUCHOPTION");
  PrintFile second_disk(ASSIGN_DATA_NAME, "list.txt");
  for (PrintFile* file : {&port, &disk, &unassigned, &second_disk}) set_up(*file);
  ScopedEnv unset("NOSUCHOPTION", nullptr);

  // The text driver answers 0, the GDI driver 7: the hub answers the GDI's.
  EXPECT_EQ(open({&port, &disk, &unassigned, &second_disk}), 7);
  ASSERT_EQ(driver_calls().size(), 2u);
  EXPECT_EQ(driver_calls()[0].driver, 'T');
  EXPECT_EQ(driver_calls()[0].files, (std::vector<FileControlBlock*>{disk.block(), second_disk.block()}));
  EXPECT_EQ(driver_calls()[1].driver, 'G');
  EXPECT_EQ(driver_calls()[1].files, (std::vector<FileControlBlock*>{port.block()}));
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].file, unassigned.block());

  driver_calls().clear();
  for (PrintFile* file : {&port, &disk, &second_disk}) file->block()->state_flags |= FCB_OPEN;
  EXPECT_EQ(request(DRIVER_CLOSE, {&port, &second_disk, &disk}), 7);
  ASSERT_EQ(driver_calls().size(), 2u);
  EXPECT_EQ(driver_calls()[0].files, (std::vector<FileControlBlock*>{second_disk.block(), disk.block()}));
  EXPECT_EQ(driver_calls()[1].files, (std::vector<FileControlBlock*>{port.block()}));
}

TEST_F(PrintHubTest, ASecondOpenOfAnOpenFileGoesToTheDriverThatHoldsIt) {
  PrintFile file(ASSIGN_DATA_NAME, "LPT1:");
  set_up(file);
  open({&file});
  file.block()->state_flags |= FCB_OPEN;
  // The data-name now names a disk file; the GDI driver still holds the file.
  std::memcpy(file.storage.data_name, "a.txt", 5);
  driver_calls().clear();
  open({&file});
  ASSERT_EQ(driver_calls().size(), 1u);
  EXPECT_EQ(driver_calls()[0].driver, 'G');
  EXPECT_EQ(file.mark(), PRINT_ROUTED_TO_GDI);
}

TEST_F(PrintHubTest, ARecordOperationBeforeOpenAnswersNotOpened) {
  struct Case {
    uint8_t statement;
    int16_t result;
  };
  for (Case c : {Case{FILE_WRITE, 37}, Case{FILE_READ, 36}, Case{FILE_START, 36}, Case{FILE_REWRITE, 38},
                 Case{FILE_DELETE, 38}}) {
    SCOPED_TRACE(c.statement);
    status_reports().clear();
    PrintFile file(ASSIGN_LITERAL, "a.txt");
    set_up(file);
    file.block()->statement_code = c.statement;
    EXPECT_EQ(QTR5PCHK(&area_, reinterpret_cast<intptr_t>(file.block()), nullptr), -1);
    ASSERT_EQ(status_reports().size(), 1u);
    EXPECT_EQ(status_reports()[0].result, c.result);
    EXPECT_EQ(status_reports()[0].detail, "NOT-OPENED");
    EXPECT_EQ(status_reports()[0].error_byte & FCB_RESULT_PENDING, FCB_RESULT_PENDING);
  }
  EXPECT_TRUE(driver_calls().empty());
}

TEST_F(PrintHubTest, QTR5FINTPointsPrintFilesAtTheHub) {
  PrintFile file(ASSIGN_LITERAL, "a.txt");
  set_up(file);
  for (FileOperation slot : file.block()->slots) {
    EXPECT_EQ(reinterpret_cast<void*>(slot), reinterpret_cast<void*>(pcb_->vector.QTR5PCHK));
  }
  EXPECT_EQ(std::memcmp(file.block()->marker, "FMB1", 4), 0);
}

TEST_F(PrintHubTest, TooLongNamesAreRefusedAsNotAssigned) {
  struct Case {
    const char* label;
    uint8_t code_set;
    uint8_t kind;
    std::string name;
    std::string expected;
  };
  std::string long_file(1025, 'f');
  const Case cases[] = {
      {"information file of 1,025", CODE_SET_ANSI, ASSIGN_LITERAL, "a,,INF(" + long_file + ")", "40"},
      {"information file of 1,024", CODE_SET_ANSI, ASSIGN_LITERAL, "a,,INF(" + long_file.substr(1) + ")", "T"},
      {"UTF-8 identifier of 513", CODE_SET_UNICODE, ASSIGN_FILE_IDENTIFIER, std::string(513, 'N'), "40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver_calls().clear();
    status_reports().clear();
    area_.code_set = c.code_set;
    PrintFile file(c.kind, c.name);
    set_up(file);
    open({&file});
    if (c.expected == "T") {
      ASSERT_EQ(driver_calls().size(), 1u);
      EXPECT_TRUE(status_reports().empty());
    } else {
      EXPECT_TRUE(driver_calls().empty());
      ASSERT_EQ(status_reports().size(), 1u);
      EXPECT_EQ(status_reports()[0].detail, "*NO DD ST*");
    }
  }
}

TEST_F(PrintHubTest, UnhandledRoutingErrorEndsTheRunWith551) {
  PrintFile file(ASSIGN_DATA_NAME, "   ");
  set_up(file);
  report_answer() = 0;
  EXPECT_EXIT(open({&file}), testing::ExitedWithCode(255), "");
}

}  // namespace

namespace {

using namespace printfiles_testing;

// As compiled code reaches it: through the PCB's slot 30, whose stub loads
// libprintfiles.so beside runcore, and through the operation slots that
// QTR5FINT left.
TEST_F(PrintHubTest, ThroughTheRoutineVector) {
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  file.block()->statement_code = FILE_READ;
  EXPECT_EQ(file.block()->slots[1](&area_, file.block()), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].detail, "NOT-OPENED");

  PrintFileList list{&file};
  auto hub = reinterpret_cast<DriverMainEntry>(reinterpret_cast<void (*)()>(pcb_->vector.QTR5PCHK));
  EXPECT_EQ(hub(&area_, DRIVER_OPEN, list.get()), 7);
  ASSERT_EQ(driver_calls().size(), 1u);
  EXPECT_EQ(driver_calls()[0].driver, 'G');
  EXPECT_EQ(file.mark(), PRINT_ROUTED_TO_GDI);
}

}  // namespace

namespace {

using namespace printfiles_testing;
using testing_support::ScopedEnv;

// A program may ask that its file-identifiers without ",," use the print
// information file of @ZEV_PrintInfoFile; the device test still reads the
// option's value alone.
TEST_F(PrintHubTest, FileIdentifiersMayTakeThePrintInformationOption) {
  std::string info = information_file("info.ini", "[PrintInformation]\nPRTOUT=LPT1:\n");
  ScopedEnv information("@ZEV_PrintInfoFile", info.c_str());
  ScopedEnv option("PRTFILE", "list.txt");
  for (uint8_t attributes : {0x00, PCA_HOST_PRINT}) {
    SCOPED_TRACE(attributes);
    driver_calls().clear();
    area_.host_print_options = attributes;
    PrintFile file(ASSIGN_FILE_IDENTIFIER, "PRTFILE");
    set_up(file);
    open({&file});
    ASSERT_EQ(driver_calls().size(), 1u);
    EXPECT_EQ(driver_calls()[0].driver, attributes ? 'G' : 'T');
  }
}

}  // namespace
