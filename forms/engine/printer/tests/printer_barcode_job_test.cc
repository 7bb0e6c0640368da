// Bar code commands handed to the printer device opened on an ippeveprinter
// printer: the job's document, as the printer keeps it, rasterised with
// pdftoppm at 600 dpi and read back with zbarimg and ZXingReader.
#include <unistd.h>

#include <filesystem>

#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/barcode_items.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

// Sends bar code items through the whole print path and reads them back from the paper image. The
// test opens a device on the printer, starts a page, draws at set positions, ends the page and
// closes the device. Only then does it wait for the PDF in the printer's spool, rasterise it and
// run the readers on the image. The fixture's environment settings must be in place before the
// device is opened.
class PrinterBarcodeJob : public PrinterDeviceTest {
 protected:
  // Jobs go to the printer through CUPS.
  void SetUp() override {
    PrinterDeviceTest::SetUp();
    std::filesystem::create_directory(dir_.file("spool"));
  }
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "CUPS"};
  // The first PDF document the printer kept, waited for.
  std::string kept_document() {
    // At most 600 waits of 100 ms, so about a minute; after that the result is empty, which the
    // caller must check.
    for (int tries = 0; tries < 600; ++tries) {
      // The folder may not exist yet, and the iterator would throw on a missing one.
      if (std::filesystem::exists(printers_->spool("Gamma")))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(printers_->spool("Gamma")))
          if (entry.is_regular_file() && entry.path().extension() == ".pdf") return entry.path().string();
      usleep(100000);
    }
    return "";
  }
};

TEST_F(PrinterBarcodeJob, SymbolsOfAPrintedPageReadBack) {
  session_->module->edition = 1;  // barsymbols and postalbars
  settings().chosen_printer = "Gamma";
  settings().draw_mode = 1;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << std::hex << ctx_.primary.code;
  struct Placed {
    ExtendedBar item;
    int32_t x, y;  // 1/7200 inch
  };
  ExtendedBar code128;
  code128.data = "PRINTED 128";
  ExtendedBar qr;
  qr.code = 217;
  qr.level = 15;
  qr.data = "Printed QR Code";
  qr.rotation = 3;
  qr.width = qr.height = 10800;
  ExtendedBar postal;
  postal.code = 209;
  postal.data = "15400233-16-4-205";
  // In 1/7200 inch, 7200, 21600 and 43200 put the symbols one, three and six inches down, all one
  // inch across.
  const Placed placed[] = {{code128, 7200, 7200}, {qr, 7200, 21600}, {postal, 7200, 43200}};
  for (const Placed& p : placed) {
    dev->current_x = p.x;
    dev->current_y = p.y;
    const auto bytes = p.item.bytes();
    EXPECT_EQ(zqfwr030_wrrbc(&ctx_, ditbl_, dev, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
  }
  // The write calls can return 0 for an item that was not drawn; its status is then in kept, so
  // that is checked too.
  EXPECT_EQ(formengine::status_of(ctx_.kept.code), formengine::kSuccess) << std::hex << ctx_.kept.code;
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << std::hex << ctx_.primary.code;
  ASSERT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  const std::string document = kept_document();
  ASSERT_FALSE(document.empty());
  const std::string page = dir_.file("page");
  // With -singlefile the output is named page.png, with no page number added.
  testing_support::command_output("pdftoppm -r 600 -gray -png -singlefile " + document + " " + page);
  // QR is disabled here so that this output holds no QR text; that symbol is left to the second
  // reader.
  const std::string linear =
      testing_support::command_output("zbarimg -q --raw -Sqrcode.disable " + page + ".png 2>/dev/null");
  EXPECT_NE(linear.find("PRINTED 128"), std::string::npos) << linear;
  const std::string matrix =
      testing_support::command_output("ZXingReader -noscale -format QRCode -bytes " + page + ".png 2>/dev/null");
  EXPECT_EQ(matrix, "Printed QR Code");
}

}  // namespace
}  // namespace engine_testing
