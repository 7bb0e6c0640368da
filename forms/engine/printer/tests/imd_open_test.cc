// An identification printer opened by the printer device's own open on an
// ippeveprinter printer: the library is opened with the printer chosen,
// its context is the device's, and the close goes through the library and
// leaves nothing behind.
#include "forms/engine/printer/imd_library.h"
#include "forms/engine/printer/tests/imd_stand_in.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace {

using namespace formengine;
using engine_testing::PrinterDeviceTest;

using ImdPrinterOpen = PrinterDeviceTest;

TEST_F(ImdPrinterOpen, TheDeviceOpensAndClosesThroughTheLibrary) {
  engine_testing::ImdStandIn imd;
  ASSERT_TRUE(imd.loaded());
  ditbl_->device.device_class = 1;
  settings().chosen_printer = "Alpha";
  settings().draw_mode = 1;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  EXPECT_EQ(imd.record().rfind("Impp_Open(0,Alpha,", 0), 0u) << imd.record();
  EXPECT_NE(dev->imd, nullptr);
  EXPECT_EQ(dev->printer_dc, dev->draw_dc);
  EXPECT_EQ(ditbl_->prinf->imd_opened & kImdOpenedBit, 1);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  const std::string record = imd.record();
  EXPECT_EQ(record.substr(record.find(';') + 1), "Impp_Start_print(dc);Impp_Close(dc);");
  expect_nothing_left();
  // A library that refuses the printer fails the open and keeps nothing.
  imd.script("Impp_Open=10");
  EXPECT_EQ(zqfop_open(&ctx_, ditbl_), nullptr);
  EXPECT_EQ(error_status(), "10");
  EXPECT_EQ(error_detail(), 0x021F);
  expect_nothing_left();
}

}  // namespace
