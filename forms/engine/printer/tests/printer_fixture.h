// A session whose Windows printer device is opened by the tests on
// ippeveprinter printers on loopback, read back with ipptool: the
// printers' attribute files, the print system's destinations, and the
// device's own open and close called on the session's DITBL.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/session/tests/session_fixture.h"
#include "forms/platform/global_memory.h"
#include "platform/gdi/objects.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"

namespace engine_testing {

// An attribute file for ippeveprinter with the papers, sources, sides,
// resolution and colour given.
inline std::string printer_attributes(const std::string& file, const std::string& media, const std::string& sources,
                                      const std::string& sides, const std::string& sides_default, int dpi,
                                      const std::string& colour) {
  std::ofstream(file) << "ATTR keyword media-supported " << media << "\nATTR keyword media-ready " << media
                      << "\nATTR keyword media-default iso_a4_210x297mm\n"
                      << "ATTR keyword media-source-supported " << sources << "\n"
                      << "ATTR keyword sides-supported " << sides << "\nATTR keyword sides-default " << sides_default
                      << "\nATTR collection media-col-default {\n MEMBER collection media-size {\n"
                         "  MEMBER integer x-dimension 21000\n  MEMBER integer y-dimension 29700\n }\n}\n"
                      << "ATTR text printer-make-and-model \"Forms Test\"\n"
                      << "ATTR enum orientation-requested-supported 3,4\n"
                      << "ATTR rangeOfInteger copies-supported 1-99\n"
                      << "ATTR resolution printer-resolution-supported " << dpi << "dpi\n"
                      << "ATTR resolution printer-resolution-default " << dpi << "dpi\n"
                      << "ATTR keyword print-color-mode-supported monochrome,color\n"
                      << "ATTR keyword print-color-mode-default " << colour << "\n";
  return "attributes=" + file;
}

// What ipptool reads of a printer.
struct IppPrinterAnswer {
  int dpi = 0;
  std::string colour;
  std::string sides;
};

// Asks the printer at `uri` for its attributes with ipptool and reads its defaults from the report.
inline IppPrinterAnswer ipp_answer(const std::string& uri) {
  const std::string out = testing_support::command_output("ipptool -tv " + uri + " get-printer-attributes.test");
  IppPrinterAnswer answer;
  std::smatch m;
  if (std::regex_search(out, m, std::regex("printer-resolution-default \\(resolution\\) = (\\d+)dpi")))
    answer.dpi = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex("print-color-mode-default \\(keyword\\) = (\\S+)"))) answer.colour = m[1];
  if (std::regex_search(out, m, std::regex("sides-default \\(keyword\\) = (\\S+)"))) answer.sides = m[1];
  return answer;
}

class PrinterDeviceTest : public SessionTest {
 protected:
  // Alpha: 600 dpi, colour, both sides by default; Beta, the default
  // printer: 300 dpi, monochrome, one side only; Gamma: ippeveprinter's
  // own attributes, which take the PDF documents of print jobs (a printer
  // of an attribute file takes only raster formats).
  void SetUp() override {
    printers_ = std::make_unique<testing_support::IppTestPrinters>(
        std::vector<testing_support::IppTestPrinters::Printer>{
            {"Alpha", printer_attributes(dir_.file("alpha.attrs"), alpha_media(), alpha_sources(),
                                         "one-sided,two-sided-long-edge", "two-sided-long-edge", 600, "color")},
            {"Beta", printer_attributes(dir_.file("beta.attrs"), "iso_a4_210x297mm,na_letter_8.5x11in", "auto",
                                        "one-sided", "one-sided", 300, "monochrome")},
            {"Gamma", gamma_options()}},
        "ipptool");
    if (!printers_->available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool and avahi-daemon";
    // The session is opened on a local printer, which the printers of the
    // tests then replace, and keeps no device of its own: the tests open
    // and close their devices on the session's DITBL.
    std::ofstream(dir_.file("printers")) << "Default Office local-printer=yes\n";
    handle_ = open_without_device();
    ASSERT_NE(handle_, -1) << status();
    destinations(true);
    session_ = block(handle_);
    ditbl_ = session_->ditbl;
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    ctx_.module = session_->module;
    blocks_before_ = ExZqProbeGlobalBlocksInUse();
    brushes_before_ = platform::gdi::live_objects(platform::gdi::ObjectKind::kBrush);
    bitmaps_before_ = platform::gdi::live_objects(platform::gdi::ObjectKind::kBitmap);
  }
  void TearDown() override {
    if (handle_ != -1) close(handle_);
  }
  virtual std::string alpha_media() const { return "iso_a4_210x297mm,na_letter_8.5x11in,jis_b5_182x257mm"; }
  virtual std::string alpha_sources() const { return "auto,manual,tray-1"; }
  // ippeveprinter's options for Gamma ("-2": it prints on both sides).
  virtual std::string gamma_options() const { return ""; }
  // The print system's destinations: Beta the default one, or none.
  void destinations(bool with_default) {
    std::ofstream(dir_.file("printers")) << "Dest Alpha device-uri=" << printers_->uri("Alpha") << "\n"
                                         << (with_default ? "Default" : "Dest") << " Beta device-uri="
                                         << printers_->uri("Beta") << "\nDest Gamma device-uri="
                                         << printers_->uri("Gamma") << "\n";
  }
  formengine::PrinterSettings& settings() { return ditbl_->printer; }
  // Gamma's jobs of a kind ("all", "completed", ...) with their names and
  // states, as ipptool's Get-Jobs prints them.
  std::string gamma_jobs(const std::string& which) {
    std::ofstream(dir_.file("jobs.test"))
        << "{\n NAME \"Get-Jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs $which\n"
           " ATTR keyword requested-attributes job-name,job-state\n STATUS successful-ok\n}\n";
    return testing_support::command_output("ipptool -tv -d which=" + which + " " + printers_->uri("Gamma") + " " +
                                           dir_.file("jobs.test"));
  }
  std::string error_status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint16_t error_detail() const { return formengine::detail_of(ctx_.primary.code); }
  // Nothing of the device is left after its close.
  void expect_nothing_left() {
    EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks_before_);
    EXPECT_EQ(platform::gdi::live_objects(platform::gdi::ObjectKind::kBrush), brushes_before_);
    EXPECT_EQ(platform::gdi::live_objects(platform::gdi::ObjectKind::kBitmap), bitmaps_before_);
  }

  std::unique_ptr<testing_support::IppTestPrinters> printers_;
  testing_support::ScopedEnv destinations_{"COBPLAT_PRINTERS", dir_.file("printers").c_str()};
  testing_support::ScopedEnv windows_{"COBPLAT_WINDOWS_FOLDER", dir_.path().c_str()};
  intptr_t handle_ = -1;
  formengine::Zelct* session_ = nullptr;
  formengine::Ditbl* ditbl_ = nullptr;
  ZqErrCtx ctx_{};
  uint32_t blocks_before_ = 0;
  int64_t brushes_before_ = 0;
  int64_t bitmaps_before_ = 0;
};

}  // namespace engine_testing
