// A settings store of one test: both roots in a fresh folder, the settings
// that name them restored afterwards.
#pragma once

#include <fstream>
#include <string>

#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace registry_testing {

class ScratchRegistry {
 public:
  ScratchRegistry()
      : machine_setting_("COBPLAT_REGISTRY_MACHINE", folder_.file("machine").c_str()),
        user_setting_("COBPLAT_REGISTRY_USER", folder_.file("user").c_str()) {}

  platform::os::RegistryKey machine() const { return platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine); }
  std::string store_file() const { return folder_.file("machine") + "/registry.txt"; }
  std::string store_text() const { return testing_support::read_file(store_file()); }
  // Puts `text` in place of the local machine's store, as a user's editor would.
  void write_store(const std::string& text) const {
    std::filesystem::create_directories(folder_.file("machine"));
    std::ofstream(store_file(), std::ios::binary | std::ios::trunc) << text;
  }

 private:
  testing_support::TempDir folder_;
  testing_support::ScopedEnv machine_setting_;
  testing_support::ScopedEnv user_setting_;
};

}  // namespace registry_testing
