// Attaching to child programs with ptrace: holding, the hook's event, the
// notice, faults, the hardware watch, the environment, release and end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/tests/attach_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace faultreport {
namespace {

using testing::TargetChild;


// Attaches to the child once it is ready; null (with a failure) when that fails.
AttachHandle* attach_ready(TargetChild& child, const WatchArea* watch = nullptr) {
  // Blocks until the child has written its "ready" line, so its mode is set up before the attach.
  // A different line gives pid 0. Failures are only noted here, because the function returns a
  // value; callers assert that the handle is not null.
  uint32_t pid = child.ready();
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  int32_t result = attach_process(pid, -1, watch, handle, detail);
  EXPECT_EQ(result, 0) << detail;
  return handle;
}

bool has_module(const AttachHandle& handle, const std::string& name) {
  for (const ModuleRecord& module : handle.modules)
    if (module.name == name) return true;
  return false;
}

TEST(AttachTest, HoldsTheProcessThenSignalsTheHookAndReleasesIt) {
  TargetChild child({"hold"});
  std::string event;
  uint32_t pid = child.ready(&event);
  ASSERT_NE(pid, 0u);
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  // The number the child printed is a descriptor in the child's own table, not in this process.
  // The child polls it without a time limit, so if it were never signalled, the later read of
  // "signalled" would not return.
  ASSERT_EQ(attach_process(pid, std::atoi(event.c_str()), nullptr, handle, detail), 0) << detail;
  ASSERT_FALSE(handle->modules.empty());
  EXPECT_EQ(handle->modules[0].name, "attach_target");
  EXPECT_NE(handle->main_code_start, 0u);
  EXPECT_TRUE(has_module(*handle, "libfaulthook.so"));
  EXPECT_NE(handle->exit_address, 0u);
  // Every image the maps list from its first byte is a module.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    size_t path = line.find(" /");
    // Keeps lines that have a path and file offset 0, where the image's first byte is mapped. The
    // line begins with "start-end", so strtoull stops at the hyphen and yields the start address.
    if (path == std::string::npos || line.find(" 00000000 ") == std::string::npos) continue;
    uint64_t start = std::strtoull(line.c_str(), nullptr, 16);
    bool known = false;
    for (const ModuleRecord& module : handle->modules) known |= module.image_base == start;
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(release_process(handle), 0);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(child.line(), "signalled");  // the wait ended once the process was held and let go
  child.close_input();
  EXPECT_EQ(child.exit_code(), 0);
  // The release above set the handle to null, and a null handle is refused, not ignored.
  EXPECT_EQ(release_process(handle), kBadArgument);
}

TEST(AttachTest, AModuleFileReplacedAfterLoadingIsNotReadAsTheModule) {
  testing_support::TempDir dir;
  std::string program = dir.file("attach_target");
  ASSERT_EQ(std::system(("cp " + std::string(ATTACH_TARGET) + " " + program).c_str()), 0);
  std::string libraries = std::string(ATTACH_TARGET).substr(0, std::string(ATTACH_TARGET).rfind('/'));
  // The copy runs from the temporary directory, so the loader is pointed at the directory of the
  // original program for its libraries. This must be set before TargetChild forks, as the child
  // inherits the environment at that moment.
  testing_support::ScopedEnv library_path("LD_LIBRARY_PATH", libraries.c_str());
  TargetChild child({"env"}, program);
  uint32_t pid = child.ready();
  // Another file under its name: the mapping still holds the first.
  ASSERT_EQ(std::system(("cp /bin/true " + program + ".new && mv " + program + ".new " + program).c_str()), 0);
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(attach_process(pid, -1, nullptr, handle, detail), 0) << detail;
  // This name comes from the assembly in attach_target. The file now at that path is /bin/true,
  // which has no such symbol, so finding it shows that the mapped image was read. The mv replaced
  // only the directory entry, leaving the running program's file intact.
  EXPECT_EQ(handle->modules[0].object_names, std::vector<std::string>{"HELLO.OBJ"});
  EXPECT_EQ(handle->modules[0].cobol_symbols, 1u);
  EXPECT_EQ(release_process(handle), 0);
}

TEST(AttachTest, AProcessTracedAlreadyIsRefused) {
  TargetChild child({"traced"});
  uint32_t pid = child.ready();
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  // The child asked to be traced by its parent, this test, before it wrote "ready". A process has
  // one tracer at a time, so the attach fails and the system's error arrives in `detail`.
  EXPECT_EQ(attach_process(pid, -1, nullptr, handle, detail), kAttachRefused);
  EXPECT_EQ(detail, EPERM);
  EXPECT_EQ(handle, nullptr);
}

TEST(AttachTest, TheHooksNoticeIsReportedWithItsFaultInformation) {
  TargetChild child({"notice"});
  AttachHandle* handle = attach_ready(child);
  ASSERT_NE(handle, nullptr);
  int32_t detail = 0;
  // The child waits for a line before it queues its signal, so the notice cannot come before the
  // attach is complete.
  child.say("go");
  ASSERT_EQ(wait_report_event(handle, false, detail), 0) << detail;
  EXPECT_EQ(handle->event.type, kEventNotice);
  EXPECT_EQ(handle->event.error_text, "JMP0015I-U CANNOT CALL PROGRAM 'NOPE'.");
  EXPECT_TRUE(handle->event.dump_flag);
  EXPECT_EQ(handle->event.where.module_name, "attach_target");
  // The child stored this function's address in dwInlineAddr, so the location comes from the fault
  // information, not from where the signal was raised.
  EXPECT_EQ(handle->event.where.other_symbol, "hello_notice_point");
  EXPECT_EQ(release_process(handle), 0);
  EXPECT_EQ(child.line(), "notice sent");
}

TEST(AttachTest, AHookTextWithoutItsNulIsCutAtItsBuffer) {
  TargetChild child({"notice", "nonul", "libcrypt.so.1"});
  AttachHandle* handle = attach_ready(child);
  ASSERT_NE(handle, nullptr);
  int32_t detail = 0;
  child.say("go");
  ASSERT_EQ(wait_report_event(handle, false, detail), 0) << detail;
  EXPECT_EQ(handle->event.type, kEventNotice);
  // The child filled the whole buffer with 'A' and left no NUL, so the text has to end at the
  // buffer's size and not run into the data behind it.
  EXPECT_EQ(handle->event.error_text, std::string(2016, 'A'));
  // The library it loaded after the attach.
  std::string loaded = child.line();
  // rfind with position 0 tests for a prefix. When loading fails the child writes "not loaded: "
  // and the reason, which the failure message then shows.
  EXPECT_EQ(loaded.rfind("loaded ", 0), 0u) << loaded;
  // An address in a library loaded after the attach is found by reading the maps again.
  AddressDescriptor where;
  where.address = std::strtoull(loaded.c_str() + 7, nullptr, 16) + 1;
  ASSERT_EQ(describe_process_address(*handle, where), 0);
  // Only the prefix is compared, because the maps give the file a link resolves to, and that name
  // can be longer than the one loaded.
  EXPECT_EQ(where.module_name.rfind("libcrypt.so.1", 0), 0u) << where.module_name;
  EXPECT_EQ(where.section_type, kSectionOutside);
  EXPECT_EQ(release_process(handle), 0);
}

TEST(AttachTest, AFaultGoesToTheHandlerFirstAndEndsTheProcessWhenPassedOn) {
  TargetChild child({"fault"});
  AttachHandle* handle = attach_ready(child);
  ASSERT_NE(handle, nullptr);
  int32_t detail = 0;
  child.say("go");
  ASSERT_EQ(wait_report_event(handle, true, detail), 0) << detail;
  // The child's handler writes this on the first SIGSEGV and restores the default action, and the
  // store then faults again. Finding the line already written shows that the event reported is the
  // second fault, not the first.
  EXPECT_EQ(child.line(), "handler");
  EXPECT_EQ(handle->event.type, kEventUnhandled);
  EXPECT_EQ(handle->event.exception_code, 0xC0000005u);
  EXPECT_EQ(handle->event.where.module_name, "attach_target");
  EXPECT_EQ(handle->event.thread_id, handle->process_id);
  // Waiting again lets the process go on with its fault, now under the default action, so it dies
  // of SIGSEGV and the code is 128 + 11 = 139.
  ASSERT_EQ(wait_report_event(handle, true, detail), 0) << detail;
  EXPECT_EQ(handle->event.type, kEventEnded);
  EXPECT_EQ(handle->event.exit_code, 128 + SIGSEGV);
  // The wait above has already collected the child. Without this mark the fixture's destructor
  // would kill and wait for a process id that is no longer the child's.
  child.mark_reaped();
  EXPECT_EQ(release_process(handle), 0);
}

TEST(AttachTest, WatchedWritesOfTheProgramStopItOnEveryThread) {
  // Each length gets a fresh child. The write goes to the last four watched bytes, so a watch that
  // covers too little is noticed: length 12 gives "p8", the word from byte 8 to 11.
  for (uint32_t length : {4u, 8u, 12u, 16u}) {
    SCOPED_TRACE(length);
    TargetChild child({"watch"});
    uint32_t pid = child.ready();
    std::string area = child.line();
    WatchArea watch{std::strtoull(area.c_str() + 5, nullptr, 16), length};
    AttachHandle* handle = nullptr;
    int32_t detail = 0;
    ASSERT_EQ(attach_process(pid, -1, &watch, handle, detail), 0) << detail;
    // A write from the runtime's library is passed over; the program's own
    // in the last watched word stops it, so does one from a later thread.
    std::string last = std::to_string(length - 4);
    // Both lines are queued before the wait. The child takes them in order, so if the runtime's
    // write stopped it, the first event would come before "done r" and in another module.
    child.say("r");
    child.say("p" + last);
    ASSERT_EQ(wait_report_event(handle, false, detail), 0) << detail;
    EXPECT_EQ(child.line(), "done r");
    EXPECT_EQ(handle->event.type, kEventWatchHit);
    EXPECT_EQ(handle->event.where.module_name, "attach_target");
    EXPECT_NE(handle->event.where.other_symbol.find("own_write"), std::string::npos);
    EXPECT_EQ(handle->event.thread_id, handle->process_id);
    // Sent while the child is still held, and taken up once the next wait lets it run. Byte 0 lies
    // inside the watch at every length, and the write comes from a thread started after the
    // attach.
    child.say("t0");
    ASSERT_EQ(wait_report_event(handle, false, detail), 0) << detail;
    EXPECT_EQ(handle->event.type, kEventWatchHit);
    EXPECT_NE(handle->event.thread_id, handle->process_id);
    EXPECT_EQ(release_process(handle), 0);
    EXPECT_EQ(child.line(), "done p" + last);
    EXPECT_EQ(child.line(), "done t0");
    child.say("p0");  // no trap is left behind
    // With a trap still set and no tracer, the write would end the child by SIGTRAP and this line
    // would be empty.
    EXPECT_EQ(child.line(), "done p0");
    child.close_input();
    EXPECT_EQ(child.exit_code(), 0);
  }
}

TEST(AttachTest, ATerminationRequestEndsTheWaitAndReleaseLeavesNoWatch) {
  TargetChild child({"watch"});
  uint32_t pid = child.ready();
  std::string area = child.line();
  WatchArea watch{std::strtoull(area.c_str() + 5, nullptr, 16), 4};
  AttachHandle* handle = nullptr;
  int32_t detail = 0;
  ASSERT_EQ(attach_process(pid, -1, &watch, handle, detail), 0) << detail;
  // Has to follow the attach: under the default action the signal would end the test run itself.
  raise(SIGTERM);  // noted while attached, not acted on
  EXPECT_EQ(wait_report_event(handle, false, detail), kSystemFailure);
  EXPECT_EQ(detail, kDetailWaitFailed);
  EXPECT_EQ(release_process(handle), 0);
  // Byte 0 is inside the watched area, so this write shows that a release after a failed wait also
  // removes the watch.
  child.say("p0");
  EXPECT_EQ(child.line(), "done p0");
  child.close_input();
  EXPECT_EQ(child.exit_code(), 0);
}

TEST(AttachTest, EnvironmentAndCommandLineAreTheProcesss) {
  TargetChild child({"env", "with words"});
  AttachHandle* handle = attach_ready(child);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->has_environment);
  // The child set this variable after its start, so it is found only if the current environ array
  // is read, not the starting block. The length 22 is the 20 letters and both NULs; without it the
  // leading NUL would make the string empty.
  EXPECT_NE(handle->environment.find(std::string("\0LATE_NAME=late value\0", 22)), std::string::npos);
  // The first NUL ends the last entry and the second closes the block.
  EXPECT_EQ(handle->environment.substr(handle->environment.size() - 2), std::string("\0\0", 2));
  ASSERT_TRUE(handle->has_command_line);
  EXPECT_EQ(handle->command_line, testing::command_output("ps -o args= -p " + std::to_string(handle->process_id)));
  EXPECT_EQ(release_process(handle), 0);
}

TEST(AttachTest, AGarbageEnvironArrayFallsBackToTheStartingEnvironment) {
  TargetChild child({"env", "garbage"});
  AttachHandle* handle = attach_ready(child);
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(handle->has_environment);
  // The child pointed environ at address 16, where nothing can be read. The variable set after its
  // start is lost with the array, while PATH, inherited from the test run, is still in the
  // starting block and must be set there.
  EXPECT_EQ(handle->environment.find("LATE_NAME="), std::string::npos);
  EXPECT_NE(handle->environment.find("PATH="), std::string::npos);
  EXPECT_EQ(release_process(handle), 0);
  child.close_input();
  EXPECT_EQ(child.exit_code(), 0);
}

TEST(AttachTest, EndingGivesTheParentTheExitCode) {
  TargetChild parent({"parent", "env"});
  // The "ready" line comes from the process that the child forks, which shares its output, so the
  // attach goes to the grandchild and the child stays free to wait for it.
  AttachHandle* handle = attach_ready(parent);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(end_process(handle, 7), 0);
  EXPECT_EQ(handle, nullptr);
  // A killed process would be reported as 128 plus the signal, so 7 shows that the process ended
  // by an exit with the requested code.
  EXPECT_EQ(parent.line(), "exit 7");
}

}  // namespace
}  // namespace faultreport
