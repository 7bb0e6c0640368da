// The end-to-end programs' run unit: the running program's control area as
// the core knows it, the stand-in handler named by the options, its
// folder of files, its log and its script of statuses.
#pragma once

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/drivers/tests/driver_test_fixture.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace handler_programs {

using testing_support::ScopedEnv;

// The entries in a file's operation slots (WRITE, READ, REWRITE, START,
// DELETE) by their names without the driver's prefix; "-" for the driver's
// main entry `main_entry`, which refuses the statement.
inline std::string slot_names(const FileControlBlock* file, const std::string& main_entry) {
  std::string names;
  for (FileOperation slot : file->slots) {
    Dl_info where{};
    std::string name = dladdr(reinterpret_cast<void*>(slot), &where) != 0 && where.dli_sname ? where.dli_sname : "?";
    names += (names.empty() ? "" : " ") + (name == main_entry ? std::string("-") : name.substr(name.find('_') + 1));
  }
  return names;
}

class HandlerProgramFixture : public recdrivers_testing::DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    std::memcpy(area_.mark, "LIA", 3);
    rcb_->program_control_area = &area_;
    api_.emplace("@ZEV_EXFH_API", "exfhandler");
    files_.emplace("EXFHANDLER_FILES", folder_.path().c_str());
    log_.emplace("EXFHANDLER_LOG", log_path().c_str());
    script(nullptr);
  }
  void TearDown() override {
    script_.reset();
    log_.reset();
    files_.reset();
    api_.reset();
    DriverTest::TearDown();
  }
  // The statuses the stand-in answers, two characters a call.
  void script(const char* statuses) {
    script_.reset();
    script_.emplace("EXFHANDLER_SCRIPT", statuses);
  }
  std::string log_path() const { return folder_.file("handler.log"); }
  // The handler's calls so far, one line each (the stand-in's format).
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The operation and the value `field` ("rrn", "len", "count") of the
  // handler's last call, as "FAF4 len=6".
  std::string last_call(const std::string& field) const {
    auto all = calls();
    if (all.empty()) return "";
    const std::string& line = all.back();
    size_t at = line.find(" " + field + "=");
    if (at == std::string::npos) return line.substr(0, 4);
    return line.substr(0, 4) + line.substr(at, line.find(' ', at + 1) - at);
  }

  testing_support::TempDir folder_;

 private:
  std::optional<ScopedEnv> api_, files_, log_, script_;
};

}  // namespace handler_programs
