// The trace writers' records, read back by an independent decoder written
// with Python's struct module.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/trace/trace_writers.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;

class TraceWriters : public SessionTest {
 protected:
  void SetUp() override {
    session_ = open_plain();
    ASSERT_NE(session_, -1) << status();
    log()->flags |= formengine::kLogTraceFile | formengine::kLogKeep;
  }
  LogTbl* log() { return block(session_)->log; }
  formengine::Zelct* zelct() { return block(session_); }
  // Closes the session and decodes its trace file.
  std::string decoded() {
    std::string folder = log()->folder;
    EXPECT_EQ(close(session_), 0) << status();
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("TRC-", 0) == 0)
        return testing_support::command_output("python3 " TRACE_DECODER " " + entry.path().string());
    return "no trace file";
  }
  void control(const char* word, const char* argument) {
    set_text(0, "CT");
    set_text(18, word);
    set_text(22, argument);
  }

  intptr_t session_ = -1;
};

TEST_F(TraceWriters, OpenWindowAndCloseRecords) {
  set_open_u32(4, 0x00800001);
  openblk_.owner_window = &openblk_;
  ZqLogTrc_Open(zelct(), &openblk_, "printer.ini", nullptr, 3);
  ZqLogTrc_Hwnd(zelct());
  EXPECT_EQ(decoded(), "op 1\nkind 2 length 256 options 0x00000001 owner 0\nop 10\nop 5\nbytes 267\n");
}

TEST_F(TraceWriters, ExtendedControlRecordAndLongName) {
  uint8_t line[130] = {120};
  ZqLogTrc_LWrite(zelct(), &ctl_, line);
  char name[1100];
  std::memset(name, 'n', sizeof name);  // no terminator within 1,040 bytes
  ctl_.extension = name;
  zelct()->options |= formengine::kOptionLongFormName;
  ZqLogTrc_LWrite(zelct(), &ctl_, line);
  const std::string cut(1039, 'n');
  EXPECT_EQ(decoded(), "op 8\nkind 16 length 1312 slot 0 follows 16 name ''\nkind 4 length 122 first 120\n"
                       "op 8\nkind 16 length 1312 slot 256 follows 1040 name '" + cut + "'\n"
                       "kind 4 length 122 first 120\nop 5\nbytes " + std::to_string(2 * (2 + 1317 + 127) + 2) + "\n");
}

TEST_F(TraceWriters, ControlWritesByWordAndArgument) {
  zelct()->record_length = 100;
  uint8_t area[2048] = {};
  const uint16_t covl[2] = {65535, 65535};  // more bytes than 32 bits count: capped at 100
  struct Case {
    const char* word;
    const char* argument;
    const char* data_record;  // "" when none
  };
  const Case cases[] = {
      {"PAGE", "  ", ""},
      {"PAPR", "JP", ""},
      {"PAPR", "US", "kind 4 length 76 first 0\n"},
      {"SCAL", "Y ", "kind 4 length 16 first 0\n"},
      {"SCAL", "N ", ""},
      {"COVL", "  ", "kind 4 length 100 first -1\n"},
      {"XCEL", "  ", "kind 4 length 6 first 4\n"},
      {"XMEM", "  ", ""},  // a null address: no record
  };
  std::string expected;
  for (const Case& c : cases) {
    control(c.word, c.argument);
    std::memset(area, 0, sizeof area);
    if (std::strcmp(c.word, "COVL") == 0) std::memcpy(area, covl, sizeof covl);
    if (std::strcmp(c.word, "XCEL") == 0) area[0] = 4;
    ZqLogTrc_CtlWrite(zelct(), &ctl_, area);
    std::string tail = std::string(" '") + c.argument + c.word + "'";
    expected += "op 4\nkind 16 length 1312 slot 0 follows 16 name ''\n" + std::string(c.data_record) +
                "kind 13 length 6" + tail + "\n";
  }
  std::string got = decoded();
  EXPECT_EQ(got.substr(0, got.rfind("op 5")), expected);
}

// A control word's counts are read only as far as the write's record
// reaches: a one-byte area is never read past (the sanitizer build sees
// it), and the words whose length needs the counts record nothing.
TEST_F(TraceWriters, ControlAreasAreReadNoFurtherThanTheRecord) {
  zelct()->record_length = 1;
  for (const char* word : {"CAN ", "COVL", "XCEL"}) {
    control(word, "  ");
    const auto area = std::make_unique<uint8_t[]>(1);
    area[0] = 9;
    ZqLogTrc_CtlWrite(zelct(), &ctl_, area.get());
  }
  const std::string got = decoded();
  EXPECT_EQ(got.find("kind 4 "), std::string::npos) << got;
  EXPECT_NE(got.find("'  XCEL'"), std::string::npos) << got;
}

TEST_F(TraceWriters, PageControlReadAndOverlay) {
  zelct()->record_length = 40;
  forms::ZelpPageBlk page{};
  ZqLogTrc_Pgctl(zelct(), &ctl_, &page);
  uint8_t forms_control[8] = {3, 1, 2, 3};
  page.form_data = forms_control;
  ZqLogTrc_Pgctl(zelct(), &ctl_, &page);
  ZqLogTrc_Read(zelct(), &ctl_, data_);
  forms::ZelpOverlayBlk overlay{};
  ZqLogTrc_Chgovl(zelct(), &ctl_, &overlay);
  const std::string extended = "kind 16 length 1312 slot 0 follows 16 name ''\n";
  EXPECT_EQ(decoded(), "op 6\n" + extended + "kind 7 length 128\nop 6\n" + extended +
                           "kind 9 length 4\nkind 7 length 128\nop 3\n" + extended +
                           "kind 4 length 40 first 0\nop 7\n" + extended + "kind 8 length 136\nop 5\nbytes " +
                           std::to_string(2 * (2 + 1317 + 133) + 9 + 2 + 1317 + 45 + 2 + 1317 + 141 + 2) + "\n");
}

// In preview trace mode the close leaves the preview marker and releases
// and deletes the in-use marker, which was locked while the job ran.
TEST_F(TraceWriters, CloseMarksTheTraceComplete) {
  testing_support::ScopedEnv preview("ZELDPREVIEW", "ZELDPREVIEW");
  log()->flags |= kLogPreviewTrace;
  ZqLogTrc_Hwnd(zelct());
  const fs::path folder = log()->folder;
  ASSERT_FALSE(folder.empty());
  const int held = ::open((folder / "ZELDPEXECUTE").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  EXPECT_NE(::flock(held, LOCK_EX | LOCK_NB), 0) << "the running job holds its marker";
  ::close(held);
  ZqLogTrc_Close(zelct());
  EXPECT_EQ(log()->in_use_marker, nullptr);
  EXPECT_FALSE(fs::exists(folder / "ZELDPEXECUTE"));
  EXPECT_TRUE(fs::is_regular_file(folder / "ZELDPREVIEW"));
  EXPECT_EQ(close(session_), 0) << status();
}

TEST_F(TraceWriters, NothingWithoutTheTraceBits) {
  log()->flags &= ~formengine::kLogTraceFile;
  ZqLogTrc_Hwnd(zelct());
  ZqLogTrc_Write(zelct(), &ctl_, data_);
  EXPECT_EQ(log()->streams[kLogTrace - 1], nullptr);
  EXPECT_EQ(close(session_), 0);
}

}  // namespace
}  // namespace engine_testing
