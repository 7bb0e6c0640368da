// An LW job drawn by the printer library's stand-in and sent through CUPS
// to an ippeveprinter printer: the job's name is the TITLE however it is
// quoted (the lp line is taken apart, never run), with the copies and no
// banner; pdftotext reads the document the printer kept.
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "forms/engine/streams/lw_draw.h"
#include "forms/engine/streams/tests/lw_session_fixture.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"

namespace {

using namespace formengine;
using testing_support::ScopedEnv;

// Fixture that gives each test its own printer. The environment variables are set when the
// fixture's members are built, before SetUp writes the printers file that COBPLAT_PRINTERS names,
// so the file has to be in place before a test opens a job.
class LwPrintJob : public engine_testing::LwSession {
 protected:
  void SetUp() override {
    printers_ = std::make_unique<testing_support::IppTestPrinters>(
        std::vector<testing_support::IppTestPrinters::Printer>{{"Gamma", ""}}, "ipptool pdftotext");
    // The skip returns from SetUp and keeps the test body from running, so nothing below it may be
    // needed for cleanup.
    if (!printers_->available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool and pdftotext";
    // The destination name has to match the PRTNAME a test gives, here Gamma.
    std::ofstream(dir_.file("printers")) << "Dest Gamma device-uri=" << printers_->uri("Gamma") << "\n";
    // which-jobs all is needed because Get-Jobs otherwise lists only jobs not yet completed, and
    // the finished job would be missing from the answer.
    std::ofstream(dir_.file("job.test"))
        << "{\n NAME \"Get-Jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
           " ATTR keyword requested-attributes job-name,copies,job-sheets,job-state\n STATUS successful-ok\n}\n";
  }
  // The printer's jobs' attributes, once none is pending or processing.
  std::string jobs() {
    std::string out;
    // Up to 600 tries with 0.1 s between them, so about a minute of waiting at least. A job-name
    // must be present too, since an empty answer also shows nothing pending. When the tries run
    // out, the last answer is returned and the caller's checks fail on it.
    for (int tries = 0; tries < 600; ++tries) {
      out = testing_support::command_output("ipptool -tv " + printers_->uri("Gamma") + " " + dir_.file("job.test"));
      if (out.find("job-state (enum) = pending") == std::string::npos &&
          out.find("job-state (enum) = processing") == std::string::npos && out.find("job-name") != std::string::npos)
        break;
      usleep(100000);
    }
    return out;
  }

  std::unique_ptr<testing_support::IppTestPrinters> printers_;
  ScopedEnv printers_file_{"COBPLAT_PRINTERS", dir_.file("printers").c_str()};
  ScopedEnv print_{"LWPRINTLIB_PRINT", "CUPS"};
};

TEST_F(LwPrintJob, JobNameCopiesAndNoBannerFromTheLpLine) {
  handle_ = open_plain(lines("BANNER N\nCOPYN 2\nPRTNAME Gamma\nTITLE it's;rm\n"));
  ASSERT_NE(handle_, -1) << status();
  Zelct* session = block(handle_);
  auto* device = static_cast<Devtbl*>(session->device_work);
  session->work.ank_size = 120;
  std::vector<CharCtlEntry> run;
  // One entry for each character, so HELLO gives five entries of one code byte each.
  for (char c : std::string("HELLO")) {
    CharCtlEntry e{};
    e.code[0] = static_cast<uint8_t>(c);
    e.len = 1;
    e.advance = 720;
    run.push_back(e);
  }
  CharCtlTbl table{};
  // The table points into the vector's storage, so it is filled after the last push_back, which
  // could move the entries.
  table.entries = run.data();
  table.char_count = table.run_count = static_cast<uint32_t>(run.size());
  table.cur_x = table.cur_y = 14400;
  table.ank_height = 1440;
  ZqErrCtx ctx{};
  ctx.log = session->log;
  ASSERT_EQ(zqlwk_write(&ctx, session->ditbl, device, &table), 0);
  ASSERT_EQ(close(handle_), 0) << status();
  handle_ = -1;
  // Asked for only after the close has succeeded, as the checks expect a completed job.
  const std::string out = jobs();
  EXPECT_NE(out.find("job-name (nameWithoutLanguage) = it's;rm"), std::string::npos) << out;
  EXPECT_NE(out.find("copies (integer) = 2"), std::string::npos) << out;
  EXPECT_NE(out.find("job-sheets (nameWithoutLanguage) = none"), std::string::npos) << out;
  EXPECT_NE(out.find("job-state (enum) = completed"), std::string::npos) << out;
  // The document the printer kept.
  std::string kept;
  // Stays empty if no PDF turns up at any depth of the spool; the assertion then stops the test
  // before pdftotext is run on an empty name.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(printers_->spool("Gamma")))
    if (entry.path().extension() == ".pdf") kept = entry.path();
  ASSERT_FALSE(kept.empty());
  EXPECT_NE(testing_support::command_output("pdftotext '" + kept + "' -").find("HELLO"), std::string::npos);
}

}  // namespace
