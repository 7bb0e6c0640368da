// Device changes on a device made by hand: the duplex side of each page
// with its blank page, the settings record's duplex value by orientation
// and binding, and the way "CONTSPOOL" makes a change.
#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/drawing_fixture.h"

namespace engine_testing {
namespace {

using namespace formengine;

constexpr uint16_t kSimplex = 0x100, kFront = 0x201, kBack = 0x202;

class DeviceChange : public DrawingDeviceTest {
 protected:
  bool blank_pending() const { return (dev_.dev_flags & kDevBlankPagePending) != 0; }
};

TEST_F(DeviceChange, TheSideOfEachPage) {
  struct Case {
    uint8_t before;
    uint16_t page;
    uint8_t after;
    bool blank;
  } cases[] = {
      {kSideDuplex, kBack, kSideDuplex | kSideBack, false},
      // A duplex page that asks for no back side follows on the back.
      {kSideDuplex, kFront, kSideDuplex | kSideBack, false},
      {kSideDuplex | kSideBack, kFront, kSideDuplex, false},
      {kSideDuplex | kSideBack, kBack, kSideDuplex | kSideBack, true},
      {kSideDuplex, kSimplex, 0, true},
      {kSideDuplex | kSideBack, kSimplex, 0, false},
      {0, kBack, kSideDuplex | kSideBack, true},
      {kSideBack, kBack, kSideDuplex | kSideBack, true},
      {0, kFront, kSideDuplex, false},
      {kSideBack, kSimplex, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.page));
    dev_.duplex_side = c.before;
    dev_.dev_flags = 0;
    ditbl_->device.page.duplex = c.page;
    zqfpg_DuplexSide(ditbl_, &dev_);
    EXPECT_EQ(dev_.duplex_side, c.after);
    EXPECT_EQ(blank_pending(), c.blank);
  }
  // A page without output leaves the sides alone.
  ditbl_->device.page_suppressed = 1;
  dev_.duplex_side = kSideDuplex;
  dev_.dev_flags = 0;
  ditbl_->device.page.duplex = kFront;
  zqfpg_DuplexSide(ditbl_, &dev_);
  EXPECT_EQ(dev_.duplex_side, kSideDuplex);
  EXPECT_FALSE(blank_pending());
}

TEST_F(DeviceChange, TheDuplexValueByOrientationAndBinding) {
  struct Case {
    uint16_t duplex;
    uint8_t orientation, portrait_binding, landscape_binding;
    int32_t value;
  } cases[] = {
      {kSimplex, 2, 1, 1, 1}, {kFront, 2, 0, 1, 2}, {kBack, 2, 1, 0, 3},
      {kFront, 1, 1, 0, 3},   {kBack, 1, 0, 1, 2},  {kFront, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    ditbl_->device.page.duplex = c.duplex;
    ditbl_->device.page.print_format = c.orientation;
    ditbl_->device.page.binding_switch = c.portrait_binding;
    ditbl_->device.page.long_edge = c.landscape_binding;
    EXPECT_EQ(zqfpg_DuplexSide(ditbl_, &dev_), c.value) << std::hex << c.duplex << " " << int{c.orientation};
  }
}

TEST_F(DeviceChange, TheWayOfTheChange) {
  struct Case {
    uint8_t contspool;
    uint32_t changes;
    int32_t overlay;
    int32_t way;
  } cases[] = {
      {kContWithinJob, kChangeCopies | kChangeDuplex, 0, 1},
      {kContWithinJob, kChangePaper, 1, 0},    // a printer-resident overlay to set
      {kContUnlessSides, kChangePaper | kChangeOrientation | kChangeSource, 0, 1},
      {kContUnlessSides, kChangeCopies, 0, 0},
      {kContUnlessSides, kChangeDuplex, 0, 0},
      {kContNewJob, kChangePaper, 0, 0},
      {0, kChangePaper, 0, 0},
      {7, kChangePaper, 0, 0},
  };
  for (const Case& c : cases) {
    settings().contspool = c.contspool;
    dev_.duplex_side = 0;
    EXPECT_EQ(zqfpg292_chgsel(&ctx_, ditbl_, &dev_, c.changes, c.overlay), c.way)
        << int{c.contspool} << " " << c.changes;
  }
  // Within the job, without a document started, the blank page is left
  // pending for the page control; a page without output after a front
  // side turns the sheet.
  settings().contspool = kContWithinJob;
  dev_.dev_flags = kDevBlankPagePending;
  dev_.duplex_side = kSideDuplex | kSideBack;
  EXPECT_EQ(zqfpg292_chgsel(&ctx_, ditbl_, &dev_, kChangePaper, 0), 1);
  EXPECT_TRUE(blank_pending());
  dev_.dev_flags = 0;
  ditbl_->device.page_suppressed = 1;
  dev_.duplex_side = kSideDuplex;
  ditbl_->device.page.duplex = kFront;
  EXPECT_EQ(zqfpg292_chgsel(&ctx_, ditbl_, &dev_, kChangePaper, 0), 1);
  EXPECT_EQ(dev_.duplex_side, kSideDuplex | kSideBack);
  dev_.duplex_side = kSideDuplex;
  ditbl_->device.page.duplex = kBack;
  EXPECT_EQ(zqfpg292_chgsel(&ctx_, ditbl_, &dev_, kChangePaper, 0), 1);
  EXPECT_EQ(dev_.duplex_side, kSideDuplex);
}

}  // namespace
}  // namespace engine_testing
