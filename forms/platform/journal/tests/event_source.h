// A settings store of the local machine in a folder of the test's own, with
// or without the event-log key of the print log's event source "Zeld", and
// the event-log file the entries are read back from.
#pragma once

#include <string>

#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace journal_testing {

inline constexpr const char* kSourceKey = "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application\\Zeld";

class EventSource {
 public:
  explicit EventSource(bool registered = true) {
    if (registered) add();
  }
  void add() {
    platform::os::RegistryKey key;
    platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine), kSourceKey,
                             platform::os::KeyAccess::kReadWrite, key, nullptr);
  }
  void remove() {
    platform::os::RegistryKey parent;
    platform::os::open_key(platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine),
                           "SYSTEM\\CurrentControlSet\\Services\\Eventlog\\Application",
                           platform::os::KeyAccess::kReadWrite, parent);
    platform::os::delete_key(parent, "Zeld");
  }
  std::string events() const { return testing_support::read_file(folder_.file("events")); }
  std::string events_file() const { return folder_.file("events"); }

 private:
  testing_support::TempDir folder_;
  testing_support::ScopedEnv store_{"COBPLAT_REGISTRY_MACHINE", folder_.file("registry").c_str()};
  testing_support::ScopedEnv log_{"COBPLAT_EVENTLOG_FILE", folder_.file("events").c_str()};
};

}  // namespace journal_testing
