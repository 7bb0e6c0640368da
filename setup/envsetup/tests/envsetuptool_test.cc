// envsetuptool run as a program: the switch in the settings store, the
// messages it shows, and the options that open the dialog instead.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "platform/os/settings/registry.h"
#include "setup/envsetup/tests/initialization_file_support.h"
#include "testing/tree_paths.h"

namespace {

using envsetup_test::SetupFiles;
using testing_support::ScopedEnv;

class EnvSetupToolTest : public testing::Test {
 protected:
  int tool(const std::string& arguments) {
    std::string command = testing_support::built("bin/envsetuptool") + " " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  platform::os::RegistryKey maker_key(bool create) {
    platform::os::RegistryKey key;
    auto root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
    if (create) {
      platform::os::create_key(root, "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kReadWrite, key, nullptr);
    } else {
      platform::os::open_key(root, "SOFTWARE\\KARNELL\\COBOL", platform::os::KeyAccess::kRead, key);
    }
    return key;
  }
  // "EnvSetWindow", or 0 when absent.
  uint32_t switch_value() {
    uint32_t value = 0;
    uint32_t size = sizeof value;
    platform::os::query_value(maker_key(false), "EnvSetWindow", nullptr, &value, &size);
    return value;
  }

  SetupFiles files_;
  ScopedEnv registry_{"COBPLAT_REGISTRY_MACHINE", files_.dir.path().c_str()};
  ScopedEnv language_{"LANG", "C"};
};

TEST_F(EnvSetupToolTest, SetsAndRemovesTheSetupWindowSwitch) {
  {
    ScopedEnv fault("COBPLAT_FAULT", "registry_write");
    EXPECT_EQ(tool("'-instenvsetwindow(use)'"), 0);
    EXPECT_NE(files_.shown().find("envsetuptool|error|normal|COBOL was not installed correctly."), std::string::npos)
        << "no key, and none can be made";
  }
  EXPECT_EQ(tool("'-instenvsetwindow(use)'"), 0);
  EXPECT_EQ(switch_value(), 1u);
  EXPECT_EQ(tool("'-instenvsetwindow(unuse)'"), 0);
  EXPECT_EQ(switch_value(), 2u);
  EXPECT_EQ(tool("-uninstenvsetwindow"), 0);
  EXPECT_EQ(switch_value(), 0u);
  EXPECT_EQ(tool("-uninstenvsetwindow"), 0);  // a value that is not there: still a success
  std::string shown = files_.shown();
  for (const char* text : {"is shown by default.", "is not shown by default.", "cannot be used."}) {
    EXPECT_NE(shown.find(std::string("envsetuptool|information|normal|The runtime environment setup window ") + text),
              std::string::npos)
        << text;
  }
}

TEST_F(EnvSetupToolTest, AFailedSetIsReported) {
  maker_key(true);
  ScopedEnv fault("COBPLAT_FAULT", "registry_write");
  EXPECT_EQ(tool("'-instenvsetwindow(use)'"), 0);
  EXPECT_NE(files_.shown().find("envsetuptool|error|normal|The setting of the runtime environment setup window could "
                                "not be changed."),
            std::string::npos);
  EXPECT_EQ(switch_value(), 0u);
}

// The first run writes the install entries the dialog needs, by the user's
// language; entries already there stay.
TEST_F(EnvSetupToolTest, TheFirstRunWritesTheInstallEntries) {
  auto text = [&](const char* name) {
    char value[20] = {};
    uint32_t size = sizeof value;
    platform::os::query_value(maker_key(false), name, nullptr, value, &size);
    return std::string(value);
  };
  auto number = [&](const char* name) {
    uint32_t value = 0;
    uint32_t size = sizeof value;
    platform::os::query_value(maker_key(false), name, nullptr, &value, &size);
    return value;
  };
  EXPECT_EQ(tool("-uninstenvsetwindow"), 0);
  EXPECT_EQ(text("LANGUAGE"), "E");
  EXPECT_EQ(number("Function"), 1u);
  {
    ScopedEnv japanese("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(tool("-uninstenvsetwindow"), 0);
    EXPECT_EQ(text("LANGUAGE"), "E") << "an entry already there stays";
    platform::os::delete_value(maker_key(true), "LANGUAGE");
    EXPECT_EQ(tool("-uninstenvsetwindow"), 0);
    EXPECT_EQ(text("LANGUAGE"), "J");
  }
}

// Without "LANGUAGE" (a store that cannot be written keeps the first run
// from writing it) the dialog refuses to start with its own caption, which
// tells that these command lines open the dialog.
TEST_F(EnvSetupToolTest, OtherCommandLinesOpenTheDialog) {
  maker_key(true);
  ScopedEnv fault("COBPLAT_FAULT", "registry_write");
  for (const char* arguments : {"'-INSTENVSETWINDOW(USE)'", "-ZEV", "-ZEV a b", "", "-ZEV " }) {
    std::filesystem::remove(files_.boxes);
    EXPECT_EQ(tool(arguments), 0);
    EXPECT_NE(files_.shown().find("Run-time Environment Setup Tool|none|normal|COBOL was not installed correctly."),
              std::string::npos)
        << arguments;
  }
  EXPECT_EQ(switch_value(), 0u);
}

}  // namespace
