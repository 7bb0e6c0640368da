/*
 * Checks what the runtime sets up when the first program of a process enters: options from the
 * environment, thread mode, code sets, helper libraries and notices to a debugger. Most tests go
 * through started_with, which ends any running runtime, sets the options, calls a program and
 * returns a copy of the PCB made while that program ran. The runtime stays up afterwards, so tests
 * can call further programs under the same settings. Cases that must end the process run in a
 * child and are judged by exit code and message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/compiled_program.h"
#include "testing/scoped_env.h"
#include "testing/tree_paths.h"

namespace {

using testing_support::ProgramContext;
using testing_support::ProgramImage;

class ProcessStartTest : public CoreTest {
 protected:
  // The PCB as the first program of a freshly started runtime sees it, with
  // the given options in the process environment.
  PCB started_with(std::vector<std::pair<const char*, const char*>> options, ProgramImage& program) {
    // Ends a runtime left from an earlier call. Options are read at the start, so without this a
    // second call in the same test would still see the first call's values.
    QTR1TCPE(pcb_);
    // Holds the environment changes until the function returns; a ScopedEnv local to the loop
    // would undo its option before the program is called.
    std::vector<std::unique_ptr<testing_support::ScopedEnv>> set;
    for (auto& [name, value] : options) set.push_back(std::make_unique<testing_support::ScopedEnv>(name, value));
    PCB seen{};
    testing_support::call_program(program, [&](ProgramContext&) -> uint64_t {
      // Copies the structure only. Pointers in the copy lead to the runtime's own data and are
      // good only while that data lives.
      seen = *pcb_;
      return 0;
    });
    return seen;
  }
  // For tests that do not care about the program. Its name, STARTER, is what the fault hook test
  // expects to find.
  PCB started_with(std::vector<std::pair<const char*, const char*>> options) {
    ProgramImage program("STARTER");
    return started_with(std::move(options), program);
  }
};
using ProcessStartDeathTest = ProcessStartTest;

// The value must match in case: "single" is not taken. A program without the multithread attribute
// forces single-thread mode even when the option says MULTI.
TEST_F(ProcessStartTest, ThreadModeComesFromTheProgramOrTheOption) {
  EXPECT_EQ(started_with({{"@ZEV_THREAD_MODE", "SINGLE"}}).single_thread, 1);
  EXPECT_EQ(started_with({{"@ZEV_THREAD_MODE", "single"}}).single_thread, 0);
  ProgramImage not_multithreaded("SINGLEPG");
  not_multithreaded.block.attributes &= static_cast<uint8_t>(~ENTRY_MULTITHREAD);
  EXPECT_EQ(started_with({{"@ZEV_THREAD_MODE", "MULTI"}}, not_multithreaded).single_thread, 1);
}

TEST_F(ProcessStartTest, MainProgramReceivesItsCommandLineParameterInItsFrame) {
  ProgramImage main_program("PARMMAIN");
  main_program.block.attributes |= ENTRY_MAIN_WINDOW_10;  // started with command-line services
  main_program.block.parameter_flags = 0x01;
  // A marker value: the program checks that the start has replaced 5 in its frame with the address
  // of a record. Without that check the test would read memory at address 5.
  main_program.main_parameter = 5;
  // The program is called directly, not through started_with, so the runtime has to be ended here
  // for this call to be a first entry.
  QTR1TCPE(pcb_);
  testing_support::ScopedEnv mgprm("@MGPRM", "\"PAY 2024\"");
  std::string received;
  testing_support::call_program(main_program, [&](ProgramContext& program) -> uint64_t {
    uintptr_t slot = program.frame->cbl.main_parameter;
    if (slot == 5) {
      ADD_FAILURE() << "the first entry left the slot as the prologue set it";
      return 0;
    }
    auto* record = reinterpret_cast<const char*>(slot);
    uint16_t length = 0;
    // The record is a two-byte length followed by the text, with no terminating null. The length
    // is copied out because the record need not be aligned. The quotes around the option's value
    // are not part of it: 8 characters arrive.
    std::memcpy(&length, record, sizeof length);
    received.assign(record + sizeof length, length);
    return 0;
  });
  EXPECT_EQ(received, "PAY 2024");
}

// Near misses stand beside good values: "YESX" and lower-case "yes" must leave their options off,
// while an exact "YES" turns them on.
TEST_F(ProcessStartTest, OptionsAreReadWithTheirExactValues) {
  PCB pcb = started_with({{"@ZEV_CSV_TYPE", "MODE-3"},
                          {"@ZEV_FILE_USE_MESSAGE", "YESX"},
                          {"@ZEV_UNLOAD_LIBRARY", "yes"},
                          {"@ZEV_GWA_REUSE", "YES"},
                          {"@ZEV_THREAD_TIMEOUT", "15"},
                          {"@ZEV_MEMORY_CHECK", "MODE1"},
                          {"@ZEV_DUMP_OUTPUT", "  999x"},
                          {"@ZEV_RUN_FINALIZER", "YES"},
                          {"@ZEV_RCS_CNVERR_CHECK", "YES"},
                          {"@WinCloseMsg", "OFF"}});
  // MODE-n is stored as n - 1, so MODE-3 gives 2.
  EXPECT_EQ(pcb.csv_type, 2);
  EXPECT_EQ(pcb.file_flags & 0x80, 0);
  EXPECT_EQ(pcb.option_flags & PCB_OPT_UNLOAD_LIBRARY, 0);
  EXPECT_TRUE(pcb.option_flags & PCB_OPT_GWA_REUSE);
  EXPECT_TRUE(pcb.option_flags & PCB_OPT_RCS_CNVERR_CHECK);
  EXPECT_FALSE(pcb.option_flags & PCB_OPT_EXIT_INFO_PRESENT) << "the option has a bit of its own";
  // The option counts seconds and the field milliseconds: 15 becomes 15000.
  EXPECT_EQ(pcb.lock_object_timeout, 15000);
  EXPECT_EQ(pcb.memory_check_mode, 1);
  // This number is read leniently: leading blanks are skipped and reading stops at the x. The
  // thread timeout is strict by contrast; "15a" below is rejected as a whole and leaves -1.
  EXPECT_EQ(pcb.dump_message_number, 999);
  EXPECT_TRUE(pcb.run_flags & PCB_RUN_FINALIZER);
  EXPECT_FALSE(pcb.run_flags & PCB_RUN_WIN_CLOSE_MSG);
  EXPECT_NE(pcb.fix_level_record, nullptr);
  EXPECT_TRUE(pcb.state_flags & PCB_STATE_STARTED);

  // A new start with other options. Values set by the first start must not linger, so each field
  // checked here shows its default again.
  pcb = started_with({{"@ZEV_CSV_TYPE", "MODE-9"}, {"@ZEV_THREAD_TIMEOUT", "15a"}});
  EXPECT_EQ(pcb.csv_type, 0);
  EXPECT_EQ(pcb.lock_object_timeout, -1);
  EXPECT_TRUE(pcb.run_flags & PCB_RUN_WIN_CLOSE_MSG) << "unset asks before the console closes";
  EXPECT_EQ(started_with({{"@ZEV_CSV_TYPE", "MODE-33"}}).csv_type, 0) << "a value of another length changes nothing";
}

// Without the option the first program decides: a Unicode program gives code set 2 and process
// kind 0x20, an ordinary one 0. The check mode is 1 for THREAD and 2 for NO.
TEST_F(ProcessStartTest, RunCodeSetFromTheOptionOrTheFirstProgram) {
  EXPECT_EQ(started_with({{"@ZEV_CODE_SET", "UTF-16"}}).run_code_set, 1);
  EXPECT_EQ(started_with({}).run_code_set, 0);
  ProgramImage unicode("UNICODE", 70, CODE_SET_UNICODE);
  PCB pcb = started_with({}, unicode);
  EXPECT_EQ(pcb.run_code_set, 2);
  EXPECT_EQ(pcb.process_code_set_kind, 0x20);
  EXPECT_EQ(started_with({{"@ZEV_CODE_CHECK", "THREAD"}}).code_set_check_mode, 1);
  EXPECT_EQ(started_with({{"@ZEV_CODE_CHECK", "NO"}}).code_set_check_mode, 2);
}

TEST_F(ProcessStartTest, LeadBytesOfTheAnsiCodePage) {
  PCB pcb = started_with({});
  // The snapshot holds only the table's address, so this relies on the runtime still being up
  // after the program has returned. Each range is a pair of first and last lead byte.
  auto* table = static_cast<const LEAD_BYTE_TABLE*>(pcb.lead_byte_table);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, 2u);
  EXPECT_EQ(table->ranges[0][0], 0x81);
  EXPECT_EQ(table->ranges[0][1], 0x9F);
  EXPECT_EQ(table->ranges[1][0], 0xE0);
  EXPECT_EQ(table->ranges[1][1], 0xFC);
}

// The option alone makes the start load the client and look up its two thread routines, before any
// program asks for the database.
TEST_F(ProcessStartTest, DatabaseThreadModeLoadsTheClient) {
  PCB pcb = started_with({{"@ZEV_DOLVENRA_THREAD", "MULTI"}});
  EXPECT_TRUE(pcb.process_flags & PCB_PROC_DATABASE_THREADS);
  EXPECT_NE(pcb.database_client_begin, nullptr);
  EXPECT_NE(pcb.database_client_end, nullptr);
}

TEST_F(ProcessStartDeathTest, MissingConversionLibrariesEndTheRun) {
  // The statement runs in a process of its own, so the fault setting made inside it never reaches
  // the parent's environment or later tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ProgramImage maker("MAKERPGM", 70, CODE_SET_MAKER);
  // The stand-ins lie beside runcore; the platform layer is made to miss one.
  EXPECT_EXIT(
      {
        setenv("COBPLAT_FAULT", "library_load:libcharsetbase.so", 1);
        started_with({}, maker);
      },
      testing::ExitedWithCode(255), "QTR0080I-U .*FILE=charsetbase.DLL CODE=0x");
}

}  // namespace

#include <gmock/gmock.h>

#include "platform/os/libraries/dynamic_library.h"

namespace {

using MessageCallback = int32_t (*)(uint32_t number, int32_t form, int32_t count, ...);

TEST_F(ProcessStartTest, InstallsThePresentFaultHookWithTheMessageRoutine) {
  // Loading the library here as well gives access to the same loaded copy the runtime uses, so the
  // variables read below are those the runtime's installation call filled in.
  void* hook = platform::os::load_library(testing_support::built(FAKE_FAULTHOOK_FILE));
  ASSERT_NE(hook, nullptr) << platform::os::last_library_error();
  started_with({});
  // The symbol is a variable that holds the callback, so the address found is read through once.
  // The same goes for the multithread flag; the program name is an array and is used as it is.
  auto callback = *static_cast<MessageCallback*>(platform::os::find_symbol(hook, "installed_callback"));
  ASSERT_NE(callback, nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(platform::os::find_symbol(hook, "installed_multithread")), 1);
  EXPECT_STREQ(static_cast<char*>(platform::os::find_symbol(hook, "installed_program")), "STARTER");

  testing::internal::CaptureStderr();
  // The valid call comes first, then one call for each refusal: form 2, nine inserts, and a null
  // insert. Nine strings are really passed, so the count is the only thing wrong with that call.
  EXPECT_EQ(callback(510, 1, 2, "FIRST", "SECOND"), 0);
  EXPECT_EQ(callback(510, 2, 0), -1) << "only forms 0 and 1";
  EXPECT_EQ(callback(510, 0, 9, "", "", "", "", "", "", "", "", ""), -1) << "at most eight inserts";
  EXPECT_EQ(callback(510, 0, 1, static_cast<const char*>(nullptr)), -1) << "no null insert";
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("QTR0510 FIRST SECOND"));
  platform::os::free_library(hook);
}

}  // namespace

namespace {

// Shared by both recorders below, so that narrow and wide reads end up in one list in the order
// they happen.
std::vector<std::string> options_read;

// Notes the name and then calls the real service, so the start goes on as usual and reads every
// option it would read otherwise. Other functions of the service are passed on unrecorded.
int32_t record_get(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length, int32_t value_length,
                   int32_t mode, int32_t extra) {
  if (function == OPTION_GET) options_read.emplace_back(static_cast<const char*>(name), name_length);
  return QTR1AENV(pcb, function, name, value, name_length, value_length, mode, extra);
}

int32_t record_wide_get(PCB* pcb, int32_t function, const void* name, void* value, int32_t name_length,
                        int32_t value_length, int32_t mode, int32_t extra) {
  if (function == OPTION_GET) {
    // The length counts bytes, and a wide character takes two: the 16 characters of
    // @ZEV_ATTACH_TOOL arrive as 32. Narrowing them one by one is enough for plain ASCII names.
    // The suffix tells a wide read from a narrow one.
    std::u16string wide(static_cast<const char16_t*>(name), static_cast<size_t>(name_length) / 2);
    options_read.push_back(std::string(wide.begin(), wide.end()) + " (wide)");
  }
  return QTR1AENW(pcb, function, name, value, name_length, value_length, mode, extra);
}

TEST_F(ProcessStartTest, OptionsAreReadInTheirFixedOrder) {
  // Set before started_with, whose first step ends the old runtime; the test relies on the
  // replaced vector entries surviving that.
  pcb_->vector.QTR1AENV = &record_get;
  pcb_->vector.QTR1AENW = &record_wide_get;
  options_read.clear();
  started_with({});
  std::vector<std::string> expected = {
      "@ZEV_THREAD_MODE",      "@ZEV_CONSOLE",            "@ZEV_DUMP_OUTPUT",        "@ZEV_CODE_SET",         "@ZEV_CODE_CHECK",
      "@ZEV_MEMORY_CHECK",     "@ZEV_DOLVENRA_THREAD",    "@ZEV_JOBDATE",          "@ZEV_FILE_USE_MESSAGE",
      "@ZEV_ON_EXCEPTION_MESSAGE",
      "@ZEV_GWA_REUSE",        "@ZEV_SSIN_FILE",          "@ZEV_UNLOAD_LIBRARY",   "@ZEV_CSV_TYPE",
      "@ZEV_CSV_OVERFLOW_MESSAGE", "@ZEV_FILE_DUP_CLOSE", "@ZEV_ATTACH_TOOL (wide)",
      // The external log's four options, read for each run unit.
      "@ZEV_COMPOSER_SYSERR", "@ZEV_COMPOSER_SYSOUT", "@ZEV_COMPOSER_CONSOLE", "@ZEV_COMPOSER_MESS",
      "@ZEV_THREAD_TIMEOUT",
      "@ZEV_YIELDCONTROL",     "@ZEV_RCS_CNVERR_CHECK",   "@WinCloseMsg",          "@ZEV_RUN_FINALIZER"};
  // Compares the whole list, so an option added, dropped or moved in the start has to be changed
  // here too.
  EXPECT_EQ(options_read, expected);
}

// The tool's command line must reach the hook unchanged, blanks included, together with a
// callback.
TEST_F(ProcessStartTest, AttachToolIsHandedToTheFaultHook) {
  void* hook = platform::os::load_library(testing_support::built(FAKE_FAULTHOOK_FILE));
  ASSERT_NE(hook, nullptr);
  started_with({{"@ZEV_ATTACH_TOOL", "monitor --pid 7"}});
  EXPECT_STREQ(static_cast<const char*>(platform::os::find_symbol(hook, "attached_tool")), "monitor --pid 7");
  EXPECT_NE(*static_cast<void**>(platform::os::find_symbol(hook, "attach_callback")), nullptr);
  platform::os::free_library(hook);
}

TEST_F(ProcessStartTest, CodeSetChecksFullPartialOrNone) {
  ProgramImage ansi("ANSIMAIN"), unicode("UNICALL", 70, CODE_SET_UNICODE);
  auto run_unicode_under_ansi = [&] {
    testing_support::call_program(ansi, [&](ProgramContext&) -> uint64_t {
      return testing_support::call_program(unicode, [](ProgramContext&) -> uint64_t { return 0; });
    });
  };
  // No checks: an ANSI run unit calls a Unicode program.
  started_with({{"@ZEV_CODE_CHECK", "NO"}});
  // There is nothing to compare: a refused call would end the whole test process, so coming back
  // is the proof.
  run_unicode_under_ansi();
  // Checks within the run unit only: a new run unit of Unicode programs in an
  // ANSI process is accepted.
  started_with({{"@ZEV_CODE_CHECK", "THREAD"}});
  // A new thread has no run unit yet, so this call starts one. The process was made an ANSI one by
  // STARTER; the new run unit takes the Unicode kind 0x20 from its own first program.
  std::thread([&] {
    testing_support::call_program(unicode, [](ProgramContext& program) -> uint64_t {
      EXPECT_EQ(program.area->rcb->code_set_kind, 0x20);
      return 0;
    });
  }).join();
}

// The counterpart of the test above, with default checks. The first case mixes code sets inside
// one run unit, the second between a run unit and its process; both name the program that did not
// fit.
TEST_F(ProcessStartDeathTest, CodeSetMismatchesAreRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ProgramImage ansi("ANSIMAIN"), unicode("UNICALL", 70, CODE_SET_UNICODE);
  EXPECT_EXIT(
      {
        started_with({});
        testing_support::call_program(ansi, [&](ProgramContext&) -> uint64_t {
          return testing_support::call_program(unicode, [](ProgramContext&) -> uint64_t { return 0; });
        });
      },
      testing::ExitedWithCode(255), "QTR0081I-U .*PGM=UNICALL");
  // Full checks: a Unicode run unit in an ANSI process disagrees with it.
  EXPECT_EXIT(
      {
        started_with({});
        std::thread([&] {
          // Called on a new thread to get a further run unit; STARTER has already fixed the
          // process's code set.
          testing_support::call_program(unicode, [](ProgramContext&) -> uint64_t { return 0; });
        }).join();
      },
      testing::ExitedWithCode(255), "QTR0081I-U .*PGM=UNICALL");
}

// The child first ends the runtime, then sets the started flag and single-thread mode by hand. The
// program's entry therefore looks like a further run unit in a started process, which must be
// refused with message 31.
TEST_F(ProcessStartDeathTest, AFurtherRunUnitInSingleThreadModeEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ProgramImage program("SECONDRU");
  EXPECT_EXIT(
      {
        QTR1TCPE(pcb_);
        pcb_->state_flags |= PCB_STATE_STARTED;
        pcb_->single_thread = 1;
        testing_support::call_program(program, [](ProgramContext&) -> uint64_t { return 0; });
      },
      testing::ExitedWithCode(255), "QTR0031");
}

}  // namespace

namespace {

std::vector<uint16_t> notices;
intptr_t record_notice(intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // The first 16 bits of the record are the notice's number; the rest is not looked at.
  notices.push_back(*reinterpret_cast<const uint16_t*>(record));
  return 0;
}

TEST_F(ProcessStartTest, AnAttachedDebuggerHearsOfStartsAndEnds) {
  pcb_->vector.QTR7LKTC = &record_notice;
  notices.clear();
  // Stands for an attached debugger. It is a global of the runtime, so it is cleared again before
  // the checks and does not affect later tests.
  qtrdbgfg = 1;
  started_with({});
  ProgramImage again("AGAIN");
  // Called without ending the runtime, so this entry starts only a run unit: notice 200, not 201.
  testing_support::call_program(again, [](ProgramContext&) -> uint64_t { return 0; });
  qtrdbgfg = 0;
  // 201 runtime started, 203 run unit ended; 200 a further run unit started,
  // 203 it ended.
  EXPECT_EQ(notices, (std::vector<uint16_t>{201, 203, 200, 203}));
}

}  // namespace

namespace {

TEST_F(ProcessStartTest, ProgramsOfTheMakersCodeSetLoadTheConversionLibraries) {
  ProgramImage maker("MAKERPGM", 70, CODE_SET_MAKER);
  // Table and expected addresses are both collected while the program runs, because the table does
  // not outlive the call. Afterwards the addresses are only compared, never called.
  CONVERSION_LIBRARY_TABLE table{};
  std::vector<void*> expected;
  QTR1TCPE(pcb_);
  PCB pcb{};
  testing_support::call_program(maker, [&](ProgramContext&) -> uint64_t {
    pcb = *pcb_;
    // The table lives until the runtime ends with this single-threaded run.
    if (pcb_->conversion_library_table) table = *static_cast<const CONVERSION_LIBRARY_TABLE*>(pcb_->conversion_library_table);
    const char* const names[] = {"XCV_CNVSTARTUP", "XCV_CNVTERM", "XCV_YMKSJI", "XCV_SJIYMK", "XCV_JISEBC",
                                 "XCV_EBCJIS", "XCnv_Jeopen", "XCnv_Ejopen", "XCnv_Jeclose", "XCnv_Ejclose",
                                 "XCnv_Jeconv", "XCnv_Ejconv", "JFDspGetCharInfo"};
    // The names follow the table's order, and the position tells the library: 0 to 5 come from the
    // first, 6 to 11 from the second, 12 from the third. XCV_EBCJIS at 5 is thus looked up in
    // library 0 and XCnv_Jeopen at 6 in library 1.
    for (size_t i = 0; i < std::size(names); ++i) {
      void* library = table.libraries[i < 6 ? 0 : i < 12 ? 1 : 2];
      expected.push_back(library ? platform::os::find_symbol(library, names[i]) : nullptr);
    }
    return 0;
  });
  EXPECT_TRUE(pcb.process_flags & PCB_PROC_CONVERSION_LIBS);
  EXPECT_EQ(pcb.process_code_set_kind, 0x80);
  EXPECT_EQ(pcb.single_thread, 1) << "programs of the maker's code set run single-threaded";
  // Must stop the test on a mismatch, since the loop below uses one index for both arrays.
  ASSERT_EQ(expected.size(), std::size(table.entries));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(table.entries[i], nullptr);
    EXPECT_EQ(table.entries[i], expected[i]) << "entry " << i << " in the order of the table";
  }
}

}  // namespace
