// Forms print jobs played through the print API against an ippeveprinter
// printer on loopback that keeps its jobs' documents: the printer
// information of each job, the page controls of the program, the jobs as
// ipptool's Get-Jobs lists them, the retry log of the job.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "forms/engine/printapi/printapi.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace engine_testing {

// One job of the printer as Get-Jobs answers it.
struct ListedJob {
  std::string name;
  std::string state;
  std::string format;
};

class PrintJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.file("spool"));
    std::filesystem::create_directories(dir_.file("logs"));
    printers_ = std::make_unique<testing_support::IppTestPrinters>(
        std::vector<testing_support::IppTestPrinters::Printer>{{"Gamma", ""}}, "ipptool pdfinfo qpdf");
    if (!printers_->available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, ipptool, pdfinfo and qpdf";
    std::ofstream(dir_.file("printers")) << "Default Gamma device-uri=" << printers_->uri("Gamma") << "\n";
    std::ofstream(dir_.file("jobs.test"))
        << "{\n NAME \"Get-Jobs\"\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
           " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
           " ATTR keyword requested-attributes job-name,job-state,document-format-supplied\n"
           " STATUS successful-ok\n}\n";
  }

  // Opens a job on the printer information lines; -1 with the status set.
  // The job is named after its printer information file.
  intptr_t open_job(const std::string& lines, const std::string& name = "job") {
    std::ofstream(dir_.file(name + ".ini")) << lines;
    open_ = forms::ZelpOpenBlk{};
    control_ = forms::ZelpCtlRec{};
    // The program drives its pages with page controls.
    const uint32_t options = 0x80000000;
    std::memcpy(forms::open_field(open_, 4), &options, sizeof options);
    return ZelpOpen(&open_, &control_, dir_.file(name + ".ini").c_str(), nullptr);
  }
  // One page of the program: its end asked for, without a form.
  int32_t page(intptr_t handle) {
    forms::ZelpPageBlk block{};
    block.head[0] = 1;
    std::memcpy(forms::control_field(control_, 10), "        ", 8);
    return ZelpPgctl(handle, &control_, &block);
  }
  // An empty line written, one line down.
  int32_t line(intptr_t handle) {
    char text[2] = {};
    const uint32_t length = sizeof text;
    std::memcpy(forms::control_field(control_, 92), &length, 4);
    std::memcpy(forms::control_field(control_, 0), "  ", 2);
    std::memcpy(forms::control_field(control_, 18), "A001", 4);
    return ZelpLWrite(handle, &control_, text);
  }
  int32_t close_job(intptr_t handle) { return ZelpClose(handle, &control_); }
  std::string status() {
    return std::string(reinterpret_cast<const char*>(forms::control_field(control_, 80)), 2);
  }
  uint32_t code() {
    uint32_t value = 0;
    std::memcpy(&value, forms::control_field(control_, 84), 4);
    return value;
  }

  // The printer's jobs, waited for until none is pending or processing (at
  // most a minute: the printer takes its time on a loaded machine).
  std::vector<ListedJob> jobs() {
    std::vector<ListedJob> listed;
    for (int tries = 0; tries < 600; ++tries) {
      listed = list_jobs();
      bool settled = true;
      for (const ListedJob& j : listed) settled &= j.state != "pending" && j.state != "processing";
      if (settled) break;
      usleep(100000);
    }
    return listed;
  }
  std::vector<ListedJob> list_jobs() {
    std::vector<ListedJob> listed;
    const std::string out =
        testing_support::command_output("ipptool -tv " + printers_->uri("Gamma") + " " + dir_.file("jobs.test"));
    // Each job's attributes follow its name.
    for (size_t at = out.find("job-name ("); at != std::string::npos;) {
      const size_t next = out.find("job-name (", at + 1);
      const std::string block = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
      ListedJob j;
      std::smatch m;
      if (std::regex_search(block, m, std::regex("job-name \\([^)]*\\) = ([^\\n]*)"))) j.name = m[1];
      if (std::regex_search(block, m, std::regex("job-state \\(enum\\) = (\\S+)"))) j.state = m[1];
      if (std::regex_search(block, m, std::regex("document-format-supplied \\([^)]*\\) = (\\S+)"))) j.format = m[1];
      listed.push_back(j);
      at = next;
    }
    return listed;
  }
  // The final state of the named job ("" when the printer has none).
  std::string job_state(const std::string& name) {
    for (int tries = 0; tries < 600; ++tries) {
      bool found = false;
      for (const ListedJob& j : list_jobs()) {
        if (j.name != name) continue;
        found = true;
        if (j.state != "pending" && j.state != "processing") return j.state;
      }
      if (!found) return "";
      usleep(100000);
    }
    return "unsettled";
  }
  // The documents the printer kept.
  std::vector<std::string> kept_documents() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(printers_->spool("Gamma")))
      if (entry.is_regular_file() && entry.path().extension() == ".pdf") files.push_back(entry.path().string());
    return files;
  }
  bool spool_empty() const { return std::filesystem::is_empty(dir_.file("spool")); }
  // No job is left held, pending or printing at the printer.
  void expect_no_job_left() {
    for (const ListedJob& j : jobs())
      EXPECT_TRUE(j.state == "completed" || j.state == "canceled" || j.state == "aborted") << j.name << " " << j.state;
  }

  // The retry records of the job's log: label, message, count.
  struct RetryRecord {
    std::string label;
    std::string message;
    uint32_t count;
    bool operator==(const RetryRecord& o) const { return label == o.label && message == o.message && count == o.count; }
  };
  std::vector<RetryRecord> retry_records() {
    const std::string text = testing_support::command_output("cat " + dir_.path().string() +
                                                             "/ZELDPLOG/*/RTY-* 2>/dev/null | iconv -f SHIFT_JIS -t UTF-8");
    std::vector<RetryRecord> records;
    std::regex record("\\[関数名\\]([^\\n]*)\\n\\[内　容\\]([^\\n]*)\\n\\[回　数\\]0x([0-9a-f]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), record), end; it != end; ++it)
      records.push_back({(*it)[1], (*it)[2], static_cast<uint32_t>(std::stoul((*it)[3], nullptr, 16))});
    return records;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::IppTestPrinters> printers_;
  testing_support::ScopedEnv printers_file_{"COBPLAT_PRINTERS", dir_.file("printers").c_str()};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "CUPS"};
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv work_{"ZELDTMP", dir_.path().c_str()};
  testing_support::ScopedEnv events_{"COBPLAT_EVENTLOG_FILE", dir_.file("events").c_str()};
  testing_support::ScopedEnv windows_{"COBPLAT_WINDOWS_FOLDER", dir_.path().c_str()};
  // Every job keeps its logs, the retry log among them.
  testing_support::ScopedEnv logs_{"ZELDLOG", "YES"};
  forms::ZelpOpenBlk open_{};
  forms::ZelpCtlRec control_{};
};

}  // namespace engine_testing
