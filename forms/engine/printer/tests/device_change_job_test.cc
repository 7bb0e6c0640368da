// Pages that change the printer's settings, on a device opened on an
// ippeveprinter printer: page control brings the working settings record
// in line with each page and changes the device within the job or with a
// new one as "CONTSPOOL" says; the jobs read back with ipptool.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/settings/paper_map.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

class DeviceChangeJob : public PrinterDeviceTest {
 protected:
  std::string gamma_options() const override { return "-2"; }
  // The device opened on Gamma, drawing on the printer and changing as
  // `contspool` says.
  WinDevtbl* open_on_gamma(uint8_t contspool) {
    settings().chosen_printer = "Gamma";
    settings().draw_mode = formengine::kRoutePrinter;
    settings().contspool = contspool;
    return zqfop_open(&ctx_, ditbl_);
  }
  // Gamma's completed jobs after job `after`, oldest first: their copies,
  // sides, media, source and orientation as Get-Job-Attributes answers for
  // each job, then the size of each page of the document the printer kept
  // (pdfinfo, in points: "595x842"). `after` becomes the last job's number.
  std::vector<std::string> gamma_jobs_after(int* after, size_t wanted) {
    std::ofstream(dir_.file("jobs.test"))
        << "{\n NAME \"Get-Jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs completed\n"
           " ATTR keyword requested-attributes job-id\n STATUS successful-ok\n}\n";
    std::ofstream(dir_.file("attrs.test"))
        << "{\n NAME \"Get-Job-Attributes\"\n OPERATION Get-Job-Attributes\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR integer job-id $job\n"
           " ATTR keyword requested-attributes copies,sides,media,media-source,orientation-requested\n"
           " STATUS successful-ok\n}\n";
    std::vector<int> ids;
    for (int tries = 0; tries < 300; ++tries) {
      const std::string out =
          testing_support::command_output("ipptool -tv " + printers_->uri("Gamma") + " " + dir_.file("jobs.test"));
      ids.clear();
      std::regex job("job-id \\(integer\\) = (\\d+)");
      for (std::sregex_iterator it(out.begin(), out.end(), job), end; it != end; ++it)
        if (const int id = std::stoi((*it)[1]); id > *after) ids.push_back(id);
      if (ids.size() >= wanted) break;
      usleep(100000);
    }
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> settings;
    for (int id : ids) {
      const std::string block = testing_support::command_output("ipptool -tv -d job=" + std::to_string(id) + " " +
                                                                printers_->uri("Gamma") + " " + dir_.file("attrs.test"));
      auto value = [&](const char* name) {
        std::smatch m;
        return std::regex_search(block, m, std::regex(std::string(name) + " \\([a-z]+\\) = (\\S+)")) ? m[1].str()
                                                                                                    : "-";
      };
      settings.push_back(value("copies") + " " + value("sides") + " " + value("media") + " " + value("media-source") +
                         " " + value("orientation-requested") + " " + page_sizes(std::to_string(id)));
      *after = id;
    }
    return settings;
  }
  // The page sizes of a job's kept document.
  std::string page_sizes(const std::string& job_id) {
    for (const auto& entry : std::filesystem::directory_iterator(printers_->spool("Gamma"))) {
      const std::string name = entry.path().filename();
      if (name.rfind(job_id + "-", 0) != 0 || entry.path().extension() != ".pdf") continue;
      const std::string info = testing_support::command_output("pdfinfo -f 1 -l 99 '" + entry.path().string() + "'");
      std::string sizes;
      std::regex size("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts");
      for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it) {
        sizes += (sizes.empty() ? "" : ",") + std::to_string(std::lround(std::stod((*it)[1]))) + "x" +
                 std::to_string(std::lround(std::stod((*it)[2])));
      }
      return sizes;
    }
    return "none";
  }
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv cups_{"COBPLAT_PRINT_JOBS", "CUPS"};
};

// Each page's paper, orientation, copies, sides and source reach the
// printer: paper and orientation as the size of the next PDF page, copies,
// sides and source as the attributes of the print job, so that a change of
// them within the job ("LV1") goes on in a new CUPS job, as a new device
// context does ("LVZ"; "LV2" for copies and sides).
TEST_F(DeviceChangeJob, EachPagesSettingsReachThePdfPagesAndTheJobs) {
  if (testing_support::command_output("command -v pdfinfo").empty()) GTEST_SKIP() << "needs pdfinfo";
  std::filesystem::create_directories(dir_.file("spool"));
  const int32_t a4[2] = {formengine::from_tenth_mm(2100), formengine::from_tenth_mm(2970)};
  const int32_t letter[2] = {formengine::from_tenth_mm(2159), formengine::from_tenth_mm(2794)};
  struct Page {
    const int32_t* size;
    uint8_t format;       // 1 portrait, 2 landscape
    uint16_t copies;      // 0: the printer's own
    uint16_t duplex;      // 0: none asked for
    uint8_t feed;         // 4: the source named "manual"
  };
  const std::vector<Page> pages = {{a4, 1, 0, 0, 0},      {a4, 2, 0, 0, 0},     {letter, 1, 0, 0, 0},
                                   {letter, 1, 2, 0, 0},  {letter, 1, 2, 0x201, 0}, {letter, 1, 2, 0x202, 4}};
  struct Case {
    uint8_t contspool;
    std::vector<std::string> jobs;  // in the order they were made
  } cases[] = {
      // Within the job: paper and orientation as the pages' sizes; copies,
      // sides and the source each in a new CUPS job (the page asking for the
      // back side puts out the blank one first, in the job before it).
      {formengine::kContWithinJob,
       {"1 one-sided iso_a4_210x297mm - portrait 595x842,842x595,612x792",
        "2 one-sided na_letter_8.5x11in - portrait 612x792",
        "2 two-sided-long-edge na_letter_8.5x11in - portrait 612x792,612x792",
        "2 two-sided-long-edge na_letter_8.5x11in manual portrait 612x792"}},
      // A new job for copies and sides, the rest within the job: the same
      // CUPS jobs.
      {formengine::kContUnlessSides,
       {"1 one-sided iso_a4_210x297mm - portrait 595x842,842x595,612x792",
        "2 one-sided na_letter_8.5x11in - portrait 612x792",
        "2 two-sided-long-edge na_letter_8.5x11in - portrait 612x792,612x792",
        "2 two-sided-long-edge na_letter_8.5x11in manual portrait 612x792"}},
      // A new job for each change.
      {formengine::kContNewJob,
       {"1 one-sided iso_a4_210x297mm - portrait 595x842", "1 one-sided iso_a4_210x297mm - landscape 842x595",
        "1 one-sided na_letter_8.5x11in - portrait 612x792", "2 one-sided na_letter_8.5x11in - portrait 612x792",
        "2 two-sided-long-edge na_letter_8.5x11in - portrait 612x792",
        "2 two-sided-long-edge na_letter_8.5x11in manual portrait 612x792"}},
  };
  int last_job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.contspool));
    WinDevtbl* dev = open_on_gamma(c.contspool);
    ASSERT_NE(dev, nullptr) << error_status();
    formengine::PageSettings& page = ditbl_->device.page;
    std::strcpy(page.source_names[3], "manual");
    for (const Page& p : pages) {
      page.paper_size = 255;
      page.page_width = static_cast<uint32_t>(p.size[0]);
      page.page_length = static_cast<uint32_t>(p.size[1]);
      page.print_format = p.format;
      page.copies = p.copies;
      page.duplex = p.duplex;
      page.paper_feed = p.feed;
      page.binding_switch = 0;
      ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
      ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
    }
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
    EXPECT_EQ(gamma_jobs_after(&last_job, c.jobs.size()), c.jobs);
  }
}

// The settings library adjusts the working record at each device change,
// handed the printer information's file name and the page's number.
TEST_F(DeviceChangeJob, TheSettingsLibraryRunsAtEachChange) {
  std::filesystem::create_directories(dir_.file("spool"));
  std::strcpy(settings().ext_devmode_lib, "devmode_extra");
  std::strcpy(settings().ext_devmode_arg, "3");
  WinDevtbl* dev = open_on_gamma(formengine::kContWithinJob);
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

// The exit library's change request ("EXITPAGE!!!" 1) changes the device
// before every page, so that the library sees each page; without it a page
// that changes nothing leaves the device alone.
TEST_F(DeviceChangeJob, TheExitLibrarysRequestChangesTheDeviceAtEachPage) {
  std::filesystem::create_directories(dir_.file("spool"));
  for (uint32_t request : {1u, 0u}) {
    SCOPED_TRACE(request);
    settings().exit_change_request = request;
    std::strcpy(settings().exit_devmode_lib, "devmode_extra");
    std::strcpy(settings().base_name, "/forms/info/JOB1.INI");
    WinDevtbl* dev = open_on_gamma(formengine::kContWithinJob);
    ASSERT_NE(dev, nullptr) << error_status();
    ASSERT_NE(dev->exit_entry, nullptr);
    uint32_t error = 0;
    void* held = ExZqModLoad("devmode_extra", &error);
    auto record = reinterpret_cast<const char* (*)()>(ExZqModGetAddress(held, "DevmodeExtraRecord", &error));
    ASSERT_NE(record, nullptr);
    const std::string before = record();
    for (uint32_t page = 0; page < 3; ++page) {
      ditbl_->page_counter = page;
      ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
      ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
    }
    EXPECT_EQ(std::string(record()).substr(before.size()),
              request == 1 ? "SetDEVMODEExtra(0,JOB1.INI,1);SetDEVMODEExtra(0,JOB1.INI,2);SetDEVMODEExtra(0,JOB1.INI,3);"
                           : "");
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
    ExZqModUnload(held);
  }
}

// A printer-resident overlay to set always makes a new device context,
// whatever "CONTSPOOL" says; the close clears it in the printer again.
TEST_F(DeviceChangeJob, APrinterResidentOverlayIsSetWithANewContext) {
  std::filesystem::create_directories(dir_.file("spool"));
  WinDevtbl* dev = open_on_gamma(formengine::kContWithinJob);
  ASSERT_NE(dev, nullptr) << error_status();
  ditbl_->error_context = &ctx_;
  // The engine core selects the page's overlay; the device's overlay
  // control table takes it with its whole name.
  ditbl_->device.overlay_mode = formengine::kOvlResident;
  ASSERT_NE(ditbl_->ovname, nullptr);
  ditbl_->ovname->count = 1;
  std::strcpy(ditbl_->ovname->names[0], "FORM1LONGNAME");
  ASSERT_EQ(formengine::Zqcdv_OvlSelect(&ctx_, ditbl_, &session_->work), 0) << error_status();
  void* before = dev->printer_dc;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_NE(dev->printer_dc, before);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  uint32_t error = 0;
  auto record = reinterpret_cast<const char* (*)()>(
      ExZqModGetAddress(dev->overlays->resident, "OverlayPrintLibRecord", &error));
  ASSERT_NE(record, nullptr);
  const std::string name = dev->printer_name;
  EXPECT_EQ(dev->ovlctl->count, 1);
  EXPECT_STREQ(dev->ovlctl->entries[0].name, "FORM1LONGNAME");
  EXPECT_EQ(dev->ovlctl->entries[0].number, 1);
  // The next page keeps the overlay: no change.
  ASSERT_EQ(formengine::Zqcdv_OvlSelect(&ctx_, ditbl_, &session_->work), 0) << error_status();
  before = dev->printer_dc;
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(dev->printer_dc, before);
  ASSERT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << error_status();
  // A new overlay name ends the printer's overlay before it sets its own.
  const std::string set = "Pr_ClearOverlay(" + name + ");Pr_SetOverlay(" + name + ",FORM1LONGNAME,0,0);";
  EXPECT_EQ(std::string(record()), set);
  // The record outlives the close: the library is held here too.
  void* held = ExZqModLoad("overlayprintlib", &error);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(std::string(record()), set + "Pr_ClearOverlay(" + name + ");");
  ExZqModUnload(held);
}


}  // namespace
}  // namespace engine_testing
