// The rules of the reads and writes that need no live process: fault
// signals as exception codes, writes into read-only data refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "diagnostics/faultreport/attach/fault_signals.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/modules/module_image.h"

namespace faultreport {
namespace {

TEST(FaultSignalTest, SignalsAndCodesGiveTheExceptionCodes) {
  struct Case {
    int signal, code;
    uint32_t exception;
  } cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005}, {SIGSEGV, SEGV_ACCERR, 0xC0000005}, {SIGBUS, BUS_ADRALN, 0x80000002},
      {SIGBUS, BUS_ADRERR, 0xC0000006},   {SIGFPE, FPE_INTDIV, 0xC0000094},   {SIGFPE, FPE_INTOVF, 0xC0000095},
      {SIGFPE, FPE_FLTDIV, 0xC000008E},   {SIGFPE, FPE_FLTINV, 0xC0000090},   {SIGILL, ILL_PRVOPC, 0xC0000096},
      {SIGILL, ILL_ILLOPC, 0xC000001D},
  };
  for (const Case& c : cases) EXPECT_EQ(fault_exception_code(c.signal, c.code), c.exception) << c.signal << " " << c.code;
  EXPECT_FALSE(is_fault_signal(SIGABRT));
  EXPECT_TRUE(is_fault_signal(SIGBUS));
}

TEST(ProcessDataTest, WritesIntoReadOnlyDataAreRefused) {
  AttachHandle handle;
  int fd = open(ATTACH_TARGET, O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(register_module_image(handle.modules, "attach_target", "/", fd, 0x7f0000000000), 0);
  close(fd);
  const SectionEntry& literals = handle.modules[0].sections[kSectionReadOnly];
  ASSERT_TRUE(literals.present);
  const uint32_t word = 1;
  EXPECT_EQ(write_process_data(handle, literals.start, &word, sizeof word), kWriteFailed);
  EXPECT_EQ(write_process_data(handle, literals.start - 2, &word, sizeof word), kWriteFailed);  // overlapping
  EXPECT_EQ(write_process_data(handle, literals.end + 1, &word, sizeof word), kBadArgument);  // no process
  EXPECT_EQ(write_process_data(handle, literals.start, &word, 0), kBadArgument);
  uint64_t address = 0;
  EXPECT_EQ(find_export(handle, kHookModule, "szErrMsg", address), kNotAllExported);
  EXPECT_EQ(address, 0u);
}

// A program that uses the hook's data directly has its own copy, which
// both it and the hook use: that copy is the one read.
TEST(ProcessDataTest, AnExportTheProgramCopiedIsFoundInTheProgram) {
  AttachHandle handle;
  handle.modules.resize(3);
  handle.modules[0].name = "attach_target";
  handle.modules[1].name = "libfaulthook.so";
  handle.modules[2].name = "libc.so.6";
  handle.modules[1].exports = {{"szErrMsg", 0x7f0000001000, 0, true}, {"bDumpFlag", 0x7f0000002000, 1, true}};
  handle.modules[0].exports = {{"szErrMsg", 0x555500004000, 0, true}, {"_exit", 0x555500001000, 1, false}};
  handle.modules[2].exports = {{"bDumpFlag", 0x7f0000009000, 0, true}, {"_exit", 0x7f0000008000, 1, false}};
  uint64_t address = 0;
  EXPECT_EQ(find_export(handle, kHookModule, "szErrMsg", address), 0);
  EXPECT_EQ(address, 0x555500004000u) << "the program's copy";
  EXPECT_EQ(find_export(handle, kHookModule, "bDumpFlag", address), 0);
  EXPECT_EQ(address, 0x7f0000002000u) << "a later library's name changes nothing";
  EXPECT_EQ(find_export(handle, "attach_target", "szErrMsg", address), 0);
  EXPECT_EQ(address, 0x555500004000u);
  EXPECT_EQ(find_export(handle, kCLibraryModule, "_exit", address), 0);
  EXPECT_EQ(address, 0x7f0000008000u) << "code the program defines (an interceptor) is not a copy";
  EXPECT_EQ(find_export(handle, kHookModule, "dwInlineAddr", address), kNotAllExported);
  EXPECT_EQ(address, 0u);
}

}  // namespace
}  // namespace faultreport
