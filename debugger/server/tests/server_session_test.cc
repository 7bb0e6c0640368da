// Sessions with the real server over loopback, its client the Python frame
// peer: the environment exchange, the hand-over to the real worker and to a
// registered tool (the stand-in worker), what request 1283 refuses to
// start, request 1284, where the server listens (ss), the limits on
// connections, the host list's refusal, Ctrl+C, and no zombie left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/net/tests/net_fixtures.h"
#include "debugger/server/server_options.h"
#include "debugger/server/tests/server_fixtures.h"
#include "platform/os/settings/registry.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

using dbgnet_testing::python_peer;
using dbgserver_testing::running_server;
namespace os = platform::os;

const std::string kToolKey = "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Client\\1\\Extension\\Win32|STANDIN|1";

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string u32_hex(uint32_t value) { return hex(std::string(reinterpret_cast<const char*>(&value), 4)); }

// A frame step of the peer: little-endian, mode word 1, version 0x1000.
std::string send(uint32_t code, const std::string& body) {
  return " send:<:1:0x1000:" + std::to_string(code) + ":x" + hex(body) + " recv";
}

std::string start_request(const std::string& line) {
  std::string with_nul = line + std::string(1, '\0');
  uint32_t length = static_cast<uint32_t>(with_nul.size());
  return send(1283, std::string(reinterpret_cast<const char*>(&length), 4) + with_nul);
}

const std::string kEnvironment = send(1281, std::string(4, '\0')) + send(1282, std::string("\3\0", 2));

// The body of a reply line: "reply CODE ORDER LENGTH SUM HEAD TRAILER".
std::string reply_body(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words.size() > 5 ? words[1] + ":" + words[5] : line;
}

bool process_gone(pid_t pid) {
  std::string state = testing_support::command_output("ps -o stat= -p " + std::to_string(pid));
  return state.empty();
}

// Waits for a process to leave the process table (a zombie stays in it).
bool waits_until_gone(pid_t pid) {
  for (int i = 0; i < 3000 && !process_gone(pid); ++i) usleep(10000);
  return process_gone(pid);
}

int thread_count(pid_t pid) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"),
                                        std::filesystem::directory_iterator()));
}

// The ids of a process's children (`ps`).
std::vector<pid_t> children(pid_t parent) {
  std::vector<pid_t> pids;
  std::istringstream list(testing_support::command_output("ps -o pid= --ppid " + std::to_string(parent)));
  for (pid_t pid; list >> pid;) pids.push_back(pid);
  return pids;
}

class ServerSession : public testing::Test {
 protected:
  void SetUp() override {
    os::RegistryKey machine = os::registry_root(os::RegistryRoot::kLocalMachine);
    os::RegistryKey tool;
    ASSERT_EQ(os::create_key(machine, kToolKey, os::KeyAccess::kReadWrite, tool, nullptr), os::RegistryResult::kSuccess);
    std::string command = worker_ + " -!T%u" + std::string(1, '\0');
    ASSERT_EQ(os::set_value(tool, "Command", os::kValueString, command), os::RegistryResult::kSuccess);
    ASSERT_EQ(os::set_value(tool, "DisplayName", os::kValueString, std::string("Stand-in\0", 9)),
              os::RegistryResult::kSuccess);
    os::RegistryKey other;
    ASSERT_EQ(os::create_key(machine, "SOFTWARE\\Karnell\\COBOL\\Other", os::KeyAccess::kReadWrite, other, nullptr),
              os::RegistryResult::kSuccess);
    ASSERT_EQ(os::set_value(other, "Command", os::kValueString, std::string("/bin/sh\0", 8)),
              os::RegistryResult::kSuccess);
    ASSERT_EQ(os::set_value(other, "DisplayName", os::kValueString, std::string("Other\0", 6)),
              os::RegistryResult::kSuccess);
  }

  std::string peer_to(uint16_t port, const std::string& steps, const std::string& host = "127.0.0.1") {
    return "connect " + host + " " + std::to_string(port) + steps;
  }

  testing_support::TempDir folder_;
  testing_support::ScopedEnv machine_{"COBPLAT_REGISTRY_MACHINE", folder_.file("machine").c_str()};
  testing_support::ScopedEnv user_{"COBPLAT_REGISTRY_USER", folder_.file("user").c_str()};
  testing_support::ScopedEnv first_frame_{"@ZEV_REMOTEDEBUG_FIRSTFRAMETIME", "1000"};
  const std::string worker_ = testing_support::built("bin/dbgserver_stand_in_worker");
};

TEST_F(ServerSession, TheStartedWorkerServesTheConnectionAndIsReaped) {
  running_server server({"-f"});
  uint16_t port = server.listening_port();
  const std::string go = folder_.file("go");
  python_peer peer(peer_to(port, kEnvironment + start_request(worker_ + " -!T%u") + " await:" + go + send(30, "") +
                                     send(1281, std::string(4, '\0')) + " close"));
  EXPECT_EQ(reply_body(peer.line()), "1281:000000000000");
  EXPECT_EQ(reply_body(peer.line()).substr(0, 5), "1282:");
  EXPECT_EQ(reply_body(peer.line()), "1283:0000");
  // Once the server's connection thread has ended, Ctrl+C to the server's
  // group ends it, and the worker, in a group of its own, serves on. The
  // thread ends just after its last reply, and a Ctrl+C that comes while it
  // still runs keeps the server running (a client is served), so Ctrl+C is
  // pressed again until the server ends.
  for (int i = 0; i < 500 && !server.ended(); ++i) {
    kill(-server.pid(), SIGINT);
    usleep(20000);
  }
  int status = server.wait_for_end();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  std::ofstream(go) << "go";
  std::string pid_reply = reply_body(peer.line());
  ASSERT_EQ(pid_reply.size(), 11u) << pid_reply;
  EXPECT_EQ(pid_reply.substr(0, 3), "30:");
  const pid_t worker = static_cast<pid_t>(std::stoul(pid_reply.substr(9, 2) + pid_reply.substr(7, 2) +
                                                     pid_reply.substr(5, 2) + pid_reply.substr(3, 2), nullptr, 16));
  EXPECT_EQ(reply_body(peer.line()), "1281:000000000000");
  peer.rest();
  EXPECT_TRUE(waits_until_gone(worker));
}

TEST_F(ServerSession, TheRealWorkerServesTheConnectionOnceTheServersThreadHasEnded) {
  running_server server({"-f"});
  uint16_t port = server.listening_port();
  EXPECT_EQ(server.line(), "Press Ctrl+C To End\n");
  const int idle_threads = thread_count(server.pid());
  const std::string go = folder_.file("go");
  python_peer peer(peer_to(port, kEnvironment + start_request("dbgworker -!T%u") + " await:" + go +
                                     send(30, std::string(8, '\0')) + send(1281, std::string(4, '\0')) + " close"));
  EXPECT_EQ(reply_body(peer.line()), "1281:000000000000");
  EXPECT_EQ(reply_body(peer.line()).substr(0, 5), "1282:");
  EXPECT_EQ(reply_body(peer.line()), "1283:0000");
  // The connection's thread ends; the one that waits for the worker stays.
  for (int i = 0; i < 3000 && thread_count(server.pid()) > idle_threads + 1; ++i) usleep(10000);
  EXPECT_EQ(thread_count(server.pid()), idle_threads + 1);
  std::vector<pid_t> started = children(server.pid());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(started[0]) + "/exe"),
            std::filesystem::canonical(testing_support::built("bin/dbgworker")));
  std::ofstream(go) << "go";
  // The kernel server answers a query without a session with status 0, code 2.
  EXPECT_EQ(reply_body(peer.line()), "30:00000000000000000200000000000000");
  EXPECT_EQ(reply_body(peer.line()), "1281:000000000000");
  peer.rest();
  // The worker has ended (33) and the server, still running, has waited for it.
  EXPECT_TRUE(waits_until_gone(started[0]));
  for (int i = 0; i < 3000 && thread_count(server.pid()) > idle_threads; ++i) usleep(10000);
  EXPECT_EQ(thread_count(server.pid()), idle_threads);
  EXPECT_FALSE(server.ended());
}

TEST_F(ServerSession, CtrlCWhileAClientIsServedKeepsTheServerRunning) {
  running_server server({"-f"});
  uint16_t port = server.listening_port();
  EXPECT_EQ(server.line(), "Press Ctrl+C To End\n");
  const std::string go = folder_.file("go");
  python_peer peer(peer_to(port, kEnvironment + " await:" + go + " close"));
  EXPECT_EQ(reply_body(peer.line()), "1281:000000000000");
  EXPECT_EQ(reply_body(peer.line()).substr(0, 5), "1282:");
  kill(server.pid(), SIGINT);
  EXPECT_EQ(server.line(), "\n");
  EXPECT_EQ(server.line(), "Please perform again after ending the debugger under execution.\n");
  std::ofstream(go) << "go";
  peer.rest();
  // Once the client has left, the next Ctrl+C ends the server.
  for (int i = 0; i < 3000 && !server.ended(); ++i) {
    kill(server.pid(), SIGINT);
    usleep(10000);
  }
  ASSERT_TRUE(server.ended());
  EXPECT_TRUE(WIFSIGNALED(server.wait_for_end()));
}

TEST_F(ServerSession, StartsOnlyTheWorkerOrARegisteredToolAndNeverAShell) {
  running_server server({"-f"});
  uint16_t port = server.listening_port();
  const std::string marker = folder_.file("marker");
  struct start_case {
    const char* name;
    std::string line;
    const char* status;
  } cases[] = {
      {"a shell line", "/bin/sh -c 'touch " + marker + "'", "4000"},
      {"a shell line behind the tool's name", worker_ + ";touch " + marker, "4000"},
      {"a program of a key outside the tools' keys", "/bin/sh -c true", "4000"},
      {"a worker of another folder", "/tmp/dbgworker -!T%u", "4000"},
      {"a line over 1,023 characters", worker_ + " -!T%u " + std::string(1024, 'x'), "4000"},
      {"an empty line", "", "4000"},
      // The tool's words reach it as its arguments: "%u" filled, ";" kept.
      {"the tool with an argument that a shell would run", worker_ + " -!T%u -!M " + marker + ";touch", "0000"},
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.name);
    python_peer peer(peer_to(port, kEnvironment + start_request(c.line) + " close"));
    peer.line();
    peer.line();
    EXPECT_EQ(reply_body(peer.line()), std::string("1283:") + c.status);
    peer.rest();
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The tool wrote its id and ended when its client left; the server, still
  // running, has waited for it, so no zombie stays.
  for (int i = 0; i < 3000 && testing_support::read_file(marker + ";touch").empty(); ++i) usleep(10000);
  const std::string tool = testing_support::read_file(marker + ";touch");
  ASSERT_FALSE(tool.empty());
  EXPECT_TRUE(waits_until_gone(std::stoi(tool)));
  EXPECT_FALSE(server.ended());
}

TEST_F(ServerSession, ToolLookUpsReadOnlyTheToolsKeysOfTheLocalMachine) {
  running_server server({"-f"});
  uint16_t port = server.listening_port();
  auto look_up = [&](uint8_t root, const std::string& key) {
    python_peer peer(peer_to(port, send(1284, std::string(1, static_cast<char>(root)) + key + '\0') + " close"));
    std::string line = peer.line();
    peer.rest();
    return reply_body(line);
  };
  const std::string name = "Stand-in";
  std::string registered = "1284:0000" + u32_hex(static_cast<uint32_t>(name.size() + 1)) + hex(name) + "00";
  EXPECT_EQ(look_up(3, kToolKey).substr(0, registered.size()), registered);
  EXPECT_EQ(look_up(3, kToolKey + "x"), "1284:0100");
  EXPECT_EQ(look_up(3, "SOFTWARE\\Karnell\\COBOL\\Other"), "1284:0100");
  EXPECT_EQ(look_up(3, "SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Client\\..\\..\\Other"), "1284:0100");
  for (uint8_t root : {0, 1, 2, 4, 5, 7}) EXPECT_EQ(look_up(root, kToolKey), "1284:0100") << int(root);
}

// The local addresses ss shows listening on the port, among the loopback
// and the wildcard ones.
std::string listeners(uint16_t port) {
  std::string out = testing_support::command_output("ss -Hltn 'sport = :" + std::to_string(port) + "'");
  std::string addresses;
  for (const char* local : {"127.0.0.1:", "[::1]:", "0.0.0.0:", "[::]:", "*:"})
    if (out.find(" " + std::string(local) + std::to_string(port) + " ") != std::string::npos) addresses += local;
  return addresses;
}

// Whether a TCP socket that does not listen holds `port` as its own: a
// connection, as any client's port the system picks may be, which keeps a
// server from listening on that port of its address.
bool connections_on(uint16_t port) {
  std::istringstream lines(testing_support::command_output("ss -Htan 'sport = :" + std::to_string(port) + "'"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string state;
    if (fields >> state && state != "LISTEN") return true;
  }
  return false;
}

// The local "address:port" (as the kernel writes them in hex) of every TCP
// socket the process listens on, read from its descriptors and
// /proc/net/tcp and tcp6.
std::vector<std::string> listening_addresses_of(pid_t pid) {
  std::vector<std::string> inodes;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (!error && target.rfind("socket:[", 0) == 0) inodes.push_back(target.substr(8, target.size() - 9));
  }
  std::vector<std::string> addresses;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      if (state == "0A" && std::find(inodes.begin(), inodes.end(), inode) != inodes.end()) addresses.push_back(local);
    }
  }
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

// Started with no option at all, the server listens on its default port on
// 127.0.0.1 and ::1 and nowhere else.
TEST_F(ServerSession, WithItsDefaultOptionsListensOnLoopbackAlone) {
  if (!listeners(dbgserver::kDefaultPort).empty() || connections_on(dbgserver::kDefaultPort))
    GTEST_SKIP() << "the default port is in use by another program";
  running_server server({});
  ASSERT_EQ(server.listening_port(), dbgserver::kDefaultPort) << server.port_line();
  EXPECT_EQ(server.port_line(), "127.0.0.1:" + std::to_string(dbgserver::kDefaultPort) + "\n");
  std::string listening = listeners(dbgserver::kDefaultPort);
  // The port lies where the system picks clients' ports: a connection of
  // another program may take it on one address between the check above and
  // the server's start.
  if (listening != "127.0.0.1:[::1]:" && connections_on(dbgserver::kDefaultPort))
    GTEST_SKIP() << "another program's connection took the default port: " << listening;
  EXPECT_EQ(listening, "127.0.0.1:[::1]:");
  char port[8];
  std::snprintf(port, sizeof port, ":%04X", dbgserver::kDefaultPort);
  EXPECT_THAT(listening_addresses_of(server.pid()),
              ::testing::ElementsAre(std::string("00000000000000000000000001000000") + port,
                                     std::string("0100007F") + port));
}

TEST_F(ServerSession, ListensOnLoopbackAloneUnlessAHostListNamesPeers) {
  {
    running_server server({"-f"});
    uint16_t port = server.listening_port();
    EXPECT_EQ(server.port_line(), "127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_EQ(listeners(port), "127.0.0.1:[::1]:");
  }
  {
    running_server server({"-f", "-h", "127.0.0.1"});
    EXPECT_EQ(listeners(server.listening_port()), "0.0.0.0:[::]:");
  }
  {
    const std::string hosts = folder_.file("hosts");
    std::ofstream(hosts) << "ALLOW=127.0.0.1\nDENY=ALL\n";
    running_server server({"-f", "-s", hosts});
    EXPECT_EQ(listeners(server.listening_port()), "0.0.0.0:[::]:");
  }
  {
    // A list that admits everyone names no one: loopback alone.
    const std::string hosts = folder_.file("all-hosts");
    std::ofstream(hosts) << "ALLOW=ALL\n";
    running_server server({"-f", "-s", hosts});
    uint16_t port = server.listening_port();
    EXPECT_EQ(server.port_line(), "127.0.0.1:" + std::to_string(port) + "\n");
    EXPECT_EQ(listeners(port), "127.0.0.1:[::1]:");
  }
}

TEST_F(ServerSession, FirstFreePortSkipsATakenOne) {
  dbgnet_testing::init_layer();
  dbgnet_testing::listening_server taken(50000);
  if (taken.result() != 0) GTEST_SKIP() << "port 50000 is in use by another program";
  running_server server({"-f"});
  EXPECT_GT(server.listening_port(), 50000);
}

TEST_F(ServerSession, RefusedSilentAndSurplusPeersAreClosed) {
  {
    running_server server({"-f", "-h", "10.9.9.9"});
    python_peer refused(peer_to(server.listening_port(), send(1281, std::string(4, '\0'))));
    EXPECT_EQ(refused.rest(), "eof\n");
  }
  {
    // No frame within the first-frame time (1 s here).
    running_server server({"-f"});
    python_peer silent(peer_to(server.listening_port(), " hold"));
    EXPECT_EQ(silent.rest(), "eof\n");
  }
  {
    testing_support::ScopedEnv one_client("@ZEV_REMOTEDEBUG_MAXCLIENTS", "1");
    running_server server({"-f"});
    uint16_t port = server.listening_port();
    const std::string go = folder_.file("surplus-go");
    python_peer served(peer_to(port, kEnvironment + " await:" + go + " close"));
    EXPECT_EQ(reply_body(served.line()), "1281:000000000000");
    python_peer surplus(peer_to(port, " hold"));
    EXPECT_EQ(surplus.rest(), "eof\n");
    std::ofstream(go) << "go";
  }
}

}  // namespace
