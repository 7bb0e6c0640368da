// Page start, page end, sheets, the page selection and the deferred device
// error, through recording devices.
#include "forms/engine/devices/tests/device_session.h"
#include "forms/engine/pages/page_control.h"

namespace engine_testing {
namespace {

using namespace formengine;

// Drives page control against a device that records the routines called, then compares their order
// and the counters and flags left in the session. The fixture leaves a page pending with no page
// ended, so start() begins page 1 and end() counts it and makes the next one pending. Tests that
// need another situation set the session fields directly before the call, and they clear the
// recorded calls where earlier ones would mix in. The last tests close the session themselves and
// then set the handle to -1.
class PageControl : public DeviceSession {
 protected:
  void SetUp() override {
    DeviceSession::SetUp();
    session_->pages.page_limit = 999;
    session_->page_started = 1;
    ditbl_->page_counter = 0;
  }
  // Selects the pages listed, with the selection switched on.
  void select(std::initializer_list<uint32_t> pages, uint32_t size = sizeof map_) {
    std::memset(map_, 0, sizeof map_);
    map_[0] = 0x80;
    // Page 2 sets 0x80 >> 2 = 0x20 in byte 0, and page 9 sets 0x40 in byte 1. The map has 16
    // bytes, so pages must stay below 128.
    for (uint32_t page : pages) map_[page / 8] |= static_cast<uint8_t>(0x80u >> (page % 8));
    ditbl_->device.page_map = map_;
    ditbl_->device.page_map_size = size;
  }
  int32_t start() { return zqccm237_pgctl(&ctx_, session_, 0); }
  int32_t end() { return zqccm231_pgskp(&ctx_, session_, 0); }
  int32_t lay_out() {
    const uint8_t record[] = {27, 6, 9, 0, 0, 0, 127};
    return append_command(&ctx_, session_, record, sizeof record);
  }

  uint8_t map_[16] = {};
};

TEST_F(PageControl, OnlyPageTwoSelected) {
  select({2});
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ditbl_->device.page_suppressed, 1);
  ASSERT_EQ(lay_out(), 0);
  ASSERT_EQ(Zqccm_StmFlush(&ctx_, session_), 0);
  ASSERT_EQ(zqccm235_ioctl(&ctx_, session_, kRequestPrint), 0);
  ASSERT_EQ(end(), 0);
  EXPECT_TRUE(printer_.calls.empty());   // page 1 is laid out, nothing reaches the device
  // A suppressed page still counts; otherwise page 2 would never come up for selection.
  EXPECT_EQ(ditbl_->page_counter, 1u);
  EXPECT_EQ(session_->page_started, 1);
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ditbl_->device.page_suppressed, 0);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(printer_.routines(), (std::vector<std::string>{"zqfwr_pgctl", "zqfwr_cr", "zqfwr_pgset"}));
  EXPECT_EQ(ctx_.page_counter, 2u);
  ASSERT_EQ(start(), 0);   // page 3 is not selected
  EXPECT_EQ(ditbl_->device.page_suppressed, 1);
}

TEST_F(PageControl, TheSelectionEndsAtTheBitmapAndTheLimit) {
  // The bit of page 9 is set in the map, but a size of 1 covers only pages 0 to 7, so its refusal
  // comes from the size alone.
  select({1, 2, 9}, 1);
  EXPECT_TRUE(page_selected(map_, 1, 2));
  EXPECT_FALSE(page_selected(map_, 1, 9));   // beyond the bitmap: never read
  EXPECT_FALSE(page_selected(map_, 0, 0));
  EXPECT_FALSE(page_selected(nullptr, 16, 1));
  // The page being started is the counter plus one, here 9.
  ditbl_->page_counter = 8;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ditbl_->device.page_suppressed, 1);
  select({2});
  session_->pages.page_limit = 1;
  ditbl_->page_counter = 1;
  session_->page_started = 1;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ditbl_->device.page_suppressed, 1);  // page 2 is above the limit
  // The limit is still 1 and the page is still 2, so this also shows that the limit does not
  // suppress a page when there is no bitmap.
  ditbl_->device.page_map = nullptr;              // no selection: every page prints
  session_->page_started = 1;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ditbl_->device.page_suppressed, 0);
}

TEST_F(PageControl, SheetsByPrintModeAndFormKind) {
  struct Case {
    uint8_t print_mode;
    uint8_t form_kind;
    uint8_t feed;
    std::vector<std::string> end;
  };
  // Only print mode 0 with form kind 2 and a feed other than 3 ejects the sheet. Each later row
  // changes one of these values and loses the eject, while the flush and the page set remain.
  const Case cases[] = {
      {0, 2, 1, {"zqfwr_cr", "zqfwr034_csejc", "zqfwr_pgset"}},
      {0, 1, 1, {"zqfwr_cr", "zqfwr_pgset"}},
      {1, 2, 1, {"zqfwr_cr", "zqfwr_pgset"}},
      {0, 2, 3, {"zqfwr_cr", "zqfwr_pgset"}},   // manual feed sets the page
  };
  for (const Case& c : cases) {
    printer_.calls.clear();
    session_->print_mode = c.print_mode;
    ditbl_->device.page.form_kind = c.form_kind;
    ditbl_->prinf->paper_feed = c.feed;
    ASSERT_EQ(end(), 0);
    EXPECT_EQ(printer_.routines(), c.end) << int(c.print_mode) << int(c.form_kind) << int(c.feed);
    EXPECT_EQ(session_->page_started, 1);
  }
  printer_.calls.clear();
  session_->print_mode = 0;
  ditbl_->device.page.form_kind = 2;
  ditbl_->prinf->paper_feed = 1;
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(printer_.routines(), (std::vector<std::string>{"zqfwr_pgctl", "zqfwr033_csins"}));
  // A sheet eject in print mode 1 only clears the pending sheet.
  printer_.calls.clear();
  session_->print_mode = 1;
  session_->pages.sheet_pending = 1;
  session_->pages.advancing = 7;
  ASSERT_EQ(zqccm233_csejc(&ctx_, session_, 0), 0);
  EXPECT_EQ(printer_.routines(), std::vector<std::string>{"zqfwr034_csejc"});
  EXPECT_EQ(session_->pages.sheet_pending, 0);
  EXPECT_EQ(ditbl_->device.eject_kind, 3);
  session_->pages.advancing = 6;
  ASSERT_EQ(zqccm232_csins(&ctx_, session_, 0), 0);
  EXPECT_EQ(ditbl_->device.sheet_side, 3);
  // The insert in print mode 1 replaces the form kind 2 set above.
  EXPECT_EQ(ditbl_->device.page.form_kind, 3);
}

TEST_F(PageControl, ADeferredErrorIsReportedByAFlushThatSucceeds) {
  const uint32_t deferred = result_code("9C", 0x30B0);
  printer_.deferred["zqfwr_cr"] = deferred;
  ASSERT_EQ(append_end_of_line(&ctx_, session_), 0);
  // The flush itself succeeds and returns 0, so the error can be seen only in the context's kept
  // result. The device's deferred code is cleared, which keeps the next flush from reporting it
  // again.
  EXPECT_EQ(zqccm234_stmwt(&ctx_, session_, 0), 0);
  EXPECT_EQ(ctx_.kept.code, deferred);
  EXPECT_EQ(ctx_.kept.value, 7u);
  EXPECT_EQ(Zqccm_ErrEffective(&ctx_), status_of(deferred));
  EXPECT_EQ(ditbl_->device.deferred_code, 0u);
  EXPECT_EQ(session_->stream.length, 0u);
  // The first kept result stays.
  printer_.deferred["zqfwr_cr"] = result_code("42", 1);
  ASSERT_EQ(append_end_of_line(&ctx_, session_), 0);
  EXPECT_EQ(zqccm234_stmwt(&ctx_, session_, 0), 0);
  EXPECT_EQ(ctx_.kept.code, deferred);
}

TEST_F(PageControl, AFailingDeviceFailsThePageEnd) {
  printer_.failing["zqfwr_pgset"] = result_code("92", 0x12B5);
  EXPECT_EQ(end(), -1);
  EXPECT_EQ(error_status(), "92");
  // The page is counted only after the device has accepted its end.
  EXPECT_EQ(ditbl_->page_counter, 0u);
}

TEST_F(PageControl, BlocksStepDownThePageThenEndIt) {
  session_->block = 1;
  session_->last_block = 3;
  session_->pages.form.block_sizes[0][0] = 1000;
  session_->pages.form.block_sizes[0][1] = 200;
  session_->work.partition_offset = 50;
  ASSERT_EQ(Zqccm_SkipBlock(&ctx_, session_, 0), 0);
  EXPECT_EQ(session_->block, 2);
  EXPECT_EQ(session_->page_base, 50u);
  // Blocks count from 1, so block 1 uses block_sizes[0]. The old offset 50 becomes the page base,
  // and the new offset is 50 + 1000 + 200 = 1250.
  EXPECT_EQ(session_->work.partition_offset, 1250);
  session_->block = 3;
  ASSERT_EQ(Zqccm_SkipBlock(&ctx_, session_, 1), 0);   // the last block ends the page
  EXPECT_EQ(ditbl_->page_counter, 1u);
  // The last call is the one that starts a page, not zqfwr_pgset, so this forced skip has already
  // begun the next page.
  EXPECT_EQ(printer_.routines().back(), "zqfwr_pgctl");
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(PageControl, TheSessionEndsItsPagesOnTheDevice) {
  session_->output_pending = 1;
  // Zero means a page is in progress, which has to be ended before the library change and, further
  // down, before the device closes.
  session_->page_started = 0;
  uint8_t request[2 + 16 * 520] = {};
  ASSERT_EQ(ZelpChgovlLib(handle_, &ctl_, request), 0) << status();
  EXPECT_EQ(printer_.routines(), (std::vector<std::string>{"zqfwr_cr", "zqfwr_pgset"}));
  EXPECT_EQ(ditbl_->page_counter, 1u);
  session_->page_started = 0;
  session_->output_pending = 1;
  printer_.calls.clear();
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  EXPECT_EQ(printer_.routines(), (std::vector<std::string>{"zqfwr_cr", "zqfwr_pgset", "zqfcl_wincls"}));
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

// The close of a merging session ends its merging before the device
// closes: a page in progress as a page skip while merging, else the sheet
// written as it is; then the page files are deleted, the page still being
// recorded closed first, also after a failed write. A cancelled job writes
// nothing.
TEST_F(PageControl, TheCloseEndsMerging) {
  struct Case {
    const char* label;
    uint8_t page_started;
    uint16_t recorded;
    bool cancelled;
    const char* failing;
    std::vector<std::string> close;
  };
  const std::string write = "zqdmt200_mtwrtmain", files = "zqfmt_windeltmpf", device = "zqfcl_wincls";
  // The page skip is expected only with a page in progress, recorded pages and no cancellation.
  // The third row has a page in progress but nothing recorded, so it takes the plain write.
  const Case cases[] = {
      {"a page in progress", 0, 2, false, nullptr, {"zqdmt231_mtpgskp", device}},
      {"after a finished page", 1, 2, false, nullptr, {write, files, device}},
      {"nothing recorded", 0, 0, false, nullptr, {write, files, device}},
      {"cancelled", 0, 2, true, nullptr, {files, device}},
      {"a failed write", 1, 2, false, "zqdmt200_mtwrtmain", {write, files, device}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case closes its session, so the next one needs a new start before its fields are set.
    DeviceSession::start("");
    session_->pages.merging = 1;
    session_->page_started = c.page_started;
    session_->cancelled = c.cancelled ? 1 : 0;
    ditbl_->merge.name_count = c.recorded;
    printer_.failing.clear();
    if (c.failing != nullptr) printer_.failing[c.failing] = result_code("09", 0x30B0);
    printer_.calls.clear();
    // A failed write makes the close return -1, yet the file deletion and the device close are
    // still expected after it.
    EXPECT_EQ(close(handle_), c.failing != nullptr ? -1 : 0) << status();
    handle_ = -1;
    EXPECT_EQ(printer_.routines(), c.close);
    for (const RecordingDevice::Call& call : printer_.calls) {
      if (call.routine != files) continue;
      EXPECT_EQ(call.value, 1) << "the page being recorded is closed";
    }
  }
}

}  // namespace
}  // namespace engine_testing
