// An identification printer opened by the printer device's own open on an
// ippeveprinter printer: the library is opened with the printer chosen,
// its context is the device's, a page goes through the library's page
// cycle with the device's own fonts, and the close goes through the
// library and leaves nothing behind.
#include <cstring>

#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/imd_stand_in.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace {

using namespace formengine;
using engine_testing::PrinterDeviceTest;

// An identification printer session on Alpha, drawing on the printer.
class ImdPrinterOpen : public PrinterDeviceTest {
 protected:
  void SetUp() override {
    PrinterDeviceTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(imd_.loaded());
    ditbl_->device.device_class = 1;
    settings().chosen_printer = "Alpha";
    settings().draw_mode = 1;
  }
  engine_testing::ImdStandIn imd_;
};

TEST_F(ImdPrinterOpen, TheDeviceOpensAndClosesThroughTheLibrary) {
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  EXPECT_EQ(imd_.record().rfind("Impp_Open(0,Alpha,", 0), 0u) << imd_.record();
  EXPECT_NE(dev->imd, nullptr);
  EXPECT_EQ(dev->printer_dc, dev->draw_dc);
  EXPECT_EQ(ditbl_->prinf->imd_opened & kImdOpenedBit, 1);
  // The identification command reaches such a printer only.
  EXPECT_NE(ditbl_->prinf->features & formengine::kFeatureIdentification, 0u);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  const std::string record = imd_.record();
  EXPECT_EQ(record.substr(record.find(';') + 1), "Impp_Start_print(dc);Impp_Close(dc);");
  expect_nothing_left();
  // A library that refuses the printer fails the open and keeps nothing.
  imd_.script("Impp_Open=10");
  EXPECT_EQ(zqfop_open(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error_status(), "10");
  EXPECT_EQ(error_detail(), 0x021F);
  expect_nothing_left();
}

TEST_F(ImdPrinterOpen, APageThroughTheLibrarysPageCycle) {
  // Cut sheets from the feeder (the output description's feed 1, the
  // page's SUPLY 1) out to the bin of UNLOAD "S3".
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ditbl_->prinf->paper_feed = 1;
  ditbl_->device.page.paper_feed = 1;
  ditbl_->device.page.unload = 3;
  ASSERT_NE(dev, nullptr) << error_status();
  imd_.reset();
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqfwr_pgctl, {}), 0) << error_status();
  dev->current_y = 7200;
  ASSERT_EQ(zqfwr035_print(&ctx_, ditbl_, dev), 0);
  const uint8_t item[] = {0x84, 3, 0x20, 0x1C, 0x10, 0x0E, 'Z', 'I', 'P'};
  DeviceArgs args;
  args.data = item;
  args.length = sizeof item;
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqfwr046_post, args), 0);
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqfwr_pgset, {}), 0) << error_status();
  const std::string page = imd_.record();
  EXPECT_EQ(page.rfind("Impp_Poc(dc,32768 1 ", 0), 0u) << page;
  EXPECT_EQ(page.substr(page.find(';') + 1),
            "Impp_Csf_in(dc,0);Impp_Print(dc,1247);Impp_Print(dc,0);Impp_Mail_loc(dc,1440,720);"
            "Impp_Mail_code(dc,0x8084,ZIP);Impp_Csf_out(dc,1);");
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_NE(imd_.record().find("Impp_Start_print(dc);Impp_Close(dc);"), std::string::npos) << imd_.record();
  expect_nothing_left();
}

}  // namespace
