// Tool command templates (Manage_Reorganize), character lengths by code
// type (ReadingByteCheck), the tool look-up's outputs, and process starts
// through Manage_CreateProcess: the directory of the child alone, the
// socket number in its arguments, and the refusals.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "debugger/net/dbgnet.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

namespace os = platform::os;

TEST(ToolCommands, ReadingByteCheckFollowsEachCodeType) {
  struct length_case {
    uint16_t code_type;
    uint8_t byte;
    uint16_t length;
  } cases[] = {
      {4, 0xE3, 3}, {3, 0xE3, 1}, {1, 0x8F, 3}, {1, 0x8E, 2}, {1, 0xA1, 2}, {1, 0xFE, 2}, {1, 0xFF, 1},
      {2, 0x81, 2}, {2, 0x9F, 2}, {2, 0xA0, 1}, {2, 0xE0, 1}, {4, 0xC1, 1}, {4, 0xC2, 2}, {4, 0xDF, 2},
      {4, 0xF0, 4}, {4, 0xF7, 4}, {4, 0xF8, 5}, {4, 0xFB, 5}, {4, 0xFC, 6}, {4, 0xFD, 6}, {4, 0xFE, 1},
      {4, 0x80, 1}, {0, 0xE3, 1}, {9, 0x7F, 1},
  };
  for (const length_case& c : cases)
    EXPECT_EQ(ReadingByteCheck(c.code_type, c.byte), c.length) << c.code_type << " " << int(c.byte);
}

TEST(ToolCommands, ReorganizeExpandsPlaceholders) {
  const std::string cwd = std::filesystem::current_path().string();
  struct template_case {
    uint16_t code_type;
    const char* text2;
    const char* text3;
    std::string template_text;
    std::string expanded;
  } cases[] = {
      {3, "b", "c", "%1% %2%", "1234 56"},
      {3, "b", "c", "%3%|%4%|%5%|%6%", "a|b|c|%u"},
      {3, "b", nullptr, "[%5%]", "[" + cwd + "]"},
      {3, "b", "c", "50%1", "50%1"},
      {3, "b", "c", "%7%%%1%%", "%7%%1234%"},
      {3, "b", "c", "%1%%", "1234%"},
      // The second byte of a two-byte character never starts a placeholder.
      {2, "b", "c", "\x89%1%", "\x89%1%"},
      {3, "b", "c", "\x89%1%", "\x89" "1234"},
      {4, "b", "c", "\xE3%1%%2%", "\xE3%1%56"},
      // A character cut by the template's end stays within the template.
      {4, "b", "c", "x\xF0", "x\xF0"},
  };
  for (const template_case& c : cases) {
    SCOPED_TRACE(c.template_text);
    char* result = nullptr;
    ASSERT_EQ(Manage_Reorganize(c.code_type, 1234, 56, "a", c.text2, c.text3, c.template_text.c_str(), &result), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result), c.expanded);
    std::free(result);
  }
  char marker = 0;
  char* untouched = &marker;
  EXPECT_EQ(Manage_Reorganize(3, 1, 2, "a", nullptr, nullptr, "x %4% y", &untouched), 0);
  EXPECT_EQ(untouched, &marker);
}

class ToolStore : public testing::Test {
 protected:
  void SetUp() override {
    os::RegistryKey machine = os::registry_root(os::RegistryRoot::kLocalMachine);
    os::RegistryKey tool;
    ASSERT_EQ(os::create_key(machine, kKey, os::KeyAccess::kReadWrite, tool, nullptr), os::RegistryResult::kSuccess);
    const std::string command = "/bin/sh -c \"echo %u $PWD > '" + folder_.file("started") + "'\"";
    ASSERT_EQ(os::set_value(tool, "Command", os::kValueString, command + '\0'), os::RegistryResult::kSuccess);
    ASSERT_EQ(os::set_value(tool, "DisplayName", os::kValueString, std::string()), os::RegistryResult::kSuccess);
  }

  static constexpr const char* kKey = "SOFTWARE\\Karnell\\COBOL\\AttachTool\\Client\\1\\Extension\\Win32|SH|1";
  testing_support::TempDir folder_;
  testing_support::ScopedEnv machine_{"COBPLAT_REGISTRY_MACHINE", folder_.file("machine").c_str()};
  testing_support::ScopedEnv user_{"COBPLAT_REGISTRY_USER", folder_.file("user").c_str()};
};

TEST_F(ToolStore, GetToolInfoGivesOwnedTextsOrNullsAndNothingElse) {
  char* command = nullptr;
  char* name = reinterpret_cast<char*>(1);
  ASSERT_EQ(Manage_GetToolInfo(3, kKey, &command, &name), 0);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(std::string(command).rfind("/bin/sh -c", 0), 0u);
  EXPECT_EQ(name, nullptr);  // stored with length 0
  std::free(command);
  for (uint8_t root : {1, 2, 4, 7}) {
    command = name = reinterpret_cast<char*>(1);
    EXPECT_EQ(Manage_GetToolInfo(root, kKey, &command, &name), 1);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(name, nullptr);
  }
  command = name = reinterpret_cast<char*>(1);
  EXPECT_EQ(Manage_GetToolInfo(0, kKey, &command, &name), 1);
  EXPECT_EQ(command, reinterpret_cast<char*>(1));
  EXPECT_EQ(Manage_GetToolInfo(3, "SOFTWARE\\Karnell\\COBOL\\AttachTool\\Client", &command, &name), 1);
}

TEST_F(ToolStore, CreateProcessStartsTheToolInItsFolderAlone) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::string before = std::filesystem::current_path().string();
  const std::string folder = folder_.file("work");
  std::filesystem::create_directories(folder);
  const std::string line = "/bin/sh -c \"echo %u $PWD > '" + folder_.file("started") + "'; sleep 0.2\"";
  ASSERT_EQ(Manage_CreateProcess(nullptr, static_cast<uint32_t>(pair[0]), nullptr, folder.c_str(), line.c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  std::string started;
  for (int i = 0; i < 3000 && started.find('\n') == std::string::npos; ++i) {
    usleep(10000);
    started = testing_support::read_file(folder_.file("started"));
  }
  EXPECT_EQ(started, std::to_string(pair[0]) + " " + folder + "\n");

  struct refused_case {
    const char* name;
    std::string directory, line;
    int16_t result;
  } refused[] = {
      {"a folder that does not exist", folder_.file("none"), line, kMgmtBadDirectory},
      {"an unregistered program", "", "/bin/true %u", kMgmtStartFailed},
      {"a registered program's name without its path", "", "sh -c true", kMgmtStartFailed},
      {"a line over 1,023 characters", "", line + std::string(1000, ' ') + "x", kMgmtStartFailed},
  };
  for (const refused_case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Manage_CreateProcess(nullptr, static_cast<uint32_t>(pair[0]), nullptr,
                                   c.directory.empty() ? nullptr : c.directory.c_str(), c.line.c_str()),
              c.result);
  }
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
