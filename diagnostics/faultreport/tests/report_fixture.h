// A report program run of the test's own: a settings store, a message box
// file and an event log file in a fresh folder, and a state installed for
// the library calls made in the test's process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagnostics/faultreport/report/report_settings.h"
#include "diagnostics/faultreport/report_state.h"
#include "platform/os/processes/child_process.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace faultreport::testing {

class ReportFixture : public ::testing::Test {
 protected:
  ReportFixture()
      : store_("COBPLAT_REGISTRY_MACHINE", dir_.file("store").c_str()),
        boxes_("COBPLAT_MSGBOX_FILE", dir_.file("boxes.txt").c_str()),
        events_("COBPLAT_EVENTLOG_FILE", dir_.file("events.txt").c_str()),
        state_home_("XDG_STATE_HOME", dir_.file("state").c_str()),
        language_("LANG", "C"),
        all_("LC_ALL", nullptr),
        messages_("LC_MESSAGES", nullptr) {
    set_report_state(&state_);
  }
  ~ReportFixture() override { set_report_state(nullptr); }

  platform::os::RegistryKey program_key(const std::string& subkey = "") {
    platform::os::RegistryKey root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
    platform::os::RegistryKey key;
    std::string path = std::string(kProgramKey) + (subkey.empty() ? "" : "\\" + subkey);
    platform::os::create_key(root, path, platform::os::KeyAccess::kReadWrite, key, nullptr);
    return key;
  }
  void set_number(const std::string& name, uint32_t value) {
    platform::os::set_value(program_key(), name, platform::os::kValueNumber,
                            std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
  }
  void set_text(const std::string& name, const std::string& text, const std::string& subkey = "") {
    platform::os::set_value(program_key(subkey), name, platform::os::kValueString,
                            std::string_view(text.c_str(), text.size() + 1));
  }

  std::string boxes() const { return testing_support::read_file(dir_.file("boxes.txt")); }
  std::string events() const { return testing_support::read_file(dir_.file("events.txt")); }
  std::vector<std::string> event_lines() const {
    std::vector<std::string> lines;
    std::string all = events();
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      lines.push_back(all.substr(at, end - at));
      at = end == std::string::npos ? all.size() : end + 1;
    }
    return lines;
  }

  // Runs the real program with a command line as its caller writes it.
  int run_program(const std::string& command_line) {
    testing_support::ScopedEnv line("COBPLAT_COMMAND_LINE", ("faultreport " + command_line).c_str());
    return platform::os::run_detached_and_wait(FAULTREPORT, {}).value_or(-1000);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv store_, boxes_, events_, state_home_, language_, all_, messages_;
  ReportState state_;
};

}  // namespace faultreport::testing
