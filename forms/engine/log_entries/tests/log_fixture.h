// A log table with a module context and a session block that reaches it,
// the log root in the test's folder.
#pragma once

#include <filesystem>
#include <string>

#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {

class LogTableTest : public SessionTest {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    Zqccm_ErrInit(&ctx_);
    ctx_.module = ExZqModOpen(&error);
    ctx_.log = ZqLog_LibraryOpen(&error);
    ASSERT_NE(ctx_.log, nullptr);
    ctx_.log->context = ctx_.module;
    ctx_.log->log_root = root_.c_str();
    ctx_.log->job_limit_mib = 16;
    std::filesystem::create_directories(root_);
    session_.log = ctx_.log;
    session_.module = ctx_.module;
    session_.error_context = &ctx_;
    session_.ditbl = &ditbl_;
  }
  void TearDown() override {
    if (ctx_.log != nullptr) ZqLog_LibraryClose(ctx_.log);
    ExZqModClose(ctx_.module);
  }

  std::string root_ = dir_.file("root");
  ZqErrCtx ctx_{};
  formengine::Ditbl ditbl_{};
  formengine::Zelct session_{};
};

}  // namespace engine_testing
