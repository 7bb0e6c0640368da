// Check reports and saved files written into a fresh work folder, with the
// engine's environment reduced to what a test sets and the printers of a
// printer list file of the test's own.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "forms/engine/printerinfo/tests/entry_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"

namespace printerinfo_testing {

// The whole content of the file at path.
inline std::string file_text(const std::string& path) { return testing_support::read_file(path); }

// The permission bits of the file at path (of a link itself), or 0 when it is missing.
inline uint32_t mode_of(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

class Reports : public Entries {
 protected:
  void SetUp() override {
    for (const char* name : {"ALLUSERSPROFILE", "LOGONSERVER", "PROCESSOR_ARCHITECTURE", "PROCESSOR_IDENTIFIER",
                             "PROCESSOR_LEVEL", "PROCESSOR_REVISION", "USERPROFILE", "USERDNSDOMAIN", "USERDOMAIN",
                             "USERNAME", "Path", "COMPUTERNAME", "OS", "TEMP", "TMP", "ProgramFiles", "windir",
                             "VANTORDIR", "ZELDDIR", "ZELDLOG", "ZELDDLG", "ZELDTIME", "ZELDPRE", "ZELDLOGROOT"}) {
      scoped_.push_back(std::make_unique<testing_support::ScopedEnv>(name, nullptr));
    }
    work_ = folder_.file("work");
    std::filesystem::create_directories(work_);
    set_env("ZELDTMP", work_.c_str());
    set_env("ZELDPTCHK", "Y");
    printers_ = put("printers", "");
    set_env("COBPLAT_PRINTERS", printers_.c_str());
    // The system profile, which names the default printer on older
    // platforms, is the test's own (none: the print system's default).
    windows_ = folder_.file("windows");
    std::filesystem::create_directories(windows_);
    set_env("COBPLAT_WINDOWS_FOLDER", windows_.c_str());
  }
  // The settings go back newest first, so a name set twice ends as it began.
  ~Reports() override {
    while (!scoped_.empty()) scoped_.pop_back();
  }
  void set_env(const char* name, const char* value) {
    scoped_.push_back(std::make_unique<testing_support::ScopedEnv>(name, value));
  }
  // Runs a check; the report's name is in `name_` afterwards.
  int32_t check(const std::string& requested, int32_t number, const std::string& info_file, int32_t non_file = 0,
                const char* printer = "") {
    std::snprintf(name_, sizeof name_, "%s", requested.c_str());
    out_ = -1;
    return ZelpEnvCheckFile(table_, nullptr, name_, number, info_file.c_str(), non_file, printer, &out_);
  }
  int32_t save(const std::string& requested, int32_t number, int32_t all_keys, int32_t skip_empty) {
    std::snprintf(name_, sizeof name_, "%s", requested.c_str());
    out_ = -1;
    return ZelpEnvSaveFile(table_, nullptr, name_, number, all_keys, skip_empty, &out_);
  }
  std::string report_folder() const { return work_ + "/ZELDPRT"; }

  std::vector<std::unique_ptr<testing_support::ScopedEnv>> scoped_;
  std::string work_;
  std::string printers_;
  std::string windows_;
  char name_[520] = {};
};

}  // namespace printerinfo_testing
