// A session opened through the entries whose two device families are
// recording devices.
#pragma once

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/devices/tests/recording_device.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {

// Each test starts with an open session, and a test may call start again with its own lines, which
// closes the earlier session first. The recorders belong to the fixture, so their calls, failing
// and deferred entries carry over such a restart.
class DeviceSession : public SessionTest {
 protected:
  void SetUp() override { start(""); }
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  void start(const std::string& lines) {
    if (handle_ != -1) close(handle_);
    handle_ = open_plain(lines);
    ASSERT_NE(handle_, -1) << status();
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    // These pointers are set on the table of the session just opened, so they have to be set again
    // after every open.
    ditbl_->device.stream_family = &stream_;
    ditbl_->device.printer_family = &printer_;
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
  }
  void use_stream(bool on) { ditbl_->device_kind = on ? formengine::kDeviceStream : formengine::kDeviceWindowsPrinter; }
  std::string error_status() const {
    // The high byte is the first character: a status of 0x3932 gives "92".
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint16_t error_detail() const { return formengine::detail_of(ctx_.primary.code); }

  intptr_t handle_ = -1;
  formengine::Zelct* session_ = nullptr;
  formengine::Ditbl* ditbl_ = nullptr;
  RecordingDevice stream_;
  RecordingDevice printer_;
  ZqErrCtx ctx_{};
};

}  // namespace engine_testing
