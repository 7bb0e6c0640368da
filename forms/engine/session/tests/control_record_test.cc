// The result fields of the control record and what a failure leaves in
// the message, the event log and the error log.
#include <filesystem>
#include <string>

#include "forms/engine/result/error_context.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {
namespace {

using formengine::result_code;

class ControlRecord : public SessionTest {
 protected:
  ControlRecord() { Zqccm_ErrInit(&ctx_); }
  std::string bytes(size_t stored, size_t length) {
    return std::string(reinterpret_cast<const char*>(forms::control_field(ctl_, stored)), length);
  }
  // The texts of every error log under the work folder.
  std::string error_logs() {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind("ERR-", 0) == 0) all += testing_support::read_file(entry.path());
    return all;
  }
  ZqErrCtx ctx_{};
};

TEST_F(ControlRecord, SuccessAndTheDetailAsText) {
  EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), 0);
  EXPECT_EQ(bytes(80, 2), "00");
  EXPECT_EQ(bytes(84, 4), std::string("00\0\0", 4));
  EXPECT_EQ(ZelpWriteLib(-1, &ctl_, data_), -1);
  EXPECT_EQ(bytes(80, 2), "03");
  EXPECT_EQ(bytes(84, 4), "3010");
}

TEST_F(ControlRecord, KeptResultWinsAndCarriesItsTextAndValue) {
  formengine::set_error(&ctx_, result_code("26", 0x3042), "first", 7);
  Zqccm_ErrKeepFirst(&ctx_);
  formengine::set_error(&ctx_, result_code("25", 0x3041), "second", 9);
  Zqccm_ErrKeepFirst(&ctx_);  // a kept result stays
  EXPECT_EQ(Zqccm_ErrEffective(&ctx_), 0x3236);
  EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), -1);
  EXPECT_EQ(bytes(80, 2), "26");
  EXPECT_EQ(detail(), 0x3042);
  EXPECT_STREQ(ctl_.error_text, "first");
  EXPECT_EQ(u32(176), 7u);
}

TEST_F(ControlRecord, InformationOneIsSuccess) {
  for (uint16_t info : {0x30B0, 0x30B1}) {
    Zqccm_ErrInit(&ctx_);
    formengine::set_error(&ctx_, result_code("I1", info));
    EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), 0);
    EXPECT_EQ(bytes(80, 2), "I1");
    EXPECT_EQ(detail(), info);
  }
  EXPECT_EQ(events(), "");
  formengine::set_error(&ctx_, result_code("I1", 0x30B2));
  EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), -1);
}

TEST_F(ControlRecord, CancelledStatusGoesToTheErrorLogButNotTheEventLog) {
  const intptr_t session = open_plain("PRTHOLD Y\n");
  ASSERT_NE(session, -1);
  block(session)->log->flags |= formengine::kLogErrorFile;
  plain_write();
  set_text(0, "XX");
  EXPECT_EQ(ZelpWriteLib(session, &ctl_, data_), -1);
  EXPECT_EQ(status(), "92");
  EXPECT_EQ(events(), "");
  EXPECT_NE(block(session)->log->flags & formengine::kLogErrorOccurred, 0u);
  EXPECT_EQ(close(session), 0);  // the log files are written out at close
  EXPECT_NE(error_logs().find("0x10013932"), std::string::npos) << error_logs();
}

TEST_F(ControlRecord, OtherFailuresGoToTheEventLogOnce) {
  const intptr_t session = open_plain();
  ASSERT_NE(session, -1);
  plain_write();
  set_text(0, "XX");
  EXPECT_EQ(ZelpWriteLib(session, &ctl_, data_), -1);
  const std::string entries = events();
  EXPECT_NE(entries.find("WRITE error."), std::string::npos) << entries;
  EXPECT_NE(entries.find("ERROR CODE : 25-3041"), std::string::npos) << entries;
  EXPECT_EQ(entries.find("ERROR CODE", entries.find("ERROR CODE") + 1), std::string::npos);
  EXPECT_EQ(close(session), 0);
}

TEST_F(ControlRecord, MessageStaysWithinItsLimit) {
  std::string form(1039, 'F');
  std::memcpy(ctx_.form_file, form.c_str(), form.size() + 1);
  std::memcpy(ctx_.record_name, "RECORD01", 8);
  const std::string field(300, 'N');
  std::vector<uint8_t> data(3000, 0xAB);
  formengine::set_error(&ctx_, result_code("62", 0x1234), nullptr, 2);
  ctx_.primary.field = field.c_str();
  ctx_.primary.data = data.data();
  ctx_.primary.data_length = static_cast<uint32_t>(data.size());
  std::memset(ctx_.primary.extra, 'E', sizeof ctx_.primary.extra - 1);
  ctx_.page_counter = 4;
  EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), -1);
  const std::string message = ctx_.message;
  EXPECT_EQ(message.rfind("5," + form + ",RECORD01," + std::string(128, 'N') + "\n", 0), 0u);
  EXPECT_LE(message.size(), formengine::kMessageLimit);
  EXPECT_GE(message.size(), formengine::kMessageLimit - 1);
  EXPECT_NE(message.find("ABABAB"), std::string::npos);
}

TEST_F(ControlRecord, FolderLineNamesTheSetting) {
  formengine::set_error(&ctx_, result_code("22", 0x3050));
  ctx_.folder = formengine::FolderSetting::kOverlays;
  ctx_.folder_value = "/srv/overlays";
  EXPECT_EQ(Zqccm_ReportResult(&ctl_, &ctx_), -1);
  EXPECT_EQ(std::string(ctx_.message), "1,,,\nOVLPDIR=/srv/overlays\n");
}

}  // namespace
}  // namespace engine_testing
