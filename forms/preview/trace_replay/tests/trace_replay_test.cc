// Printing again from the trace: traces written here are replayed into the
// recording stand-in of printapi, whose record of calls and blocks is
// compared byte for byte; damaged traces give their message and no call
// after it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <random>

#include "forms/engine/print_api_records.h"
#include "forms/preview/command_line/preview_options.h"
#include "forms/preview/tests/preview_test_support.h"
#include "forms/preview/trace_replay/tests/printapi_recorder.h"
#include "forms/preview/program/preview_program.h"
#include "forms/preview/trace_replay/trace_replay.h"
#include "platform/ui/dialogs/dialog.h"
#include "testing/scoped_env.h"

namespace {

using printapi_recorder::RecordedCall;
using printpreview::ReplayResult;

// A trace as the engine writes it.
class TraceBuilder {
 public:
  TraceBuilder& marker(uint8_t code) {
    bytes_ += '\x01';
    bytes_ += static_cast<char>(code);
    return *this;
  }
  TraceBuilder& record(uint8_t kind, const std::string& data) {
    bytes_ += static_cast<char>(kind);
    uint32_t length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>(length >> (8 * i));
    bytes_ += data;
    return *this;
  }
  TraceBuilder& raw(const std::string& data) {
    bytes_ += data;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

std::string filled(size_t size, char fill) { return std::string(size, fill); }

// A stored control record with its data length at 92.
std::string control_record(uint32_t length, char fill = 'c', size_t size = 256) {
  std::string record = filled(size, fill);
  std::memcpy(record.data() + 92, &length, 4);
  std::memset(record.data() + 100, 0, 4);
  std::memset(record.data() + 172, 0, 4);  // the error text slot
  return record;
}

// A stored open block: owner window set, the control table flag and slot.
std::string open_block() {
  std::string block = filled(256, 'o');
  uint32_t flags = forms::kOpenControlTableFlag;
  std::memcpy(block.data() + 4, &flags, 4);
  std::memcpy(block.data() + 12, "\x11\x22\x33\x44", 4);
  std::memcpy(block.data() + 24, "\x01\x00\x00\x00", 4);
  std::memset(block.data() + 44, 0, 4);
  return block;
}

class TraceReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    // Held for the test so that the record outlives each run's own load.
    handle_ = dlopen(testing_support::built("bin/printapi_recorder/libprintapi.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle_, nullptr);
    calls_ = reinterpret_cast<printapi_recorder::CallsEntry>(dlsym(handle_, "printapi_recorder_calls"))();
    fail_ = reinterpret_cast<printapi_recorder::FailEntry>(dlsym(handle_, "printapi_recorder_fail"));
    calls_->clear();
    printpreview::options() = printpreview::PreviewCommandLine();
  }
  void TearDown() override { dlclose(handle_); }

  ReplayResult replay(const std::string& trace, std::string* output = nullptr) {
    preview_test::write_file(dir_.file("trace.log"), trace);
    testing::internal::CaptureStdout();
    ReplayResult result = printpreview::reproduce_from_trace(dir_.file("trace.log"), library_, "printer.ini");
    std::string shown = testing::internal::GetCapturedStdout();
    if (output != nullptr) *output = shown;
    return result;
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const RecordedCall& call : *calls_) names.push_back(call.entry);
    return names;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv library_path_{"COBPLAT_LIBRARY_PATH",
                                           testing_support::built("bin/printapi_recorder").c_str()};
  // By path: the real printapi lies beside the programs.
  std::string library_ = testing_support::built("bin/printapi_recorder/libprintapi.so");
  void* handle_ = nullptr;
  std::vector<RecordedCall>* calls_ = nullptr;
  printapi_recorder::FailEntry fail_ = nullptr;
};

TEST_F(TraceReplayTest, ReplaysEveryOperationWithItsBlocks) {
  std::string extended = control_record(3, 'x', 1312);
  extended.replace(272, 4, "EXT!");
  std::string page = filled(128, 'p');
  std::memcpy(page.data() + 28, "\x09\x09\x09\x09", 4);
  TraceBuilder trace;
  trace.marker(1)
      .record(2, open_block())
      .record(3, control_record(0))
      .record(6, std::string("PRT4-A\0", 7))
      .record(6, std::string("PRT4-B\0", 7))
      .record(17, "TABLE-START-0123")
      .record(5, "kept")
      .marker(4)
      .record(16, extended)
      .record(4, "abc")
      .marker(6)
      .record(7, page)
      .record(9, std::string("FORM\0", 5))
      .marker(7)
      .record(8, filled(136, 'v'))
      .marker(10)
      .marker(8)
      .record(3, control_record(2, 'l'))
      .record(4, "zz")
      .raw(std::string(1, '\0'))
      .marker(3)
      .record(11, "medium")
      .marker(5);
  std::string output;
  EXPECT_EQ(replay(trace.bytes(), &output), ReplayResult::kNormalEnd);
  EXPECT_EQ(output, "");
  ASSERT_EQ(entries(), (std::vector<std::string>{"ZelpOpen", "ZelpWrite", "ZelpPgctl", "ZelpChgovl", "ZelpHwnd",
                                                 "ZelpLWrite", "ZelpRead", "ZelpClose"}));
  const RecordedCall& open = (*calls_)[0];
  std::string expected_block = open_block();
  std::memset(expected_block.data() + 12, 0, 4);  // no owner window
  for (size_t slot : {24, 28, 240, 244}) std::memset(expected_block.data() + slot, 0, 4);  // pointer slots are written as zero
  EXPECT_EQ(open.block, expected_block);
  EXPECT_EQ(open.printer_info, "printer.ini");
  EXPECT_EQ(open.data, "PRT4-B");  // the later PRT4
  EXPECT_EQ(open.control_table, std::string("TABLE-START-0123") + '\0');  // padded with zeros
  EXPECT_EQ(open.control, control_record(0));
  const RecordedCall& write = (*calls_)[1];
  EXPECT_EQ(write.handle, 7);
  EXPECT_EQ(write.data, "abc");
  EXPECT_TRUE(write.extension_set);
  EXPECT_EQ(write.control, control_record(3, 'x'));
  std::string expected_page = page;
  std::memset(expected_page.data() + 28, 0, 4);
  EXPECT_EQ((*calls_)[2].block, expected_page);
  EXPECT_EQ((*calls_)[2].data, "FORM");
  EXPECT_EQ((*calls_)[3].block, filled(136, 'v'));
  EXPECT_EQ((*calls_)[4].data, "");  // no owner window passed
  EXPECT_EQ((*calls_)[5].data, "zz");
  EXPECT_FALSE((*calls_)[5].extension_set);  // only a write gets the extension
  EXPECT_EQ((*calls_)[6].data, "zz");
  EXPECT_EQ((*calls_)[7].handle, 7);
}

TEST_F(TraceReplayTest, DamagedTracesStopWithTheOffsetOfTheFaultyRecord) {
  TraceBuilder open;
  open.marker(1).record(2, open_block()).record(3, control_record(0)).raw(std::string(1, '\0'));
  const size_t at = open.size();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08zX", at);
  const std::string bad_data = std::string("The error was found in log data.\n   [offset=") + hex + "]";
  struct Case {
    const char* what;
    std::string tail;
    ReplayResult result;
    size_t calls;  // ZelpOpen ran before the faulty record, then only the close at the end
  } cases[] = {
      {"kind 14", TraceBuilder().record(14, "x").bytes(), ReplayResult::kError, 2},
      {"kind 18", TraceBuilder().record(18, "x").bytes(), ReplayResult::kError, 2},
      {"truncated length", std::string("\x04\x01\x00", 3), ReplayResult::kError, 2},
      {"truncated data", std::string("\x04\x09\x00\x00\x00" "abc", 8), ReplayResult::kError, 2},
      {"missing operation code", std::string("\x01", 1), ReplayResult::kError, 2},
      {"huge length", std::string("\x04\xff\xff\xff\xff", 5), ReplayResult::kError, 2},
      {"record above the cap", std::string("\x0c\x01\x00\x00\x01", 5), ReplayResult::kError, 2},
      {"PRTF above 256", TraceBuilder().record(5, filled(257, 'f')).bytes(), ReplayResult::kError, 2},
      {"DCOM of 255", TraceBuilder().record(3, filled(255, 'c')).bytes(), ReplayResult::kNormalEnd, 2},
      {"unknown operation 9", TraceBuilder().marker(9).marker(5).bytes(), ReplayResult::kError, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls_->clear();
    std::string output;
    EXPECT_EQ(replay(open.bytes() + c.tail, &output), c.result);
    EXPECT_EQ(output, bad_data);
    EXPECT_EQ(entries().size(), c.calls);
    if (!calls_->empty()) {
      EXPECT_EQ(calls_->back().entry, "ZelpClose");  // the open job closed at the end
    }
  }
}

TEST_F(TraceReplayTest, OpenBlockOfTheWrongSizeCallsNothing) {
  std::string output;
  EXPECT_EQ(replay(TraceBuilder().marker(1).record(2, filled(255, 'o')).marker(5).bytes(), &output),
            ReplayResult::kNormalEnd);
  EXPECT_EQ(output, "The error was found in log data.\n   [offset=00000002]");
  EXPECT_TRUE(calls_->empty());
}

TEST_F(TraceReplayTest, FailedCallsAndMissingEntries) {
  TraceBuilder opened;
  opened.marker(1).record(2, open_block()).record(3, control_record(0));
  struct Case {
    const char* what;
    const char* fail_entry;
    const char* status;
    std::string trace;
    std::string message;
  } cases[] = {
      {"write 92", "ZelpWrite", "92", TraceBuilder(opened).marker(4).record(4, "a").marker(5).bytes(), ""},
      {"write 9L", "ZelpWrite", "9L", TraceBuilder(opened).marker(4).marker(5).bytes(), ""},
      {"write 90", "ZelpWrite", "90", TraceBuilder(opened).marker(4).marker(5).bytes(),
       "The error occurred in Zeld.\n   [ZelpWrite (ERR=90) ]"},
      {"hwnd", "ZelpHwnd", "00", TraceBuilder(opened).marker(10).marker(5).bytes(),
       "The error occurred in Zeld.\n   [ZelpHwnd (ERR=00) ]"},
      {"open C3", "ZelpOpen", "C3", TraceBuilder(opened).marker(5).bytes(),
       "The error occurred in Zeld.\n   [ZelpOpen (ERR=C3) ]"},
      {"OpenPP", nullptr, nullptr, TraceBuilder().marker(2).record(2, open_block()).bytes(),
       "A non-supported function exists.\n   [function= ZelpOpenPP]\n   [Error Code =  127]"},
      {"not opened", nullptr, nullptr, TraceBuilder().marker(4).record(4, "a").bytes(),
       "Opening is not performed.\n   [function= ZelpWrite]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls_->clear();
    if (c.fail_entry != nullptr) fail_(c.fail_entry, c.status);
    std::string output;
    EXPECT_EQ(replay(c.trace, &output), ReplayResult::kError);
    EXPECT_EQ(output, c.message);
    for (size_t i = 0; i + 1 < calls_->size(); ++i) EXPECT_NE((*calls_)[i].entry, "ZelpClose");
  }
}

TEST_F(TraceReplayTest, TraceCloseIsExecutedOnceAtTheEnd) {
  EXPECT_EQ(replay(TraceBuilder().marker(1).record(2, open_block()).marker(5).bytes()), ReplayResult::kNormalEnd);
  EXPECT_EQ(entries(), (std::vector<std::string>{"ZelpOpen", "ZelpClose"}));
}

TEST_F(TraceReplayTest, MissingTraceAndLibrary) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(printpreview::reproduce_from_trace(dir_.file("none.log"), library_, "p"), ReplayResult::kError);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), dir_.file("none.log") + " isn't found.\n");
  preview_test::write_file(dir_.file("t.log"), "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(printpreview::reproduce_from_trace(dir_.file("t.log"), "no_such_printapi", "p"), ReplayResult::kError);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "The error occurred by the link of a library.\n   [library= libno_such_printapi.so]\n   [Error Code=  126]");
}

// The Print command of the window replays the job of the command line
// through the real printapi beside the program: its engine refuses the
// stream-mode open of this trace with "99", which the preview reports.
platform::ui::WindowHandle print_window = nullptr;

void press_print_then_close(int32_t) {
  for (auto window : platform::ui::windows_of_class(u"printpreview frame")) {
    if (!platform::ui::is_visible(window) || window == print_window) continue;
    print_window = window;
    platform::ui::post_message(window, platform::ui::kCommandMessage, 32774, 0);
    platform::ui::post_message(window, platform::ui::kCloseMessage, 0, 0);
  }
}

TEST_F(TraceReplayTest, PrintCommandReplaysTheJobsTrace) {
  preview_test::JobFolder job;
  preview_test::write_file(job.folder / "trace.log",
                           TraceBuilder().marker(1).record(2, open_block()).marker(5).bytes());
  platform::ui::set_input_source(press_print_then_close);
  testing::internal::CaptureStdout();
  EXPECT_EQ(printpreview::run_preview(job.engine_line("-xa")), 1);
  const std::string shown = testing::internal::GetCapturedStdout();
  platform::ui::set_input_source(nullptr);
  EXPECT_TRUE(entries().empty());
  EXPECT_NE(shown.find("[ZelpOpen (ERR=99) ]"), std::string::npos) << shown;
}

// A short mutation run: damaged copies of a good trace never read past a
// buffer (the sanitizers watch) and end with at most one message.
TEST_F(TraceReplayTest, MutatedTracesAreRefusedCleanly) {
  TraceBuilder good;
  good.marker(1).record(2, open_block()).record(3, control_record(2)).record(6, "P4").record(17, "T")
      .marker(4).record(16, control_record(2, 'x', 1312)).record(4, "ab")
      .marker(6).record(7, filled(128, 'p')).record(9, "F").marker(7).record(8, filled(136, 'v')).marker(5);
  printpreview::options().quiet_mode = true;
  std::mt19937 random(86);
  for (int round = 0; round < 400; ++round) {
    std::string trace = good.bytes();
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      size_t at = random() % trace.size();
      switch (random() % 3) {
        case 0: trace[at] = static_cast<char>(random()); break;
        case 1: trace.erase(at, 1 + random() % 8); break;
        default: trace.resize(at); break;
      }
      if (trace.empty()) trace = "\x01";
    }
    calls_->clear();
    replay(trace);
  }
}

}  // namespace
