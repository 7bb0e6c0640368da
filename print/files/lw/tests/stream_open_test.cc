// OPEN and CLOSE of LW streams: the library bound once per process under
// lock 38 and released at the end of the runtime, what the stream's open
// receives, and every way the open or the binding fails.
#include <atomic>
#include <thread>

#include "print/files/lw/tests/lw_test_fixture.h"

namespace {

using namespace lw_testing;

class StreamOpenTest : public LwTest {};

TEST_F(StreamOpenTest, OpenListParametersAndDeviceOption) {
  std::string info = information_file("lw.ini", "[PrintInformation]\nSTREAM=LW\nSTREAMENV=ENV1\nDocumentName=MYDOC\n");
  std::string assignment = "PRTNAME:LASER1,,INF(" + info + ")";
  ScopedEnv value("LWOUT", assignment.c_str());
  ScopedEnv script("LWPRINTLIB_SCRIPT", "minqlwk=16");
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_FILE_IDENTIFIER, "LWOUT", 20);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  EXPECT_EQ(file.block()->slots[0], QTR5PTIO_ywrotsql);
  ASSERT_EQ(close(file), 0) << last_report();
  auto calls = log();
  EXPECT_EQ(entries(calls), "load minqlwk mintlwk mgeterr mtrmlwk");
  const LoggedCall& open_call = calls.at(2);
  EXPECT_EQ(open_call.bytes("device"), std::string("\x07\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(open_call.bytes("parameters"), std::string("\x0A\0\x06\0\x01\0\0\0" "2000", 12) + std::string(12, '\0'));
  EXPECT_EQ(open_call.bytes("list"), std::string("\x1F\0\0\0" "\x01\0\x05\0" "MYDOC" "\x02\0\x06\0" "LASER1"
                                                 "\x02\x01\x04\0" "ENV1", 31));
  EXPECT_EQ(calls.at(3).number("handle"), 1);
  EXPECT_EQ(calls.at(4).number("handle"), 1);
  EXPECT_EQ(file.fwa(), nullptr) << "closed";
}

TEST_F(StreamOpenTest, UnicodeProgramsAskForTheUnicodeDesignation) {
  area_.code_set = CODE_SET_UNICODE;
  auto file = opened();
  ASSERT_EQ(close(*file), 0) << last_report();
  auto open_call = calls_of(log(), "mintlwk").at(0);
  EXPECT_EQ(open_call.bytes("parameters").substr(8, 4), "4002");
  EXPECT_EQ(open_call.bytes("device"), std::string(8, '\0')) << "minqlwk gave no flags";
  // A literal assignment names its printer behind its first eight characters.
  std::string printer = folder_.file("lw.txt").substr(8);
  std::string list = open_call.bytes("list");
  EXPECT_EQ(value_at(list, 0, 4), 8 + printer.size());
  EXPECT_EQ(list.substr(4), std::string("\x02\0", 2) + static_cast<char>(printer.size()) + '\0' + printer)
      << "only the printer name has a value";
}

TEST_F(StreamOpenTest, BoundOncePerProcessAndReleasedAtTheEndOfTheRuntime) {
  auto first = opened();
  auto second = std::make_unique<TextFile>(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("lw2.txt"), 20);
  set_up(*second);
  ASSERT_EQ(open(*second, 3), 0) << last_report();
  ASSERT_NE(pcb_->print_stream_binding, nullptr);
  EXPECT_EQ(pcb_->print_stream_binding->unbind, QTR5LWAP_ylistrfn);
  ASSERT_EQ(close(*first), 0);
  ASSERT_EQ(close(*second), 0);
  // The core calls the unbind routine of the binding at the end of the runtime.
  EXPECT_EQ(pcb_->print_stream_binding->unbind(pcb_), 0);
  EXPECT_EQ(pcb_->print_stream_binding, nullptr);
  EXPECT_EQ(dlopen("liblwprintlib.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(entries(log()), "load minqlwk mintlwk mgeterr minqlwk mintlwk mgeterr mtrmlwk mtrmlwk unload");
  EXPECT_EQ(QTR5LWAP(pcb_, 3, nullptr), 0) << "other functions do nothing";
}

// At the end of the runtime the core closes the streams left open and then
// releases the library.
TEST_F(StreamOpenTest, EndOfTheRuntimeClosesStreamsAndReleasesTheLibrary) {
  auto file = stream_file();
  int code = in_process_that_ends([&] {
    if (open(*file, 3) != 0) return 1;
    return write(*file, "LEFT OPEN", kAfter | kLines, 1) != 0 ? 2 : 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(entries(log()), "load minqlwk mintlwk mgeterr msetbwp msetbwp msettfat mputtf mtrmlwk unload");
}

// Threads opening LW streams at once bind the library once.
TEST_F(StreamOpenTest, ThreadsOpeningAtOnceBindTheLibraryOnce) {
  constexpr int kThreads = 6;
  std::vector<std::unique_ptr<printfiles::TextPrintArea>> areas;
  std::vector<FileControlBlock> blocks(kThreads);
  for (FileControlBlock& block : blocks) {
    areas.push_back(std::make_unique<printfiles::TextPrintArea>());
    block.work_area = areas.back().get();
  }
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (FileControlBlock& block : blocks) {
    threads.emplace_back([&, file = &block] {
      if (QTR5LWAP(pcb_, 0, file) != 0 || QTR5LWAP(pcb_, 2, file) != 0) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  auto calls = log();
  EXPECT_EQ(calls_of(calls, "load").size(), 1u);
  EXPECT_EQ(calls_of(calls, "mintlwk").size(), static_cast<size_t>(kThreads));
}

// mgeterr's codes after a good mintlwk, and mintlwk answering no handle:
// memory codes are "*NO PLIST*"; any other code is 125 with its digits, and
// the run unit ends (362). The stream the library opened is closed again.
TEST_F(StreamOpenTest, LibraryCodesAtOpen) {
  struct Case {
    const char* script;
    const char* report;
    const char* entries;
  };
  const Case cases[] = {
      {"mgeterr=8050", "39 *NO PLIST*", "load minqlwk mintlwk mgeterr mtrmlwk"},
      {"mgeterr=8099", "39 *NO PLIST*", "load minqlwk mintlwk mgeterr mtrmlwk"},
      {"mintlwk=0", "39 *NO PLIST*", "load minqlwk mintlwk"},
  };
  for (const Case& c : cases) {
    std::remove(log_path_.c_str());
    ScopedEnv script("LWPRINTLIB_SCRIPT", c.script);
    auto file = stream_file();
    EXPECT_EQ(open(*file, 3), -1) << c.script;
    EXPECT_EQ(last_report(), c.report) << c.script;
    EXPECT_EQ(file->block()->work_area, nullptr) << "the work area went with the FWA";
    QTR5LWAP_ylistrfn(pcb_);
    EXPECT_EQ(entries(log()), std::string(c.entries) + " unload") << c.script;
  }
}

int32_t report_to_stderr(PROGRAM_CONTROL_AREA*, int32_t, void* block) {
  auto* file = static_cast<FileControlBlock*>(block);
  std::fprintf(stderr, "REPORT %d [%.10s]\n", file->result_code, file->detail_text);
  return 3;
}

TEST_F(StreamOpenTest, OtherCodesEndTheRunWithTheirDigits) {
  ScopedEnv script("LWPRINTLIB_SCRIPT", "mgeterr=1234");
  auto file = stream_file();
  pcb_->vector.QTR5IOER = report_to_stderr;
  EXPECT_EXIT(open(*file, 3), testing::ExitedWithCode(255), "REPORT 125 \\[1234      \\]");
}

// Lock 38 answering "abandoned", "timed out" and "failed".
struct LockScript {
  static inline int32_t answer = 0;
  static inline std::vector<int32_t> calls;
};
int32_t scripted_lock(PCB*, int32_t code, int32_t number, uint32_t* error) {
  if (number != 38) return 0;
  LockScript::calls.push_back(code);
  if (error != nullptr) *error = 0x1234;
  return code == SSYC_TRY_LOCK ? LockScript::answer : 0;
}

TEST_F(StreamOpenTest, LockFailuresAreReportedAndAnAbandonedLockIsReleased) {
  struct Case {
    int32_t answer;
    const char* report;
    std::vector<int32_t> calls;
  };
  const Case cases[] = {
      {-1, "134 ABANDONED ", {SSYC_TRY_LOCK, SSYC_TRY_UNLOCK}},
      {-2, "135 THREAD-TIMEOUT", {SSYC_TRY_LOCK}},
      {-3, "136 THREAD=0x1234", {SSYC_TRY_LOCK}},
  };
  pcb_->vector.QTR1SSYC = scripted_lock;
  for (const Case& c : cases) {
    LockScript::answer = c.answer;
    LockScript::calls.clear();
    auto file = stream_file();
    EXPECT_EQ(open(*file, 3), -1);
    EXPECT_EQ(last_report(), c.report);
    EXPECT_EQ(LockScript::calls, c.calls) << c.answer;
    EXPECT_EQ(pcb_->print_stream_binding, nullptr);
  }
  // A lock that works again: the binding is made and the lock given back.
  LockScript::answer = 0;
  LockScript::calls.clear();
  auto file = opened();
  EXPECT_EQ(LockScript::calls, (std::vector<int32_t>{SSYC_TRY_LOCK, SSYC_TRY_UNLOCK}));
  EXPECT_NE(pcb_->print_stream_binding, nullptr);
  ASSERT_EQ(close(*file), 0);
}

TEST_F(StreamOpenTest, SingleThreadedProcessesTakeNoLock) {
  pcb_->single_thread = 1;
  pcb_->vector.QTR1SSYC = scripted_lock;
  LockScript::calls.clear();
  auto file = opened();
  EXPECT_TRUE(LockScript::calls.empty());
  ASSERT_EQ(close(*file), 0);
  pcb_->single_thread = 0;
}

TEST_F(StreamOpenTest, FailedCloseReportsTheCodeAndKeepsTheStream) {
  auto file = opened();
  ScopedEnv script("LWPRINTLIB_SCRIPT", "mtrmlwk#1=77");
  EXPECT_NE(close(*file), 0);
  EXPECT_EQ(last_report(), "125 77        ");
  ASSERT_NE(file->fwa(), nullptr);
  EXPECT_NE(file->fwa()->stream_work_area, nullptr) << "the stream stays for another close";
  // The text print driver keeps the file blocked after a failed CLOSE; the
  // stream itself can be closed again.
  file->fwa()->header.state_flags &= static_cast<uint8_t>(~FWA_BUSY);
  EXPECT_EQ(close(*file), 0) << last_report();
  EXPECT_EQ(entries(log()), "load minqlwk mintlwk mgeterr mtrmlwk mtrmlwk");
}

}  // namespace
