// Pages that change the printer's settings, on a device opened on an
// ippeveprinter printer: page control brings the working settings record
// in line with each page and changes the device within the job or with a
// new one as "CONTSPOOL" says; the jobs read back with ipptool.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "forms/engine/printer/device_change.h"
#include "forms/engine/printer/device_overlay.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

class DeviceChangeJob : public PrinterDeviceTest {
 protected:
  // Gamma's completed jobs, oldest first: their copies and orientation.
  std::vector<std::string> job_settings(size_t wanted) {
    std::ofstream(dir_.file("attrs.test"))
        << "{\n NAME \"Get-Jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs completed\n"
           " ATTR keyword requested-attributes job-id,copies,orientation-requested\n STATUS successful-ok\n}\n";
    std::vector<std::string> jobs;
    for (int tries = 0; tries < 300; ++tries) {
      const std::string out =
          testing_support::command_output("ipptool -tv " + printers_->uri("Gamma") + " " + dir_.file("attrs.test"));
      jobs.clear();
      std::regex job("job-id \\(integer\\) = (\\d+)([^]*?)(?=job-id \\(|$)");
      for (std::sregex_iterator it(out.begin(), out.end(), job), end; it != end; ++it) {
        std::smatch m;
        const std::string block = (*it)[2];
        std::string copies = "-", orientation = "-";
        if (std::regex_search(block, m, std::regex("copies \\(integer\\) = (\\d+)"))) copies = m[1];
        if (std::regex_search(block, m, std::regex("orientation-requested \\(enum\\) = (\\S+)"))) orientation = m[1];
        jobs.push_back(copies + " " + orientation);
      }
      if (jobs.size() >= wanted) break;
      usleep(100000);
    }
    return jobs;
  }
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv cups_{"COBPLAT_PRINT_JOBS", "CUPS"};
};

TEST_F(DeviceChangeJob, CopiesChangeTheJobAsContspoolSays) {
  std::filesystem::create_directories(dir_.file("spool"));
  struct Case {
    uint8_t contspool;
    size_t jobs;
  } cases[] = {{formengine::kContWithinJob, 1}, {formengine::kContUnlessSides, 2}, {formengine::kContNewJob, 3}};
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.contspool));
    settings().chosen_printer = "Gamma";
    settings().draw_mode = formengine::kRoutePrinter;
    settings().contspool = c.contspool;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << error_status();
    ASSERT_NE(dev->devmode_fields & printplatform::kFieldCopies, 0u);
    formengine::PageSettings& page = ditbl_->device.page;
    // Page 1 as the printer has it, page 2 the same, page 3 in two copies,
    // page 4 landscape.
    const struct {
      uint16_t copies;
      uint8_t format;
    } pages[] = {{0, 1}, {0, 1}, {2, 1}, {2, 2}};
    for (const auto& p : pages) {
      page.copies = p.copies;
      page.print_format = p.format;
      ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
      ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
    }
    EXPECT_EQ(dev->copies[0].record->copies, 2);
    EXPECT_EQ(dev->copies[0].record->orientation, 2);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
    const std::vector<std::string> jobs = job_settings(seen + c.jobs);
    EXPECT_EQ(jobs.size(), seen + c.jobs);
    seen = jobs.size();
  }
}

// The settings library adjusts the working record at each device change,
// handed the printer information's file name and the page's number.
TEST_F(DeviceChangeJob, TheSettingsLibraryRunsAtEachChange) {
  std::filesystem::create_directories(dir_.file("spool"));
  settings().chosen_printer = "Gamma";
  settings().draw_mode = formengine::kRoutePrinter;
  settings().contspool = formengine::kContWithinJob;
  std::strcpy(settings().ext_devmode_lib, "devmode_extra");
  std::strcpy(settings().ext_devmode_arg, "3");
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  ASSERT_NE(dev->ext_library, nullptr);
  uint32_t error = 0;
  auto record = reinterpret_cast<const char* (*)()>(ExZqModGetAddress(dev->ext_library, "DevmodeExtraRecord", &error));
  ASSERT_NE(record, nullptr);
  std::strcpy(settings().base_name, "/forms/info/JOB1.INI");
  ditbl_->page_counter = 4;
  ditbl_->device.page.copies = 2;  // the library gave 3
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(std::string(record()), "SetDEVMODEExtra(0,3,1);SetDEVMODEExtra(0,JOB1.INI,5);");
  EXPECT_EQ(dev->devmode.record->copies, 2);
  EXPECT_EQ(dev->devmode.record->orientation, 2);
  void* held = ExZqModLoad("devmode_extra", &error);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  ExZqModUnload(held);
}

// A printer-resident overlay to set always makes a new device context,
// whatever "CONTSPOOL" says; the close clears it in the printer again.
TEST_F(DeviceChangeJob, APrinterResidentOverlayIsSetWithANewContext) {
  std::filesystem::create_directories(dir_.file("spool"));
  settings().chosen_printer = "Gamma";
  settings().draw_mode = formengine::kRoutePrinter;
  settings().contspool = formengine::kContWithinJob;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  ditbl_->error_context = &ctx_;
  std::strcpy(dev->ovlctl->entries[0].name, "FORM1");
  ditbl_->device.overlay_mode = formengine::kOvlResident;
  ditbl_->device.overlay_flags = formengine::kOverlayLoad;
  void* before = dev->printer_dc;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_NE(dev->printer_dc, before);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  uint32_t error = 0;
  auto record = reinterpret_cast<const char* (*)()>(
      ExZqModGetAddress(dev->overlays->resident, "OverlayPrintLibRecord", &error));
  ASSERT_NE(record, nullptr);
  const std::string name = dev->printer_name;
  // The next page keeps the overlay: no change.
  ditbl_->device.overlay_flags = 0;
  before = dev->printer_dc;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(dev->printer_dc, before);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(std::string(record()), "Pr_SetOverlay(" + name + ",FORM1,0,0);");
  // The record outlives the close: the library is held here too.
  void* held = ExZqModLoad("overlayprintlib", &error);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(std::string(record()), "Pr_SetOverlay(" + name + ",FORM1,0,0);Pr_ClearOverlay(" + name + ");");
  ExZqModUnload(held);
}

}  // namespace
}  // namespace engine_testing
