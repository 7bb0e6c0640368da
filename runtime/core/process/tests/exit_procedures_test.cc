// Error and exit procedures, the exit information they read, the runtime's
// fault filter (faults run in child processes), caller information and the
// process-end routines.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/tests/main_program_test.h"
#include "runtime/nucleus/datamanip/datamanip.h"
#include "testing/child_exit.h"
#include "testing/compiled_program.h"

namespace {

using testing_support::call_program;
using testing_support::ProgramContext;
using testing_support::ProgramImage;

// What the procedures saw, written to standard error so that a child
// process's end shows it.
void report_exit_information(const char* who) {
  // The record starts zeroed, so a field the call leaves alone prints as 0 and not as stack
  // rubbish. The text is printed with its length as precision and need not end in a null byte.
  EXIT_INFORMATION_RECORD record{};
  int32_t result = CBL_GET_EXIT_INFO(&record);
  std::fprintf(stderr, "%s kind=%d length=%d text=%.*s result=%d\n", who, record.kind, record.length,
               record.length, record.text, result);
}
void exit_procedure() { report_exit_information("EXIT"); }
// Unlike the exit procedure, this one is handed the message text directly and prints it with %s,
// so here the text has to be null-terminated.
int32_t error_procedure(char* text) {
  std::fprintf(stderr, "ERROR PROCEDURE GOT %s\n", text);
  report_exit_information("ERROR");
  return 0;
}

// The entries take addresses: one of the function code, one of a word that holds the procedure's
// address. Passing the procedure itself would make the entry read code bytes as a pointer.
// Function 0 installs and 1 removes, as the results below show.
int32_t install(int32_t (*entry)(const int32_t*, void* const*), void* procedure, int32_t function = 0) {
  void* word = procedure;
  return entry(&function, &word);
}

// Fixture whose main program is named EXITMAIN; the caller information test expects that name
// back.
class ExitProcedureTest : public MainProgramTest {
 protected:
  ExitProcedureTest() : MainProgramTest("EXITMAIN") {}
  template <typename Body>
  void in_main_program(Body body) {
    in_main_program_context(body);
  }
};
using ExitProcedureDeathTest = ExitProcedureTest;

// The steps build on each other. Outside a run the entry answers -4; inside, removing before
// anything is installed gives -3, a second install -2, an unknown function code (7) -1. Each
// procedure is removed again, so the filter check afterwards sees the state from before the first
// install.
TEST_F(ExitProcedureTest, InstallAndRemoveResults) {
  EXPECT_EQ(install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure)), -4) << "runtime not started";
  in_main_program([&](ProgramContext&) {
    EXPECT_EQ(install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure), 1), -3);
    EXPECT_EQ(install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure)), 0);
    EXPECT_EQ(install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure)), -2);
    EXPECT_EQ(install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure), 1), 0);
    EXPECT_EQ(install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure), 7), -1);
    EXPECT_EQ(install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure)), 0);
    EXPECT_EQ(install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure)), -2);
    EXPECT_EQ(install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure), 1), 0);
    EXPECT_EQ(platform::os::unhandled_exception_filter(), nullptr) << "the previous filter is back";
    // Filled with 7s so that the zeros below prove the call wrote both fields, not that they were
    // zero from the start.
    EXIT_INFORMATION_RECORD record{7, 7, {}};
    EXPECT_EQ(CBL_GET_EXIT_INFO(&record), 0);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.length, 0);
  });
}

// The error procedure runs while the exit information still has kind 0; the exit procedure runs
// after it and sees kind 1 with the message text. The leading ^ also demands that nothing reaches
// standard error before the error procedure's line.
TEST_F(ExitProcedureDeathTest, AbnormalEndCallsTheErrorProcedureThenTheExitProcedure) {
  EXPECT_EXIT(in_main_program([&](ProgramContext&) {
                install(CBL_ERROR_PROC, reinterpret_cast<void*>(&error_procedure));
                install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure));
                // A U-level message goes to the procedures' text only.
                pcb_->vector.QTR1MESS(pcb_, 97, 0, 0);
                QTR1ABND(pcb_, 0, 97);
              }),
              testing::ExitedWithCode(255),
              "^ERROR PROCEDURE GOT QTR0097I-U RUN-TIME SYSTEM IS NOT INSTALLED PROPERLY.*\nERROR kind=0 .*\n"
              "EXIT kind=1 length=[0-9]+ text=QTR0097I-U");
}

// The EXIT line has to come before AFTER, so the procedure runs before in_main_program returns.
// The closing $ rules out a second call later on, and code 3 shows that the child got as far as
// its own last statement.
TEST_F(ExitProcedureDeathTest, StopRunCallsTheExitProcedureOnce) {
  EXPECT_EXIT(
      {
        in_main_program([&](ProgramContext&) { install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure)); });
        std::fprintf(stderr, "AFTER\n");
        testing_support::end_child_at_once(3);
      },
      testing::ExitedWithCode(3), "^EXIT kind=0 length=0 text= result=0\nAFTER\n$");
}

TEST_F(ExitProcedureDeathTest, DecimalDivisionByZeroReachesTheFilter) {
  // The library and its entry are looked up in the parent, so a failed lookup is reported as such
  // and not as a child that ended in the wrong way.
  auto datamanip = platform::os::load_library("datamanip");
  ASSERT_NE(datamanip, nullptr);
  auto divide = reinterpret_cast<int32_t (*)(const PROGRAM_CONTROL_AREA*, const DECIMAL_DIVIDE*)>(
      platform::os::find_symbol(datamanip, "QTR3DIDD"));
  ASSERT_NE(divide, nullptr);
  uint8_t dividend[32] = {}, divisor[16] = {}, quotient[32] = {}, remainder[16] = {};
  // Packed decimal keeps the sign in the low half of the last byte: 0x5C is +5 and 0x0C is +0,
  // with the bytes before them all zero. Leaving the divisor all zero would give it no valid sign.
  dividend[31] = 0x5C;
  divisor[15] = 0x0C;
  DECIMAL_DIVIDE block{dividend, divisor, quotient, remainder, 0, {}};
  // The procedure reports kind 2 with the fault's name, 18 characters, and the child still dies of
  // SIGFPE: the filter reports the fault but does not swallow it.
  EXPECT_EXIT(in_main_program([&](ProgramContext& program) {
                install(CBL_EXIT_PROC, reinterpret_cast<void*>(&exit_procedure));
                divide(program.area, &block);
              }),
              testing::KilledBySignal(SIGFPE), "EXIT kind=2 length=18 text=INT_DIVIDE_BY_ZERO result=0");
}

TEST_F(ExitProcedureTest, CallerInformationAlongTheProgramChain) {
  // OLDPGM is built with 66 where CALLEE takes the default; a query about it answers -5.
  ProgramImage sub("CALLEE"), old("OLDPGM", 66);
  // Builds a counted name without a terminating null. All calls share one static buffer, so a
  // returned record is good only until the next call; the tests use each one at once. Length word
  // and text together must fit in 64 bytes.
  auto name = [](const char* text) {
    static char storage[64];
    auto* record = reinterpret_cast<CALLER_NAME_RECORD*>(storage);
    record->length = static_cast<int32_t>(std::strlen(text));
    std::memcpy(record->name, text, std::strlen(text));
    return record;
  };
  // Laid out to be passed as a CALLER_INFO_RECORD with room for 16 characters. The size field goes
  // in as the buffer's capacity and comes back as the length of the name, so it must be set again
  // before a further query.
  struct {
    int32_t size;
    char buffer[16];
  } info{};
  CALLER_INFO_RECORD* caller = reinterpret_cast<CALLER_INFO_RECORD*>(&info);
  int32_t count = -1;
  EXPECT_EQ(CBL_GET_CALLER_INFO(name("CALLEE"), caller, &count), -4) << "no run unit";
  in_main_program([&](ProgramContext&) {
    call_program(sub, [&](ProgramContext&) -> uint64_t {
      info.size = sizeof info.buffer;
      // Trailing blanks in the name asked for do not matter: "CALLEE  " finds CALLEE.
      EXPECT_EQ(CBL_GET_CALLER_INFO(name("CALLEE  "), caller, &count), 0);
      EXPECT_EQ(std::string(info.buffer, static_cast<size_t>(info.size)), "EXITMAIN");
      info.size = 3;
      // The 64-bit result carries two values: the low half is the code, the high half the length
      // needed. EXITMAIN has 8 characters and only 3 are offered, so the result is 0x8FFFFFFFF: -1
      // below, 8 above.
      int64_t small = CBL_GET_CALLER_INFO(name("CALLEE"), caller, &count);
      EXPECT_EQ(static_cast<int32_t>(small), -1);
      EXPECT_EQ(small >> 32, 8) << "the length needed";
      info.size = sizeof info.buffer;
      // EXITMAIN is on the chain but is its first program and has no caller: -3. A name that is
      // not on the chain at all gives -2.
      EXPECT_EQ(CBL_GET_CALLER_INFO(name("EXITMAIN"), caller, &count), -3);
      EXPECT_EQ(CBL_GET_CALLER_INFO(name("NOTHERE"), caller, &count), -2);
      call_program(old, [&](ProgramContext&) -> uint64_t {
        EXPECT_EQ(CBL_GET_CALLER_INFO(name("OLDPGM"), caller, &count), -5);
        return 0;
      });
      return 0;
    });
  });
}

int end_routine_calls = 0;
void count_end_routine() { ++end_routine_calls; }

// Function 0 registers a routine and returns a handle, or 0 when the table is full; 1 releases a
// handle; 4 runs what is left. The same routine may be registered many times, each taking a slot
// of its own.
TEST_F(ExitProcedureTest, ProcessEndRoutinesTableHoldsAThousand) {
  intptr_t first = QTRBSTTF(0, reinterpret_cast<intptr_t>(&count_end_routine), 0, 0, 0, 0, 0, 0);
  ASSERT_NE(first, 0);
  // Starts at 1 because the first registration already took a slot: 1 + 999 fills the table.
  for (int i = 1; i < 1000; ++i) ASSERT_NE(QTRBSTTF(0, reinterpret_cast<intptr_t>(&count_end_routine), 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(QTRBSTTF(0, reinterpret_cast<intptr_t>(&count_end_routine), 0, 0, 0, 0, 0, 0), 0) << "the 1001st";
  EXPECT_EQ(QTRBSTTF(1, first, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(QTRBSTTF(1, first, 0, 0, 0, 0, 0, 0), 0) << "released already";
  EXPECT_EQ(QTRBSTTF(9, 0, 0, 0, 0, 0, 0, 0), 0);
  // Of the 1000 registered entries one was released, so 999 calls remain. The table itself is gone
  // afterwards, as the null pointer in the PCB shows.
  EXPECT_EQ(QTRBSTTF(4, 0, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(end_routine_calls, 999);
  EXPECT_EQ(pcb_->process_end_routines, nullptr);
}

}  // namespace
