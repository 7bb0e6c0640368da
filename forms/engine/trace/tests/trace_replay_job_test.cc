// A traced job of the engine replayed by the preview program's reproduction
// into the recording printapi: the same calls in the same order, with the
// same record data and blocks.
#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/engine/trace/trace_writers.h"
#include "forms/preview/trace_replay/tests/printapi_recorder.h"
#include "forms/preview/trace_replay/trace_replay.h"
#include "testing/tree_paths.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;

class TracedJob : public SessionTest {
 protected:
  void SetUp() override {
    recorder_ = dlopen(library_.c_str(), RTLD_NOW);
    ASSERT_NE(recorder_, nullptr) << dlerror();
    calls_ = reinterpret_cast<printapi_recorder::CallsEntry>(dlsym(recorder_, "printapi_recorder_calls"))();
    calls_->clear();
  }
  void TearDown() override { dlclose(recorder_); }

  std::string library_ = testing_support::built("bin/printapi_recorder/libprintapi.so");
  testing_support::ScopedEnv library_path_{"COBPLAT_LIBRARY_PATH",
                                           testing_support::built("bin/printapi_recorder").c_str()};
  void* recorder_ = nullptr;
  std::vector<printapi_recorder::RecordedCall>* calls_ = nullptr;
};

TEST_F(TracedJob, ReplayMakesTheSameCallsWithTheSameBlocks) {
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1) << status();
  formengine::Zelct* zelct = block(session);
  zelct->log->flags |= formengine::kLogTraceFile | formengine::kLogKeep;
  ZqLogTrc_Open(zelct, &openblk_, "printer.ini", nullptr, 3);

  plain_write();
  std::memcpy(data_, "HELLO", 5);
  const uint32_t length = 5;
  std::memcpy(forms::control_field(ctl_, 92), &length, 4);
  ZelpWriteLib(session, &ctl_, data_);
  const std::string written_control(reinterpret_cast<const char*>(forms::control_field(ctl_, 0)), 18);
  forms::ZelpPageBlk page{};
  std::memset(page.head, 'p', sizeof page.head);
  std::memset(page.tail, 'q', sizeof page.tail);
  ZelpPgctlLib(session, &ctl_, &page);
  int window_stand_in = 0;
  ZelpHwndLib(session, &window_stand_in);
  const std::string folder = zelct->log->folder;
  ASSERT_EQ(close(session), 0) << status();

  std::string trace;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("TRC-", 0) == 0) trace = entry.path().string();
  ASSERT_FALSE(trace.empty());
  testing::internal::CaptureStdout();
  const auto result = printpreview::reproduce_from_trace(trace, library_, "printer.ini");
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, printpreview::ReplayResult::kNormalEnd) << shown;

  std::vector<std::string> entries;
  for (const auto& call : *calls_) entries.push_back(call.entry);
  ASSERT_EQ(entries, (std::vector<std::string>{"ZelpOpen", "ZelpWrite", "ZelpPgctl", "ZelpHwnd", "ZelpClose"}));
  const auto& write = (*calls_)[1];
  EXPECT_EQ(write.control.substr(0, 18), written_control);
  EXPECT_EQ(write.data, "HELLO");
  const auto& pgctl = (*calls_)[2];
  ASSERT_EQ(pgctl.block.size(), 128u);
  EXPECT_EQ(pgctl.block.substr(0, 28), std::string(28, 'p'));
  EXPECT_EQ(pgctl.block.substr(28, 4), std::string(4, '\0')) << "the form data pointer is written as 0";
  EXPECT_EQ(pgctl.block.substr(32), std::string(96, 'q'));
}

}  // namespace
}  // namespace engine_testing
