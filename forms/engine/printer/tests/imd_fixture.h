// An identification printer opened on the IMD library's stand-in for a
// test: the session, its device information, a device table of the test's
// own and the error context, with readers of the context's status.
#pragma once

#include <cstring>
#include <string>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/tests/imd_stand_in.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace engine_testing {

using formengine::Ditbl;
using formengine::WinDevtbl;
using formengine::Zelct;

class ImdTest : public engine_testing::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(imd_.loaded());
    handle_ = open_without_device();
    ASSERT_NE(handle_, -1) << status();
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    ditbl_->device.device_class = 1;
    ditbl_->printer.color_mode = 2;
    std::memcpy(ditbl_->prinf->device_id, "ABCD", 4);
    dev_.module = session_->module;
    dev_.session = session_;
    dev_.printer_name = printer_name_;
    ctx_.log = session_->log;
    ctx_.module = session_->module;
  }
  void TearDown() override {
    if (dev_.imd != nullptr) zqfcl302_imdcls(&ctx_, ditbl_, &dev_);
    if (handle_ != -1) close(handle_);
  }
  std::string error_status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint16_t error_detail() const { return formengine::detail_of(ctx_.primary.code); }
  void open_printer(const std::string& script = "") {
    imd_.script(script);
    ASSERT_EQ(zqfop041_imdop(&ctx_, ditbl_, &dev_), 0) << error_status() << " " << std::hex << error_detail() << " " << imd_.record();
  }
  // Opened with a sheet inserted, so that reads are made.
  void printing(const std::string& script) {
    open_printer(script);
    ASSERT_EQ(zqfwr033_csins(&ctx_, ditbl_, &dev_), 0);
  }

  engine_testing::ImdStandIn imd_;
  intptr_t handle_ = -1;
  Zelct* session_ = nullptr;
  Ditbl* ditbl_ = nullptr;
  char printer_name_[16] = "IMD1";
  WinDevtbl dev_{};
  ZqErrCtx ctx_{};
};

}  // namespace engine_testing
