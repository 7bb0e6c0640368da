// The page cycle's steps on a device opened on the IPP printers: the spool
// data types a printer's processor takes, the page origin moved by the
// printable area, the retried reset of the device context, the error
// mapping, the abort check and procedure, and the page files' route.
#include <cstdlib>

#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"
#include "platform/ui/windows/window.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

class PageCycle : public PrinterDeviceTest {
 protected:
  WinDevtbl* open_on(const char* printer) {
    settings().chosen_printer = printer;
    settings().draw_mode = 1;
    return zqfop_open(&ctx_, ditbl_);
  }
};

TEST_F(PageCycle, SpoolDataTypesThePrintersProcessorTakes) {
  struct Case {
    const char* printer;
    const char* type;
    int32_t taken;
  } cases[] = {
      // Gamma takes PDF: its processor lists "NT EMF 1.008".
      {"Gamma", "EMF", 1},          {"Gamma", "NT EMF 1.008", 1}, {"Gamma", "NT EMF", 0},
      {"Gamma", "emf", 0},          {"Gamma", "RAW", 0},          {"Gamma", "TEXT", 0},
      // Alpha takes neither PDF nor raw documents: only "RAW" is listed.
      {"Alpha", "RAW", 1},          {"Alpha", "EMF", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " " + c.type);
    WinDevtbl* dev = open_on(c.printer);
    ASSERT_NE(dev, nullptr) << error_status();
    EXPECT_EQ(zqfpg273_winsplchk(&ctx_, dev, c.type), c.taken);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  }
  // A query that fails: -1, the context's code untouched.
  WinDevtbl* dev = open_on("Gamma");
  ASSERT_NE(dev, nullptr);
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_EnumPrintProcessorDatatypes");
  const uint32_t before = ctx_.primary.code;
  EXPECT_EQ(zqfpg273_winsplchk(&ctx_, dev, "EMF"), -1);
  EXPECT_EQ(ctx_.primary.code, before);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

TEST_F(PageCycle, TheOriginMovesByThePrintableAreaOncePerValue) {
  WinDevtbl* dev = open_on("Alpha");
  ASSERT_NE(dev, nullptr);
  uint32_t error = 0;
  const int32_t dpi = ditbl_->prinf->x_resolution;
  ASSERT_EQ(dpi, 600);
  const int32_t offset_x = ExApi_GetDeviceCaps(dev->printer_dc, 112, &error);
  const int32_t offset_y = ExApi_GetDeviceCaps(dev->printer_dc, 113, &error);
  ASSERT_GT(offset_x, 0);  // the printer's media have margins
  ditbl_->device.origin[0][0] = 0;
  dev->origin_x = 10000;
  dev->origin_y = 20000;
  zqfwr_OriginAdjust(ditbl_, dev);
  EXPECT_EQ(dev->origin_x, 10000 - offset_x * 7200 / dpi);
  EXPECT_EQ(dev->origin_y, 20000 - offset_y * 7200 / dpi);
  EXPECT_EQ(dev->current_x, dev->origin_x);
  EXPECT_EQ(dev->current_y, dev->origin_y);
  // The same page again: nothing moves.
  const int32_t x = dev->origin_x;
  zqfwr_OriginAdjust(ditbl_, dev);
  EXPECT_EQ(dev->origin_x, x);
  // A marker of -1 leaves the origin alone.
  ditbl_->device.origin[0][0] = -1;
  dev->origin_x = 500;
  zqfwr_OriginAdjust(ditbl_, dev);
  EXPECT_EQ(dev->origin_x, 500);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
}

TEST_F(PageCycle, TheResetOfTheDeviceContextTriedAgain) {
  WinDevtbl* dev = open_on("Gamma");
  ASSERT_NE(dev, nullptr);
  ditbl_->device.call_retries = 3;
  ditbl_->device.call_interval = 1;
  struct Case {
    const char* fault;
    bool user_cancel;
    bool reset;
    uint32_t first_error;
    uint8_t cancel_seen;
  } cases[] = {
      {"exapi:ExApi_ResetDC=2/1722", false, true, 1722, 0},
      {"exapi:ExApi_ResetDC=4/1722", false, false, 1722, 0},
      {"exapi:ExApi_ResetDC=1/63", false, false, 63, 1},
      // A reset that succeeds while the user cancels counts as failed.
      {"", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    testing_support::ScopedEnv fault("COBPLAT_FAULT", c.fault);
    dev->user_cancel = c.user_cancel ? 1 : 0;
    void* dc = zqfpg394_resetdc(dev->printer_dc, ditbl_, dev);
    EXPECT_EQ(dc, c.reset ? dev->printer_dc : nullptr);
    EXPECT_EQ(settings().prt_error, c.first_error);
    EXPECT_EQ(dev->spooler_cancelled, c.cancel_seen);
  }
  dev->user_cancel = 0;
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
}

TEST_F(PageCycle, PageStartAndEndOnlyWhereTheyBelong) {
  WinDevtbl* dev = open_on("Gamma");
  ASSERT_NE(dev, nullptr);
  // Every call would fail: none is made.
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_StartPage,exapi:ExApi_EndPage");
  dev->dev_flags |= formengine::kDevPageStarted;
  EXPECT_EQ(zqfpg390_startpage(dev->printer_dc, ditbl_, dev), 0);
  dev->dev_flags &= ~formengine::kDevPageStarted;
  EXPECT_EQ(zqfpg391_endpage(dev->printer_dc, ditbl_, dev), 0);
  EXPECT_EQ(settings().prt_error, 0u);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
}

TEST_F(PageCycle, PrinterErrorsByOperation) {
  struct Case {
    uint32_t error;
    int32_t row;
    int32_t mapped;
    uint32_t code;
  } cases[] = {
      {1783, formengine::kRowStartDoc, 1, 0x52b03937}, {5, formengine::kRowEndPage, 1, 0x52b33138},
      {112, formengine::kRowStartPage, 1, 0x52b23230}, {8, formengine::kRowEndDoc, 1, 0x52b13231},
      {53, formengine::kRowDeviceOpen, 1, 0x52133937}, {6, formengine::kRowStartDoc, 0, 0x11111111},
      {1722, 9, 0, 0x11111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ctx_.primary.code = 0x11111111;
    EXPECT_EQ(zqfpg_PrtErrCode(&ctx_, c.error, c.row), c.mapped);
    EXPECT_EQ(ctx_.primary.code, c.code) << std::hex << ctx_.primary.code;
  }
}

// A cancel found by the abort check ends the open page and then discards
// the job; the job stays aborted for every later page control. Without the
// dialog no cancel is looked at.
TEST_F(PageCycle, TheAbortCheckAndProcedure) {
  WinDevtbl* dev = open_on("Gamma");
  ASSERT_NE(dev, nullptr);
  ditbl_->flags |= formengine::kOptionAbortDialog | formengine::kOptionCancelHonoured;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << std::hex << ctx_.primary.code;
  EXPECT_NE(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  EXPECT_NE(dev->abort_dialog, nullptr);
  // The abort procedure asked with the cancel pressed: false at once, the
  // waiting message left alone.
  session_->device_work = dev;
  ASSERT_TRUE(platform::ui::post_message(static_cast<platform::ui::WindowHandle>(dev->owner_window), 0x0400, 0, 0));
  dev->user_cancel = 1;
  EXPECT_EQ(zqfcm301_abprc(dev->printer_dc, 0), 0);
  EXPECT_TRUE(platform::ui::look_at_next_message().has_value());
  ASSERT_NE(dev->dev_flags & formengine::kDevPageStarted, 0u);
  auto* printer = static_cast<platform::gdi::DeviceContext*>(dev->printer_dc);
  const int ended = printer->pages_ended();
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(printer->pages_ended(), ended + 1) << "the open page is ended before the job is cancelled";
  EXPECT_EQ(ctx_.primary.code, 0x12b43932u) << std::hex << ctx_.primary.code;
  EXPECT_EQ(dev->dev_flags & formengine::kDevPageStarted, 0u);
  EXPECT_NE(dev->dev_flags & formengine::kDevJobAborted, 0u);
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(ctx_.primary.code, 0x12b53932u) << std::hex << ctx_.primary.code;
  zqfwr_PumpMessages(dev);
  EXPECT_FALSE(platform::ui::look_at_next_message().has_value());
  ditbl_->flags &= ~formengine::kOptionAbortDialog;
  dev->user_cancel = 1;
  EXPECT_EQ(zqfwr360_brkchk(ditbl_, dev), 0);
  dev->user_cancel = 0;
  session_->device_work = nullptr;
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

// On the page files' route no document is started on the printer; the
// abort dialog is shown once.
TEST_F(PageCycle, ThePageFilesRouteStartsNoDocument) {
  WinDevtbl* dev = open_on("Gamma");
  ASSERT_NE(dev, nullptr);
  settings().draw_mode = 2;
  ditbl_->flags |= formengine::kOptionAbortDialog;
  EXPECT_EQ(zqfwr320_crwin(&ctx_, ditbl_, dev), 0);
  void* dialog = dev->abort_dialog;
  EXPECT_NE(dialog, nullptr);
  EXPECT_EQ(zqfwr320_crwin(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(dev->abort_dialog, dialog);
  EXPECT_EQ(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
}

}  // namespace
}  // namespace engine_testing
