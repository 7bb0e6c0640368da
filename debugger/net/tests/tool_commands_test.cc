// Tool command templates (Manage_Reorganize), character lengths by code
// type (ReadingByteCheck), the tool look-up's outputs, and process starts
// through Manage_CreateProcess: the directory of the child alone, the
// socket number in its arguments, and the refusals; starts asked of a
// serving loop: a tool only where the loop has a context (the server's),
// and on OS class 0 the loop's end waits for the started process.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "debugger/net/dbgnet.h"
#include "debugger/net/tests/net_fixtures.h"
#include "platform/os/settings/registry.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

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
  void SetUp() override { register_tool(kKey, "/bin/sh -c \"echo %u $PWD > '" + folder_.file("started") + "'\""); }
  static void register_tool(const char* key, const std::string& command) {
    os::RegistryKey machine = os::registry_root(os::RegistryRoot::kLocalMachine);
    os::RegistryKey tool;
    ASSERT_EQ(os::create_key(machine, key, os::KeyAccess::kReadWrite, tool, nullptr), os::RegistryResult::kSuccess);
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

// A client asks a serving loop of `context` for a start of `line`; what the
// client got, what the loop returned, and whether `file` existed when the
// loop returned.
struct loop_start {
  int16_t client = -9, loop = -9;
  bool file_at_return = false;
};

loop_start start_through_loop(void* context, const std::string& line, const std::string& file) {
  dbgnet_testing::init_layer();
  dbgnet_testing::listening_server server;
  EXPECT_EQ(server.result(), 0);
  loop_start outcome;
  std::thread serving([&] {
    uint32_t socket = server.accept();
    outcome.loop = Manage_RemoteCall(context, socket);
    outcome.file_at_return = std::filesystem::exists(file);
    Socket_Close(socket);
  });
  uint32_t socket = 0;
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  if (Manage_InitClientIn(1, 0x1000, host.c_str(), &socket, nullptr, nullptr) == 0)
    outcome.client = Manage_CreateServerIn(socket, 1, line.c_str(), nullptr);
  serving.join();
  Socket_Close(socket);
  return outcome;
}

bool appears(const std::string& file) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(file); ++i) usleep(10000);
  return std::filesystem::exists(file);
}

TEST_F(ToolStore, ALoopWithoutAContextStartsNoTool) {
  int server_context = 0;
  const std::string refused = folder_.file("refused"), started = folder_.file("started");
  loop_start without = start_through_loop(nullptr, "/bin/sh -c \"echo %u > '" + refused + "'\"", refused);
  EXPECT_EQ(without.client, kMgmtStartFailed);
  EXPECT_EQ(without.loop, 0);
  loop_start with = start_through_loop(&server_context, "/bin/sh -c \"echo %u > '" + started + "'\"", started);
  EXPECT_EQ(with.loop, 0);
  // The client then speaks to the started program, which leaves: the loop
  // may also see it end before it answers (a loaded machine), and says so.
  EXPECT_TRUE(with.client == kMgmtPeerClosed || with.client == kMgmtTransferFailed ||
              with.client == kMgmtStartedEnded)
      << with.client;
  EXPECT_TRUE(appears(started));
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// A tool that speaks first, as the one a failing program's hook has the
// server start (the hook reads the start's reply, then serves the tool),
// puts its first frame on the connection only after the serving loop's
// reply: the client's reply is the loop's, and the tool's exchange is
// answered by the client.
TEST_F(ToolStore, AStartedToolSpeaksOnlyAfterTheReplyToItsStart) {
  const std::string probe = testing_support::built("bin/dbgnet_frame_probe");
  const std::string said = folder_.file("said");
  const std::string line = probe + " speak-first %u " + said;
  register_tool("SOFTWARE\\Karnell\\COBOL\\AttachTool\\Client\\1\\Extension\\Win32|PROBE|1", line);
  dbgnet_testing::init_layer();
  dbgnet_testing::listening_server server;
  ASSERT_EQ(server.result(), 0);
  int server_context = 0;
  int16_t loop = -9;
  std::thread serving([&] {
    uint32_t socket = server.accept();
    loop = Manage_RemoteCall(&server_context, socket);
    Socket_Close(socket);
  });
  uint32_t socket = 0, request = 0, reply = 0;
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  ASSERT_EQ(Manage_InitClientIn(1, 0x1000, host.c_str(), &socket, nullptr, nullptr), 0);
  ASSERT_EQ(Packet_Create(0, 0, &request), 0);
  ASSERT_EQ(Packet_Create(0, 0, &reply), 0);
  uint32_t length = static_cast<uint32_t>(line.size() + 1);
  ASSERT_EQ(Packet_Write(request, sizeof length, &length), 0);
  ASSERT_EQ(Packet_Write(request, length, line.c_str()), 0);
  EXPECT_EQ(Socket_Talk(socket, 1283, request, reply), 0);
  uint32_t reply_size = 0;
  uint16_t status = 9;
  Packet_GetSize(reply, &reply_size);
  EXPECT_EQ(reply_size, 2u) << "the loop's reply is a status alone";
  EXPECT_EQ(Manage_Read(reply, 2, &status), 0);
  EXPECT_EQ(status, 0);
  serving.join();
  EXPECT_EQ(loop, 0);
  // The tool's requests come next; it leaves after its exchange.
  EXPECT_EQ(Manage_RemoteCall(nullptr, socket), kMgmtPeerClosed);
  EXPECT_EQ(testing_support::read_file(said), "exchanged 0\n");
  Packet_Destroy(request);
  Packet_Destroy(reply);
  Socket_Close(socket);
}

TEST_F(ToolStore, OnOsClassZeroTheLoopEndsOnlyAfterTheStartedProcess) {
  testing_support::ScopedEnv old_system("COBPLAT_OS_VERSION", "9x:4.0");
  int server_context = 0;
  const std::string started = folder_.file("started"), go = folder_.file("go"), ended = folder_.file("ended");
  const std::string line = "/bin/sh -c \"echo %u > '" + started + "'; while [ ! -e '" + go +
                           "' ]; do sleep 0.05; done; echo > '" + ended + "'\"";
  // The process runs past the end wait's first 2 s.
  std::thread go_ahead([&] {
    if (!appears(started)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    std::ofstream(go) << "\n";
  });
  loop_start outcome = start_through_loop(&server_context, line, ended);
  go_ahead.join();
  EXPECT_EQ(outcome.loop, 0);
  EXPECT_TRUE(outcome.file_at_return) << "the loop's end waited for the started process";
}

}  // namespace
