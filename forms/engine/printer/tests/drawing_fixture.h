// A Windows printer device made by hand for the drawing tests: a plain
// session, and a device work area whose draw context is a 600 dpi printer
// page (with two raster device fonts) or a 600 dpi image, in twips as the
// device draws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"

namespace engine_testing {

inline constexpr int32_t kTwipsMapping = 6;

class DrawingDeviceTest : public SessionTest {
 protected:
  void SetUp() override {
    handle_ = open_without_device();
    ASSERT_NE(handle_, -1) << status();
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    ctx_.module = session_->module;
    session_->error_context = &ctx_;
    ditbl_->prinf->x_resolution = ditbl_->prinf->y_resolution = 600;
    dev_.eye_catcher[0] = 'D';
    dev_.fonttbl = &fonts_;
    dev_.ank_face = ank_face_;
    dev_.kanji_face = kanji_face_;
    dev_.first_face = first_face_;
    dev_.missing_face = missing_face_;
    dev_.brushes = brushes_;
    dev_.session = session_;
    dev_.module = session_->module;
    use_printer_page();
  }
  void TearDown() override {
    zqfwr_ReleaseFont(&dev_, &fonts_);
    drop_context();
    if (handle_ != -1) close(handle_);
  }
  // An A4-sized 600 dpi printer page offering the raster fonts "PrnMincho"
  // and "PrnGothic".
  void use_printer_page() {
    platform::gdi::PrinterPage page;
    page.sheet_width = 4960;
    page.sheet_height = 7016;
    page.dpi_x = page.dpi_y = 600;
    page.printable_width = 4960;
    page.printable_height = 7016;
    page.device_fonts = {{"PrnMincho", {50, 100}}, {"PrnGothic", {50}}};
    set_context(platform::gdi::DeviceContext::create_printer(page));
  }
  void use_image(int32_t width, int32_t height) {
    set_context(platform::gdi::DeviceContext::create_image(width, height, 600, 600));
  }
  void set_context(platform::gdi::DeviceContext* dc) {
    zqfwr_ReleaseFont(&dev_, &fonts_);
    drop_context();
    dc_ = dc;
    ASSERT_NE(dc_, nullptr);
    uint32_t error = 0;
    ExApi_SetMapMode(dc_, kTwipsMapping, &error);
    dev_.draw_dc = dev_.printer_dc = dc_;
  }
  void drop_context() {
    if (dc_ == nullptr) return;
    platform::gdi::DeviceContext::destroy(dc_);
    dc_ = nullptr;
  }
  formengine::PrinterSettings& settings() { return ditbl_->printer; }

  // A Japanese system: printplatform's Mincho and Gothic faces are
  // "ＭＳ 明朝" and "ＭＳ ゴシック".
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  intptr_t handle_ = -1;
  formengine::Zelct* session_ = nullptr;
  formengine::Ditbl* ditbl_ = nullptr;
  ZqErrCtx ctx_{};
  platform::gdi::DeviceContext* dc_ = nullptr;
  formengine::WinDevtbl dev_{};
  formengine::FontTable fonts_{};
  formengine::ShadingBrush brushes_[formengine::kShadingBrushes]{};
  char ank_face_[512]{};
  char kanji_face_[512]{};
  char first_face_[34]{};
  char missing_face_[34]{};
};

}  // namespace engine_testing
