// The trace library beside the engine: absent, present and declining, and
// the order of an entry's trace lines.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "debugger/engine/entries/session/session_block.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/tests/session_fixture.h"
#include "debugger/engine/tests/trace_library.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(SessionTest, WithoutTheLibraryNothingIsTraced) {
  trace_library_beside library(false, false);
  ASSERT_EQ(start("loop 1"), 0);
  EXPECT_EQ(session_->trace.library, nullptr);
  EXPECT_EQ(run().result, 0);
  EXPECT_FALSE(library.written());
}

TEST_F(SessionTest, ALibraryDecliningBothLoadCallsIsUnloadedAtOnce) {
  trace_library_beside library(true, true);
  ASSERT_EQ(start("loop 1"), 0);
  EXPECT_EQ(session_->trace.library, nullptr);
  EXPECT_EQ(session_->trace.logging, nullptr);
  EXPECT_EQ(run().result, 0);
  EXPECT_THAT(library.lines(), ElementsAre("ClearTimeFile", "LogFile 0"));
}

TEST_F(SessionTest, TheStartIsTracedInputsFirstThenTheTargetCallsThenOutputs) {
  trace_library_beside library(true, false);
  ASSERT_EQ(start("loop 1", 0x0207), 0);
  ASSERT_NE(session_->trace.library, nullptr);
  const std::vector<std::string> lines = library.lines();
  ASSERT_GE(lines.size(), 13u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 13);
  EXPECT_THAT(head, ElementsAre("ClearTimeFile", "LogFile 0", "LogFile 2", "LogFile 1",
                                "Logging 0 0 被デバッグプログラム名=" + debuggee(), "Logging 0 0 実行時パラメタ=loop 1",
                                "Logging 0 0 デバッグ情報格納ディレクトリ名リスト=(null)",
                                "Logging 0 0 最大実行中断点数=0", "Logging 0 0 最大通過カウント点数=0",
                                "Logging 0 0 スイッチ類=519", "LogFile 2", "CheckTime 0", "LogFile 1"));
  EXPECT_FALSE(from_line(lines, "CheckTime 768").empty()) << "the start of the target between the blocks";
  EXPECT_THAT(from_line(lines, "CheckTime -1"),
              ElementsAre("CheckTime -1", "LogFile 1", "Logging 0 1 サブコマンド一覧(CCD構造体)=(record)",
                          "Logging 0 1 ロードモジュールID一覧(LID構造体)=(record)",
                          "Logging 0 1 プロセスID=" + std::to_string(process_id_),
                          "Logging 0 1 スレッド情報(TLT構造体)=(record)", "Logging 0 1 復帰値=0", "LogFile 2"));

  ASSERT_EQ(run().result, 0);
  const std::vector<std::string> run_lines = from_line(library.lines(), "CheckTime 7");
  ASSERT_FALSE(run_lines.empty());
  EXPECT_EQ(run_lines.back(), "LogFile 2");
  EXPECT_EQ(run_lines[run_lines.size() - 2], "Logging 7 1 復帰値=0");
}

// Thread events the report hooks hear, with or without start switch 0x4000.
struct heard {
  static inline std::vector<uint16_t> events;
  static void hook(uint16_t event, uint32_t) { events.push_back(event); }
};

TEST_F(SessionTest, Switch4000KeepsExceptionStopsFromTheReportHooks) {
  for (uint16_t switches : {uint16_t{0}, uint16_t{0x4000}}) {
    SCOPED_TRACE(switches);
    ASSERT_EQ(start("segv", switches), 0);
    current_session() = session_;
    ses_set_report_hook(11, heard::hook);
    heard::events.clear();
    reported_stop stop;
    run_until(kEvtLastChance, &stop);
    EXPECT_EQ(stop.evt.type, kEvtLastChance);
    if (switches == 0)
      EXPECT_THAT(heard::events, ElementsAre(18));
    else
      EXPECT_TRUE(heard::events.empty());
    run_until(kEvtProcessEnded);
    EXPECT_THAT(heard::events, ::testing::Contains(2)) << "the end of the process";
    ses_free_session(session_);
    session_ = nullptr;
  }
}

}  // namespace
}  // namespace debugengine::testing
