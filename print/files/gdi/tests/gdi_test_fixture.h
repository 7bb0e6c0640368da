// Tests of the GDI print driver: compiled programs play OPEN through the
// hub (QTR5PCHK) with the real driver in slot 29, against IPP Everywhere
// printers (ippeveprinter) that the first test needing them starts on
// loopback, and a CUPS destinations file (COBPLAT_PRINTERS) that names them.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"

#include "print/files/gdi/gdi_driver.h"
#include "print/files/tests/print_test_fixture.h"
#include "testing/scoped_env.h"

namespace gdi_testing {

using namespace printfiles_testing;

inline int free_port() { return testing_support::free_loopback_port(); }
using testing_support::command_output;

// What ipptool reports of a printer's defaults.
struct IppDefaults {
  int dpi = 0;
  int width = 0, length = 0;            // hundredths of a millimetre
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string media;
};

// The test printers: "Alpha", "Beta" (two-sided) and "Raw" (a queue taking
// raw jobs only), each an ippeveprinter.
class IppPrinters {
 public:
  static IppPrinters& get() {
    static IppPrinters printers;
    return printers;
  }
  bool available() const { return printers_.available(); }
  int port(const std::string& name) const { return printers_.port(name); }
  std::string uri(const std::string& name) const { return printers_.uri(name); }
  const IppDefaults& defaults(const std::string& name) const { return defaults_.at(name); }
  // Where the printer keeps the documents of its jobs.
  std::string spool(const std::string& name) const { return printers_.spool(name); }

 private:
  IppPrinters() {
    if (!printers_.available()) return;
    for (const char* name : {"Alpha", "Beta", "Raw"}) defaults_[name] = ask(uri(name));
  }
  static IppDefaults ask(const std::string& uri) {
    std::string out = command_output("ipptool -tv " + uri + " get-printer-attributes.test");
    IppDefaults d;
    std::smatch m;
    auto number = [&](const char* pattern) {
      return std::regex_search(out, m, std::regex(pattern)) ? std::stoi(m[1]) : 0;
    };
    d.dpi = number("printer-resolution-default \\(resolution\\) = (\\d+)dpi");
    d.width = number("media-col-default[^\\n]*x-dimension=(\\d+)");
    d.length = number("media-col-default[^\\n]*y-dimension=(\\d+)");
    d.left = number("media-col-default[^\\n]*media-left-margin=(\\d+)");
    d.top = number("media-col-default[^\\n]*media-top-margin=(\\d+)");
    d.right = number("media-col-default[^\\n]*media-right-margin=(\\d+)");
    d.bottom = number("media-col-default[^\\n]*media-bottom-margin=(\\d+)");
    if (std::regex_search(out, m, std::regex("media-default \\(keyword\\) = (\\S+)"))) d.media = m[1];
    return d;
  }
  testing_support::IppTestPrinters printers_{{{"Alpha", ""}, {"Beta", "-2"}, {"Raw", "raw"}}};
  std::map<std::string, IppDefaults> defaults_;
};

// OPEN through the hub with the real GDI print driver.
class GdiPrintTest : public PrintFileTest {
 protected:
  void SetUp() override {
    PrintFileTest::SetUp();
    pcb_->vector.QTR5PGDI = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(&QTR5PGDI));
  }
  void TearDown() override {
    if (pcb_->gdi_shared_state != nullptr) pcb_->gdi_shared_state->run_unit_end(pcb_);
    PrintFileTest::TearDown();
  }

  // Needs the test printers; the destinations file names them (and any
  // further "Dest" lines given).
  bool with_printers(const std::string& more = "", bool alpha_default = false) {
    IppPrinters& p = IppPrinters::get();
    if (!p.available()) return false;
    std::string lines = std::string(alpha_default ? "Default" : "Dest") + " Alpha port=LPT1: device-uri=" +
                        p.uri("Alpha") + "\n" + (alpha_default ? "Dest" : "Default") +
                        " Beta port=LPT1: device-uri=" + p.uri("Beta") + "\n" + more;
    printers(lines);
    return true;
  }
  void printers(const std::string& lines) {
    std::string path = folder_.file("printers");
    std::ofstream(path) << lines;
    printers_env_ = std::make_unique<testing_support::ScopedEnv>("COBPLAT_PRINTERS", path.c_str());
  }

  // A GDI print file of the program, set up and opened for OUTPUT alone.
  int32_t open_output(PrintFile& file, uint8_t mode = 3) {
    file.block()->open_mode = mode;
    return open({&file});
  }
  int32_t close(PrintFileList files) { return request(2, files); }
  printfiles::GdiFileState* state(PrintFile& file) { return printfiles::gdi_state_of(file.block()); }

  std::unique_ptr<testing_support::ScopedEnv> printers_env_;
};

#define NEED_PRINTERS(...)                                                      \
  if (!with_printers(__VA_ARGS__)) {                                           \
    GTEST_SKIP() << "needs root, unshare, ippeveprinter and avahi-daemon"; \
  }                                                                            \
  static_assert(true)

}  // namespace gdi_testing
