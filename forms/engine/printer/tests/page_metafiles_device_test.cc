// The recording routes on a device opened on the IPP printers: the merge
// route's page control recording each page into a temporary metafile
// against its reference context (gone with the job), and the device
// context of a device change, reset within the job or deleted for a new
// one, after which the job's calls report a status; the same on the
// printer route, as print jobs of the printer.
#include <unistd.h>

#include <filesystem>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace engine_testing {
namespace {

namespace fs = std::filesystem;
using formengine::WinDevtbl;

class RecordingRoutes : public PrinterDeviceTest {
 protected:
  WinDevtbl* open_on(const char* printer, uint8_t route) {
    settings().chosen_printer = printer;
    settings().draw_mode = route;
    return zqfop_open(&ctx_, ditbl_);
  }
  size_t files_in(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) count += entry.is_regular_file();
    return count;
  }
};

TEST_F(RecordingRoutes, MergeRoutePagesGoIntoTemporaryMetafiles) {
  const std::string work = dir_.file("work");
  fs::create_directories(work);
  testing_support::ScopedEnv folder("ZELDTMP", (work + "/").c_str());
  WinDevtbl* dev = open_on("Gamma", formengine::kRouteMerge);
  ASSERT_NE(dev, nullptr) << error_status();
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  void* reference = dev->merge_dc;
  EXPECT_NE(reference, nullptr);
  EXPECT_NE(dev->dev_flags & formengine::kDevPageMetafile, 0u);
  EXPECT_NE(dev->draw_dc, dev->printer_dc);
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0);
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(dev->merge_dc, reference);  // made once
  EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(files_in(work), 2u);
  EXPECT_EQ(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(files_in(work), 0u);
  expect_nothing_left();
}

TEST_F(RecordingRoutes, AReferenceContextThatCannotBeMade) {
  WinDevtbl* dev = open_on("Gamma", formengine::kRouteMerge);
  ASSERT_NE(dev, nullptr) << error_status();
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_CreateDC");
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(ctx_.primary.code, 0x02B03231u);
  EXPECT_EQ(dev->merge_dc, nullptr);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
}

TEST_F(RecordingRoutes, TheContextOfADeviceChange) {
  const std::string out = dir_.file("OUT");
  fs::create_directories(out);
  WinDevtbl* dev = open_on("Gamma", formengine::kRoutePageFiles);
  ASSERT_NE(dev, nullptr) << error_status();
  settings().metafile_kind = 2;
  std::snprintf(settings().metafile_path, sizeof settings().metafile_path, "%s", out.c_str());
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  // Within the job: the page's metafile closed, the printer's context kept.
  void* printer = dev->printer_dc;
  EXPECT_EQ(zqfwr063_deldcemf(&ctx_, ditbl_, dev, 1), 0);
  EXPECT_EQ(dev->dev_flags & formengine::kDevPageMetafile, 0u);
  EXPECT_EQ(dev->printer_dc, printer);
  ditbl_->device.call_retries = 1;
  ditbl_->device.call_interval = 1;
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_ResetDC=9/6");
    EXPECT_EQ(zqfwr063_deldcemf(&ctx_, ditbl_, dev, 1), -1);
    EXPECT_EQ(ctx_.primary.code, 0x0ABE3836u);
  }
  // For a new job: the context is deleted; the job's later calls report a
  // status and never reach the deleted context.
  EXPECT_EQ(zqfwr063_deldcemf(&ctx_, ditbl_, dev, 0), 0);
  EXPECT_EQ(dev->printer_dc, nullptr);
  ctx_.primary.code = 0;
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(ctx_.primary.code, 0x02B03231u);
  EXPECT_EQ(zqfwr064_opnemf(&ctx_, ditbl_, dev), nullptr);
  EXPECT_EQ(ctx_.primary.code, 0x02B0474Du);
  EXPECT_EQ(zqfwr063_deldcemf(&ctx_, ditbl_, dev, 1), -1);
  EXPECT_EQ(ctx_.primary.code, 0x0ABE3836u);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  EXPECT_EQ(files_in(out), 1u);
}

// On the printer: a change within the job keeps its document, one with a
// new job ends it and the next page starts another; a context that cannot
// be made again leaves later pages failing with "21", none drawn.
TEST_F(RecordingRoutes, DeviceChangesOfAPrinterJob) {
  std::filesystem::create_directory(dir_.file("spool"));
  testing_support::ScopedEnv spool("COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str());
  testing_support::ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  WinDevtbl* dev = open_on("Gamma", formengine::kRoutePrinter);
  ASSERT_NE(dev, nullptr) << error_status();
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfpg291_chgresetdc(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_NE(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(zqfpg290_chgdeldc(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_EQ(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  EXPECT_NE(dev->printer_dc, nullptr);
  EXPECT_EQ(dev->draw_dc, dev->printer_dc);
  ASSERT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), 0) << error_status();
  EXPECT_NE(dev->dev_flags & formengine::kDevDocumentStarted, 0u);
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_CreateDC");
    EXPECT_EQ(zqfpg290_chgdeldc(&ctx_, ditbl_, dev), -1);
    EXPECT_EQ(ctx_.primary.code, 0x02B03231u);
  }
  EXPECT_EQ(dev->printer_dc, nullptr);
  ctx_.primary.code = 0;
  EXPECT_EQ(zqfwr031_pgctl(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(ctx_.primary.code, 0x02B03231u);
  EXPECT_EQ(zqfpg291_chgresetdc(&ctx_, ditbl_, dev), -1);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  // Two documents reached the printer, each ended.
  std::string listed;
  for (int tries = 0; tries < 300; ++tries) {
    listed = gamma_jobs("all");
    size_t completed = 0;
    for (size_t at = listed.find("= completed"); at != std::string::npos; at = listed.find("= completed", at + 1))
      ++completed;
    if (completed == 2) break;
    usleep(100000);
  }
  size_t jobs = 0;
  for (size_t at = listed.find("job-state ("); at != std::string::npos; at = listed.find("job-state (", at + 1)) ++jobs;
  EXPECT_EQ(jobs, 2u) << listed;
  EXPECT_NE(listed.find("= completed"), std::string::npos) << listed;
}

}  // namespace
}  // namespace engine_testing
