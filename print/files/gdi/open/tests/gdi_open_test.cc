// OPEN of GDI print files played as compiled programs play it: the printer
// each assignment chooses, the settings the set-up reads (checked against
// what ipptool reports of the printer), and every failure of the OPEN.
#include <cstring>
#include <functional>
#include <thread>

#include "platform/gdi/device_context.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/tests/gdi_test_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

// Run-time services that fail on demand: process memory of one size, and
// one process lock answering a chosen result.
struct ServiceFaults {
  // The routine that stood in the vector before the fixture put failing_memory there. Requests
  // that are not to fail are forwarded to it.
  ProcessMemoryRoutine memory = nullptr;
  ProcessLockRoutine locks = nullptr;
  uint32_t failing_size = 0;            // 0: none; kAtLeast: every block this large or larger
  // Turns the match from "exactly this size" into "this size or larger". With failing_size 133 and
  // at_least false, a request for 133 bytes fails and one for 134 goes through.
  bool at_least = false;
  // The tests put -1 back here to disarm the lock fault; code and number must both match before a
  // call is answered falsely.
  int32_t lock_code = -1;               // SSYC_TRY_LOCK or SSYC_TRY_UNLOCK
  int32_t lock_number = -1;
  int32_t lock_result = 0;
  uint32_t lock_error = 0;
};
// The replacement routines are plain functions without a context argument, so they find their
// settings in this one static object. The fixture overwrites it in SetUp, which keeps one test's
// faults out of the next.
ServiceFaults& open_faults() {
  static ServiceFaults faults;
  return faults;
}
// Refuses allocations that match the armed size and forwards everything else. Requests without the
// MEM_ALLOCATE bit are never refused, so clean-up after a failed OPEN still reaches the real
// routine.
int32_t failing_memory(PCB* pcb, uint32_t request, void** where, uint32_t size) {
  ServiceFaults& f = open_faults();
  if ((request & MEM_ALLOCATE) && f.failing_size != 0 &&
      (f.at_least ? size >= f.failing_size : size == f.failing_size)) {
    *where = nullptr;
    // A refused allocation shows itself twice, by a null pointer and by a nonzero return, so a
    // caller testing either one notices it.
    return 8;
  }
  return f.memory(pcb, request, where, size);
}
// Answers the one armed combination of code and lock number with the configured result. For a
// try-lock with -2 or -3 the real lock is not touched, so the caller must not release it; with -1
// it has really been taken.
int32_t failing_locks(PCB* pcb, int32_t code, int32_t number, uint32_t* error) {
  ServiceFaults& f = open_faults();
  if (code != f.lock_code || number != f.lock_number) return f.locks(pcb, code, number, error);
  // An abandoned lock is taken all the same; a release that fails has
  // released nonetheless, so that later tests find the lock free.
  if ((f.lock_result == -1 && code == SSYC_TRY_LOCK) || code == SSYC_TRY_UNLOCK) f.locks(pcb, code, number, error);
  // The error word is written after any real call, so the configured value replaces what the real
  // routine stored there.
  if (error != nullptr) *error = f.lock_error;
  return f.lock_result;
}

// Fixture that routes process memory and process locks through the two failing routines. As long
// as nothing is armed they only forward, so tests of successful OPENs can share it with the
// failure table.
class GdiOpenTest : public GdiPrintTest {
 protected:
  void SetUp() override {
    GdiPrintTest::SetUp();
    // The real routines must be saved before the vector is changed. In the other order the
    // wrappers would be saved as their own targets and call themselves without end. The members
    // not named here take their defaults, so each test starts with nothing armed.
    open_faults() = ServiceFaults{pcb_->vector.QTR1MEMO, pcb_->vector.QTR1SSYC};
    pcb_->vector.QTR1MEMO = failing_memory;
    pcb_->vector.QTR1SSYC = failing_locks;
    pcb_->single_thread = 0;
  }
  void TearDown() override {
    // Disarmed before the base class cleans up, because the vector still holds the wrappers at
    // that point. A failing_size of 0 is enough for memory, since failing_memory tests it before
    // looking at at_least.
    open_faults().failing_size = 0;
    open_faults().lock_code = -1;
    GdiPrintTest::TearDown();
  }
  // Writes a print information file with the given lines under its section heading and returns
  // what an INF( ) operand needs. The counter gives every call in a test its own file, info1.ini,
  // then info2.ini, so an earlier file keeps its contents.
  std::string info(const std::string& lines) {
    return information_file("info" + std::to_string(++infos_) + ".ini", "[PrintInformation]\n" + lines);
  }
  int infos_ = 0;
};

// Runs each way of naming a printer through OPEN and CLOSE and compares the resulting state with
// the printer's own answers. A case with a null printer must instead fail with one report and
// leave nothing behind.
TEST_F(GdiOpenTest, ChoosesThePrinterByNameByPortOrTheDefault) {
  IppPrinters& p = IppPrinters::get();
  // Gamma has its own name and port but Alpha's device address. A choice of Gamma is therefore
  // visible in printer_name and port_name, while its resolution, media and margins are compared
  // with Alpha's.
  NEED_PRINTERS("Dest Gamma port=COM2: device-uri=" + p.uri("Alpha") + "\n");
  std::string top = info("TextAlign=TOP\n");
  std::string prtout = info("PRTOUT=PRTNAME:Gamma\n");
  // The file-identifier case passes only the name GDIPRT; the assignment text itself is found in
  // this variable, which has to exist while that case is opened.
  ScopedEnv identifier("GDIPRT", "PRTNAME:Beta");
  struct Case {
    const char* label;
    uint8_t kind;
    std::string name;
    const char* printer;                // null: no printer, 40 "*NO DD ST*"
    const char* port;
  };
  // The port cases depend on Alpha coming before Beta on the shared LPT1:, and the default case on
  // Beta being the default printer. The PRTOUT case assigns LPT1: but must end at Gamma, so the
  // setting in the file outranks the assignment's own port.
  const Case cases[] = {
      {"name", ASSIGN_LITERAL, "PRTNAME:Beta", "Beta", "LPT1:"},
      {"name in other case", ASSIGN_LITERAL, "prtname:bETA", "Beta", "LPT1:"},
      {"name ends at its comma", ASSIGN_LITERAL, "PRTNAME:Gamma,,INF(" + top + ")", "Gamma", "COM2:"},
      {"shared port: the first printer", ASSIGN_LITERAL, "LPT1:", "Alpha", "LPT1:"},
      {"another port", ASSIGN_DATA_NAME, "COM2:   ", "Gamma", "COM2:"},
      {"default printer", ASSIGN_PRINTER_GDI, "", "Beta", "LPT1:"},
      {"file-identifier", ASSIGN_FILE_IDENTIFIER, "GDIPRT", "Beta", "LPT1:"},
      {"PRTOUT names the printer", ASSIGN_LITERAL, "LPT1:,,INF(" + prtout + ")", "Gamma", "COM2:"},
      {"no such printer", ASSIGN_LITERAL, "PRTNAME:Nobody", nullptr, nullptr},
      {"no printer on the port", ASSIGN_LITERAL, "COM9:", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    status_reports().clear();
    PrintFile file(c.kind, c.name);
    set_up(file);
    int32_t outcome = open_output(file);
    if (c.printer == nullptr) {
      EXPECT_EQ(outcome, -1);
      ASSERT_EQ(status_reports().size(), 1u);
      EXPECT_EQ(status_reports()[0].result, 40);
      EXPECT_EQ(status_reports()[0].detail, "*NO DD ST*");
      // The failed OPEN must leave neither a state on the file's block nor an entry in the process
      // list.
      EXPECT_EQ(file.block()->work_area, nullptr);
      EXPECT_EQ(pcb_->open_files, nullptr);
      continue;
    }
    ASSERT_EQ(outcome, 0);
    EXPECT_TRUE(status_reports().empty());
    printfiles::GdiFileState* s = state(file);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->printer_name, c.printer);
    EXPECT_STREQ(s->port_name, c.port);
    EXPECT_EQ(std::string(s->header.eye_catcher, 4), "PGDI");
    EXPECT_EQ(s->header.last_operation, 'O');
    // The list points at the header inside the state, and with a single file open that header is
    // its first entry.
    EXPECT_EQ(pcb_->open_files, &s->header);
    // What the set-up read is what the printer says of itself.
    const IppDefaults& d = p.defaults(std::string(c.printer) == "Beta" ? "Beta" : "Alpha");
    EXPECT_EQ(s->dpi_x, d.dpi);
    EXPECT_EQ(s->dpi_y, d.dpi);
    EXPECT_STREQ(s->devmode_work->media, d.media.c_str());
    EXPECT_EQ(s->devmode_work->width, d.width);
    EXPECT_EQ(s->devmode_work->length, d.length);
    // IPP gives sizes in hundredths of a millimetre, 2540 to the inch, so multiplying by the
    // resolution and dividing by 2540 yields device dots. A length of 21000 at 600 dpi is about
    // 4960 dots. The multiplication comes first to keep the fraction of an inch.
    EXPECT_EQ(s->physical_offset_x, d.left * d.dpi / 2540);
    EXPECT_EQ(s->physical_offset_y, d.top * d.dpi / 2540);
    EXPECT_EQ(s->printer_dc->device_cap(platform::gdi::DeviceCap::kPhysicalWidth), d.width * d.dpi / 2540);
    // Right after the OPEN nothing has changed the page settings yet, so the current and the saved
    // copy must agree byte for byte.
    EXPECT_EQ(std::memcmp(s->devmode_current, s->devmode_saved, sizeof *s->devmode_saved), 0);
    // Derived from the assignment instead of being a column of the table: only the case whose INF
    // operand names the first information file expects top alignment, and the others, PRTOUT
    // included, expect bottom.
    bool top_aligned = c.name.find(top) != std::string::npos;
    EXPECT_EQ((s->page_state->settings & PAGE_TEXT_TOP) != 0, top_aligned);
    EXPECT_EQ(s->printer_dc->text_align(),
              top_aligned ? platform::gdi::kTextAlignTop : platform::gdi::kTextAlignBottom);
    EXPECT_EQ(close({&file}), 0);
    EXPECT_EQ(file.block()->work_area, nullptr);
    EXPECT_EQ(pcb_->open_files, nullptr);
  }
}

TEST_F(GdiOpenTest, WithoutADefaultPrinterThePrinterAssignmentHasNone) {
  // The list has a printer but no default entry. Were Alpha taken as a substitute, the OPEN would
  // get as far as a printer that does not answer, which the failure table below shows as result 2,
  // not 40.
  printers("Dest Alpha port=LPT1: device-uri=ipp://localhost:1/ipp/print\n");
  PrintFile file(ASSIGN_PRINTER_GDI, "");
  set_up(file);
  EXPECT_EQ(open_output(file), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 40);
  EXPECT_EQ(status_reports()[0].detail, "*NO DD ST*");
}

// One row of the failure tables: how the OPEN is made to fail, and what the
// program is told.
struct FailureCase {
  const char* label;
  std::string name;                     // the ASSIGN literal
  // Runs after the set-up and just before the OPEN, so it may change the block or arm a fault. It
  // is null where the assignment name alone causes the failure.
  std::function<void(PrintFile&)> arrange;
  int16_t result;
  const char* detail;
  // Compared as a prefix of the reported text. An empty string therefore matches any text and
  // makes no claim about it.
  const char* extra;                    // the extended detail text
  bool keeps_state = false;             // the state of an earlier OPEN survives
};

// Each row makes one step of the OPEN fail, then checks the single report, the cleared block, the
// empty file list and the freed locks. The rows share one process, so whatever a row arms or
// creates has to be undone before the next.
TEST_F(GdiOpenTest, EveryFailureOfTheOpenIsReportedAndReleasesWhatItMade) {
  IppPrinters& p = IppPrinters::get();
  // Supplies a port for COM3: at which no printer is meant to answer; that row expects the
  // connection error.
  int closed_port = free_port();
  NEED_PRINTERS("Dest Dead port=COM3: device-uri=ipp://localhost:" + std::to_string(closed_port) +
                "/ipp/print\nDest Long port=COM4:" + std::string(130, 'x') + " device-uri=" + p.uri("Alpha") + "\n");
  ServiceFaults& f = open_faults();
  // Builds the arranging function for a lock fault. Nothing is armed while the table is being
  // filled, only when the row runs. The three numbers are captured by value because the parameters
  // are gone by then.
  auto lock = [&](int32_t code, int32_t number, int32_t result) {
    return [&f, code, number, result](PrintFile&) {
      f.lock_code = code;
      f.lock_number = number;
      f.lock_result = result;
      // The value is chosen to be recognisable in the report: the rows with result -3 expect it
      // back as THREAD=0x1F. Rows with -1 and -2 expect other texts.
      f.lock_error = 0x1F;
    };
  };
  // Holds the variables set by a row beyond the return of its arranging function. Without it they
  // would be withdrawn before the OPEN could read them.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  auto option = [&](const char* name, const char* value) {
    return [&env, name, value](PrintFile&) { env.push_back(std::make_unique<ScopedEnv>(name, value)); };
  };
  const FailureCase cases[] = {
      {"OPEN INPUT", "LPT1:", [](PrintFile& file) { file.block()->open_mode = 1; }, 2, "OPEN-MODE ", ""},
      {"OPEN EXTEND", "LPT1:", [](PrintFile& file) { file.block()->open_mode = 4; }, 2, "OPEN-MODE ", ""},
      {"closed with lock", "LPT1:", [](PrintFile& file) { file.block()->state_flags |= FCB_CLOSED_WITH_LOCK; }, 26,
       "LOCKED    ", ""},
      {"no memory for the state", "LPT1:",
       [&f](PrintFile&) {
         // The threshold form also catches an allocation that is larger than the structure itself,
         // where an exact size would let it pass.
         f.failing_size = sizeof(printfiles::GdiFileState);
         f.at_least = true;
       },
       39, "*NO FWA*  ", ""},
      {"list lock abandoned", "LPT1:", lock(SSYC_TRY_LOCK, LOCK_OPEN_FILE_LIST, -1), 134, "ABANDONED ", ""},
      {"list lock timeout", "LPT1:", lock(SSYC_TRY_LOCK, LOCK_OPEN_FILE_LIST, -2), 135, "          ",
       "THREAD-TIMEOUT"},
      {"list lock failed", "LPT1:", lock(SSYC_TRY_LOCK, LOCK_OPEN_FILE_LIST, -3), 136, "          ", "THREAD=0x1F"},
      {"list lock not released", "LPT1:", lock(SSYC_TRY_UNLOCK, LOCK_OPEN_FILE_LIST, -3), 136, "          ",
       "THREAD=0x1F"},
      {"shared state lock abandoned", "LPT1:", lock(SSYC_TRY_LOCK, LOCK_PRINT_FILES, -1), 134, "ABANDONED ", ""},
      {"shared state lock timeout", "LPT1:", lock(SSYC_TRY_LOCK, LOCK_PRINT_FILES, -2), 135, "          ",
       "THREAD-TIMEOUT"},
      {"shared state lock failed", "LPT1:", lock(SSYC_TRY_UNLOCK, LOCK_PRINT_FILES, -3), 136, "          ",
       "THREAD=0x1F"},
      {"no memory for the shared state", "LPT1:",
       [&f](PrintFile&) { f.failing_size = sizeof(printfiles::SharedFontCache); }, 39, "*NO PARM* ", ""},
      {"no memory for the settings record", "LPT1:",
       [&f](PrintFile&) { f.failing_size = sizeof(printfiles::PrinterSettings); }, 39, "*NO PARM* ", ""},
      {"no memory for the record area", "LPT1:", [&f](PrintFile&) { f.failing_size = 133; }, 39, "*NO RAREA*",
       ""},
      {"font table group not closed", "LPT1:,,FONT(fonts.ini", nullptr, 123, "FONT-TABLE", ""},
      {"PRINTMONITOR without the library", "LPT1:",
       [&](PrintFile& file) {
         // Calling option only yields a function, so each result is called at once with the file.
         // Both variables are needed: one asks for the overlay library, the other makes its
         // loading fail.
         option("@ZEV_OverlayPrintSPEC", "printmonitor")(file);
         option("COBPLAT_FAULT", "library_load:liboverlayprintlib.so")(file);
       },
       103, "LOAD      ", ""},
      {"no printer", "PRTNAME:Nobody", nullptr, 40, "*NO DD ST*", ""},
      {"printer does not answer", "COM3:", nullptr, 2, "          ", "ERFLD=6BA"},
      {"device context refused", "LPT1:", option("COBPLAT_FAULT", "gdi_printer_dc"), 2, "          ",
       "ERFLD=57"},
      {"printer list entry too long", "COM4:", nullptr, 2, "ERFLD=101 ", ""},
      {"unbalanced face names", "LPT1:", option("@PrinterFontName", "(IPAMincho,IPAGothic"), 2, "          ",
       "ERFLD=57"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    status_reports().clear();
    // Withdraws the variables of the row before. Otherwise a refused device context, for example,
    // would also fail the rows after it.
    env.clear();
    PrintFile file(ASSIGN_LITERAL, c.name);
    // This length ties in with the record area row, which refuses allocations of exactly 133
    // bytes. Changing one number without the other would let that OPEN succeed.
    file.compiled.description.maximum_record = 133;
    set_up(file);
    // Output mode is set first so that the INPUT and EXTEND rows can overwrite it with 1 and 4 in
    // their arranging function.
    file.block()->open_mode = 3;
    if (c.arrange) c.arrange(file);
    EXPECT_EQ(open({&file}), -1);
    // The faults are disarmed before the checks, since the end of the shared state and the lock
    // probe below run through the same replaced routines.
    f.failing_size = 0;
    f.at_least = false;
    f.lock_code = -1;
    ASSERT_EQ(status_reports().size(), 1u);
    const StatusReport& r = status_reports()[0];
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.detail, c.detail);
    EXPECT_EQ(r.extra.substr(0, std::strlen(c.extra)), c.extra);
    EXPECT_EQ(file.block()->work_area, nullptr);
    EXPECT_EQ(pcb_->open_files, nullptr);
    EXPECT_FALSE(file.block()->state_flags & FCB_OPEN);
    EXPECT_EQ(file.block()->extra_text, nullptr);
    // The shared state is normally made once and reused by later OPENs. Ending it after every row
    // makes the next OPEN build it anew, which the rows that fail its memory, its lock or its
    // library depend on.
    if (pcb_->gdi_shared_state != nullptr) pcb_->gdi_shared_state->run_unit_end(pcb_);
    // The locks are free again: another thread takes them at once.
    for (int32_t number : {LOCK_OPEN_FILE_LIST, LOCK_PRINT_FILES}) {
      // The probe needs a thread of its own, because a lock still held by the test thread might
      // simply be granted to that thread again. A failed ASSERT leaves only the lambda, so a lock
      // that was not taken is not released either.
      std::thread([this, number] {
        uint32_t error = 0;
        ASSERT_EQ(pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_LOCK, number, &error), 0);
        pcb_->vector.QTR1SSYC(pcb_, SSYC_TRY_UNLOCK, number, &error);
      }).join();
    }
  }
}

// An OPEN on a file that already has a state must be refused without disturbing that state. The
// pointer kept from the first OPEN is the proof: it has to be the same after both refusals.
TEST_F(GdiOpenTest, ASecondOpenOrABusyStateLeavesTheFirstOpenAlone) {
  NEED_PRINTERS();
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  printfiles::GdiFileState* first = state(file);

  // A mode different from the first OPEN's shows where the refused request goes: it is kept in
  // requested_mode as 1, while open_mode returns to 3, the mode in which the file is really open.
  file.block()->open_mode = 1;
  EXPECT_EQ(open({&file}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 29);
  EXPECT_EQ(status_reports()[0].detail, "DUPL-OPEN ");
  EXPECT_EQ(file.block()->open_mode, 3);
  EXPECT_EQ(file.block()->requested_mode, 1);
  EXPECT_EQ(state(file), first);

  // The busy mark is set by hand to reach the other refusal. It takes precedence over the
  // duplicate OPEN: the same call that gave 29 now gives 51.
  first->header.state_flags |= FWA_BUSY;
  status_reports().clear();
  EXPECT_EQ(open({&file}), -1);
  EXPECT_EQ(status_reports()[0].result, 51);
  EXPECT_EQ(status_reports()[0].detail, "BLKED-FILE");
  EXPECT_EQ(state(file), first);
  // The complement is computed as int, hence the cast back to the width of the flag byte. The mark
  // goes before the CLOSE so that it meets the state as the OPEN left it.
  first->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(close({&file}), 0);
}

// The good file stands first in the list, so nothing may remain of it when the second one turns
// out to have no printer. Both files get a report, and both reports carry the bad file's result.
TEST_F(GdiOpenTest, AFailingFileOfTheListFailsEveryFileOfTheOpen) {
  NEED_PRINTERS();
  PrintFile good(ASSIGN_LITERAL, "LPT1:");
  PrintFile bad(ASSIGN_LITERAL, "PRTNAME:Nobody");
  set_up(good);
  set_up(bad);
  good.block()->open_mode = bad.block()->open_mode = 3;
  EXPECT_EQ(open({&good, &bad}), -1);
  ASSERT_EQ(status_reports().size(), 2u);
  for (const StatusReport& r : status_reports()) {
    EXPECT_EQ(r.result, 40);
    EXPECT_EQ(r.detail, "*NO DD ST*");
  }
  EXPECT_EQ(good.block()->work_area, nullptr);
  EXPECT_EQ(bad.block()->work_area, nullptr);
  EXPECT_EQ(pcb_->open_files, nullptr);
}

// Calls the operations a print file cannot serve, then asks for a reel change, and finally writes
// after the CLOSE. All of them are reported and still return 0, and none of those made while the
// file is open closes it.
TEST_F(GdiOpenTest, RecordOperationsAndReelRequestsAreAnsweredOnAnOpenFile) {
  NEED_PRINTERS();
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  file.compiled.description.maximum_record = 80;
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  // The driver provides the record area.
  EXPECT_NE(file.block()->record_area, nullptr);
  EXPECT_EQ(file.block()->record_area, state(file)->record_area);
  // This program is not a Unicode one, so no wide area is made; the next test shows the other
  // case.
  EXPECT_EQ(state(file)->record_area_wide, nullptr);
  struct Operation {
    uint8_t code;
    int16_t result;
  };
  // The result depends on the statement: READ and START give 36, REWRITE and DELETE give 38, all
  // with the same detail. The status list is emptied each time so that the count of one belongs to
  // this operation.
  for (Operation op : {Operation{FILE_READ, 36}, Operation{FILE_REWRITE, 38}, Operation{FILE_START, 36},
                       Operation{FILE_DELETE, 38}}) {
    status_reports().clear();
    file.block()->statement_code = op.code;
    EXPECT_EQ(file.block()->slots[1](&area_, file.block()), 0);
    ASSERT_EQ(status_reports().size(), 1u);
    EXPECT_EQ(status_reports()[0].result, op.result);
    EXPECT_EQ(status_reports()[0].detail, "OPEN-MODE ");
  }
  status_reports().clear();
  EXPECT_EQ(request(3, {&file}), 0);
  EXPECT_EQ(status_reports()[0].result, 9);
  EXPECT_EQ(status_reports()[0].detail, "*NON-REEL*");
  EXPECT_TRUE(file.block()->state_flags & FCB_OPEN);

  EXPECT_EQ(close({&file}), 0);
  status_reports().clear();
  file.block()->statement_code = FILE_WRITE;
  // The block's entry points must remain callable after the CLOSE, since a program may still issue
  // a WRITE; it is then answered with 37.
  EXPECT_EQ(file.block()->slots[0](&area_, file.block()), 0);
  EXPECT_EQ(status_reports()[0].result, 37);
  EXPECT_EQ(status_reports()[0].detail, "NOT-OPENED");
}

TEST_F(GdiOpenTest, AUnicodeProgramGetsAWideRecordAreaToo) {
  NEED_PRINTERS();
  // Set before the OPEN, which decides by it whether to make the wide area and to set the 0x80 bit
  // of the national mode.
  area_.code_set = CODE_SET_UNICODE;
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  file.compiled.description.maximum_record = 80;
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  EXPECT_NE(state(file)->record_area_wide, nullptr);
  EXPECT_TRUE(pcb_->gdi_shared_state->settings[SHARED_NATIONAL_MODE] & 0x80);
  EXPECT_EQ(close({&file}), 0);
}

// Each case opens a file with its own information file and perhaps one option, then looks at the
// page state. The near misses matter as much as the hits: a value in the wrong case or too long
// must leave the default in place.
TEST_F(GdiOpenTest, PrintInformationSettingsComeFromTheFileThenTheOptions) {
  NEED_PRINTERS();
  struct Case {
    const char* label;
    const char* lines;                  // of the print information file
    const char* option;                 // an option "NAME=value", or null
    std::function<bool(const printfiles::GdiFileState&)> holds;
  };
  using S = const printfiles::GdiFileState&;
  // Matching differs by setting: "mono" leaves the colour mode at its default 3 where "MONO" gives
  // 2, yet "on" is accepted for the hopper and "ONX" is not. Overlay names fill four characters,
  // so AB becomes "AB  " and the five characters of ABCDE leave blanks.
  const Case cases[] = {
      {"nothing given", "", nullptr,
       [](S s) {
         return s.page_state->overlay_color_mode == 3 && (s.page_state->settings & PAGE_FCB_LINES) &&
                std::memcmp(s.page_state->overlay_name, "    ", 4) == 0 && !(s.page_state->settings & PAGE_TEXT_TOP);
       }},
      {"colour mode in lower case", "OverlayColorMode=mono\n", nullptr,
       [](S s) { return s.page_state->overlay_color_mode == 3; }},
      {"colour mode", "OverlayColorMode=MONO\n", nullptr, [](S s) { return s.page_state->overlay_color_mode == 2; }},
      {"colour mode option", "", "@ZEV_OverlayColorMode=COLOR",
       [](S s) { return s.page_state->overlay_color_mode == 1; }},
      {"hopper on in lower case", "HOPPER_COMPATIBILITY=on\n", nullptr,
       [](S s) { return s.page_state->hopper_flags == 0x80; }},
      {"hopper longer value", "HOPPER_COMPATIBILITY=ONX\n", nullptr,
       [](S s) { return s.page_state->hopper_flags == 0; }},
      {"line model", "", "@ZEV_PrintTextPosition=TYPE1",
       [](S s) { return !(s.page_state->settings & PAGE_FCB_LINES); }},
      {"document name", "DocumentName=Monthly report\n", nullptr,
       [](S s) {
         return (s.page_state->settings & PAGE_DOCUMENT_NAME) &&
                std::string(s.page_state->document_name) == "Monthly report";
       }},
      {"document name option", "", "@ZEV_DocumentName=Daily",
       [](S s) { return std::string(s.page_state->document_name) == "Daily"; }},
      {"overlay name", "FOVLNAME=AB\n", nullptr,
       [](S s) { return std::memcmp(s.page_state->overlay_name, "AB  ", 4) == 0; }},
      {"overlay name too long", "FOVLNAME=ABCDE\n", nullptr,
       [](S s) { return std::memcmp(s.page_state->overlay_name, "    ", 4) == 0; }},
      {"overlay folder", "FOVLDIR=/tmp\n", nullptr,
       [](S s) { return !(s.page_flags & PAGE_FLAG_NO_OVERLAY_FOLDER); }},
      {"overlay folder absent", "", nullptr, [](S s) { return s.page_flags & PAGE_FLAG_NO_OVERLAY_FOLDER; }},
      {"offsets, quality, hatch", "OverlayPrintOffset=valid\nOverlayLineQuality=High\nOverlayHatchTransParent=VALID\n",
       nullptr, [](S s) { return s.page_state->overlay_flags == 0xE0; }},
      {"print monitor with the library", "OverlayPrintSPEC=PRINTMONITOR\n", nullptr,
       [](S s) { return s.page_state->settings & PAGE_PRINT_MONITOR; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Declared outside the condition so that the variable stays set until the end of this round,
    // past the OPEN that reads it.
    std::unique_ptr<ScopedEnv> option;
    std::string assignment;
    if (c.option != nullptr) {
      std::string text(c.option);
      // Splits at the first equals sign: "@ZEV_DocumentName=Daily" becomes the variable
      // @ZEV_DocumentName with the value Daily.
      size_t equals = text.find('=');
      option = std::make_unique<ScopedEnv>(text.substr(0, equals).c_str(), text.substr(equals + 1).c_str());
    }
    PrintFile file(ASSIGN_LITERAL, "LPT1:,,INF(" + info(c.lines) + ")");
    set_up(file);
    ASSERT_EQ(open_output(file), 0);
    EXPECT_TRUE(c.holds(*state(file)));
    EXPECT_EQ(close({&file}), 0);
  }
}

// The options are read when the first OPEN creates the process state. The second OPEN runs with a
// changed option and must find the same object with the old value.
TEST_F(GdiOpenTest, TheProcessStateIsMadeOnceWithItsOptionsAndTheOverlayLibrary) {
  NEED_PRINTERS();
  // All five variables have to be set before the first OPEN, because later changes are no longer
  // looked at.
  ScopedEnv make("@PrinterOutLineFont_MakeType", "FASTER");
  ScopedEnv unknown("@ZEV_UnknownFont", "V20L11");
  ScopedEnv ank("@ZEV_PrinterANK_Size", "TYPE-PC");
  ScopedEnv mode("@ZEV_PRINT_MODE_DEFAULT", "NN");
  ScopedEnv national("@ZEV_PRINT_NATIONAL_MODE", "MODE-2");
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  ASSERT_EQ(open_output(file), 0);
  const GDI_SHARED_STATE_HEAD* shared = pcb_->gdi_shared_state;
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->settings[SHARED_OUTLINE_MAKE_TYPE], 0xFF);
  EXPECT_EQ(shared->settings[SHARED_FONT_FALLBACK], 0x40);
  EXPECT_EQ(shared->settings[SHARED_ANK_SIZE], 0x20);
  EXPECT_EQ(shared->settings[SHARED_NATIONAL_MODE], 0x20);  // "NN" is not one character
  EXPECT_NE(shared->overlay_library, nullptr);
  for (void* entry : shared->overlay_entries) EXPECT_NE(entry, nullptr);
  // A second OPEN reads none of the options again.
  ScopedEnv later("@ZEV_PrinterANK_Size", "TYPE-G");
  PrintFile second(ASSIGN_LITERAL, "LPT1:");
  set_up(second);
  ASSERT_EQ(open_output(second), 0);
  EXPECT_EQ(pcb_->gdi_shared_state, shared);
  EXPECT_EQ(shared->settings[SHARED_ANK_SIZE], 0x20);
  EXPECT_EQ(close({&file, &second}), 0);
}

}  // namespace

namespace {

class GdiRequestTest : public GdiPrintTest {};

// Counterpart to the reel request on an open file, which returns 0 with result 9. Without a state
// the request fails with 30, and with a busy one it fails with 51.
TEST_F(GdiRequestTest, AReelRequestOnAFileWithoutStateOrABusyOneFails) {
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  EXPECT_EQ(request(3, {&file}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 30);
  EXPECT_EQ(status_reports()[0].detail, "NOT-OPENED");

  // A state left busy (a CLOSE that failed): the file is blocked.
  printfiles::GdiFileState busy{};
  // The state is an all-zero local object with just this mark, enough for the driver to find the
  // file blocked before it needs anything else from it.
  busy.header.state_flags = FWA_BUSY;
  file.block()->work_area = &busy;
  status_reports().clear();
  EXPECT_EQ(request(3, {&file}), -1);
  EXPECT_EQ(status_reports()[0].result, 51);
  EXPECT_EQ(status_reports()[0].detail, "BLKED-FILE");
  status_reports().clear();
  file.block()->statement_code = FILE_READ;
  // The second argument carries either a request number or, as here, the address of a file block
  // for a record operation. A blocked file then gives 52 and returns 0, whereas the reel request
  // gave 51 and -1.
  EXPECT_EQ(QTR5PGDI(&area_, reinterpret_cast<intptr_t>(file.block()), nullptr), 0);
  EXPECT_EQ(status_reports()[0].result, 52);
  EXPECT_EQ(status_reports()[0].detail, "BLKED-FILE");
  // The block must let go of the local state before the test ends; busy is destroyed before file,
  // and the pointer would then lead to a dead object.
  file.block()->work_area = nullptr;
}

TEST_F(GdiRequestTest, RequestFourEndsTheRunUnit) {
  PrintFile file(ASSIGN_LITERAL, "LPT1:");
  set_up(file);
  // A death test runs the call in a child process, so the run unit ends there and the remaining
  // tests go on. The text 550 must appear in what the child writes to its error output.
  EXPECT_DEATH(QTR5PGDI(&area_, 4, PrintFileList{&file}.get()), "550");
}

TEST_F(GdiRequestTest, AFailedOpenTheProgramDoesNotTakeEndsTheRunUnit) {
  printers("");
  // An answer of 0 stands for a program that does not take the reported error. The same missing
  // printer that elsewhere merely returns -1 now ends the run unit with 551.
  report_answer() = 0;
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Nobody");
  set_up(file);
  file.block()->open_mode = 3;
  EXPECT_DEATH(open({&file}), "551");
}

// The maker's conversion service of EBCDIC-type programs, failing to begin.
int32_t refusing_conversion_begin(int32_t, int32_t) { return 5; }
// This and the next function only fill the table, so that its conversion and closing entries are
// not null when the opening entry refuses.
int32_t unused_conversion(const char*, int32_t, char*, int32_t, int32_t*) { return 0; }
int32_t unused_conversion_end() { return 0; }

TEST_F(GdiRequestTest, AnAssignmentNameThatCannotBeConvertedFailsTheFile) {
  CONVERSION_LIBRARY_TABLE table{};
  table.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(&refusing_conversion_begin);
  table.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(&unused_conversion);
  table.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(&unused_conversion_end);
  pcb_->conversion_library_table = &table;
  // Both the table pointer and this flag are set, together with the maker's code set, to lead the
  // driver to the refusing routine.
  pcb_->process_flags |= PCB_PROC_CONVERSION_LIBS;
  area_.code_set = CODE_SET_MAKER;
  PrintFile file(ASSIGN_LITERAL, "\xD3\xD7\xE3\xF1\x7A");
  set_up(file);
  file.block()->open_mode = 3;
  // The driver itself: the hub would have refused the name before.
  EXPECT_EQ(QTR5PGDI(&area_, DRIVER_OPEN, PrintFileList{&file}.get()), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 127);
  // The 5 is the return value of refusing_conversion_begin, passed on in the report so that the
  // cause of the refused conversion can be seen.
  EXPECT_EQ(status_reports()[0].extra, "CNVER=5");
  EXPECT_EQ(file.block()->work_area, nullptr);
  EXPECT_EQ(pcb_->open_files, nullptr);
}

}  // namespace
