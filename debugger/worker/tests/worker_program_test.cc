// The real dbgworker: it serves the handed-over connection with the kernel
// server until the client leaves (33) and sits out console signals sent to
// its process group; a handle that is not a connected TCP socket ends it
// with 255, a command line without a token with 1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <string>
#include <vector>

#include "debugger/net/tests/net_fixtures.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

extern char** environ;

namespace {

using dbgnet_testing::python_peer;

// The worker with `words` after its name; `handed` is given to it as
// descriptor `as` (-1: none), standard input is /dev/null.
pid_t start_worker(const std::vector<std::string>& words, int handed = -1, int as = -1, bool with_name = true) {
  std::vector<std::string> all;
  if (with_name) all.push_back(testing_support::built("bin/dbgworker"));
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : all) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (handed >= 0) posix_spawn_file_actions_adddup2(&actions, handed, as);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const std::string program = testing_support::built("bin/dbgworker");
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

int exit_status(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// A loopback listener of the test, closed on exec.
class listener {
 public:
  listener() {
    socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket_, 4) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no listener";
    port_ = ntohs(address.sin_port);
  }
  ~listener() { close(socket_); }
  listener(const listener&) = delete;
  listener& operator=(const listener&) = delete;
  uint16_t port() const { return port_; }
  int fd() const { return socket_; }
  int accept_one() { return accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC); }

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

std::string send(uint32_t code, const std::string& body_hex) {
  return " send:<:1:0x1000:" + std::to_string(code) + ":x" + body_hex + " recv";
}

// "reply CODE ORDER LENGTH SUM HEAD TRAILER" as "CODE:HEAD".
std::string reply_of(const std::string& line) {
  std::vector<std::string> words;
  size_t from = 0;
  for (size_t at; (at = line.find(' ', from)) != std::string::npos; from = at + 1) words.push_back(line.substr(from, at - from));
  words.push_back(line.substr(from));
  return words.size() > 5 ? words[1] + ":" + words[5] : line;
}

TEST(WorkerProgram, ServesWithTheKernelServerUntilTheClientLeavesThroughConsoleSignals) {
  testing_support::TempDir folder;
  const std::string go = folder.file("go");
  listener listening;
  python_peer peer("connect 127.0.0.1 " + std::to_string(listening.port()) + send(1281, "00000000") + " await:" + go +
                   send(1282, "0300") + send(30, "0000000000000000") + " close");
  int connection = listening.accept_one();
  ASSERT_GE(connection, 0);
  // The option naming a descriptor that is no socket comes first: the last one counts.
  // (Both below an ordinary user's limit of 1,024 descriptors: one above
  // it cannot be handed over.)
  pid_t worker = start_worker({"-!T999", "-!T567"}, connection, 567);
  ASSERT_GT(worker, 0);
  close(connection);
  // Once it answers, the worker is past its start; console signals to its
  // group leave it serving.
  EXPECT_EQ(reply_of(peer.line()), "1281:000000000000");
  for (int console_signal : {SIGINT, SIGTERM, SIGHUP}) kill(-worker, console_signal);
  std::ofstream(go) << "go";
  EXPECT_EQ(reply_of(peer.line()).substr(0, 5), "1282:");
  // No session: the kernel server's answer to a query is relay status 0 and code 2.
  EXPECT_EQ(reply_of(peer.line()), "30:00000000000000000200000000000000");
  peer.rest();
  EXPECT_EQ(exit_status(worker), 33);
}

// A 1283 to a worker has it start the next worker on the connection and end
// with 0, leaving the connection open for the next one.
TEST(WorkerProgram, AStartRequestHandsTheConnectionToTheNextWorkerAndEndsWith0) {
  listener listening;
  const std::string line = "dbgworker -!T%u";
  std::string start;
  for (unsigned char c : std::string(1, static_cast<char>(line.size() + 1)) + std::string(3, '\0') + line + '\0')
    start += "0123456789abcdef"[c >> 4], start += "0123456789abcdef"[c & 15];
  python_peer peer("connect 127.0.0.1 " + std::to_string(listening.port()) + send(1281, "00000000") +
                   send(1283, start) + send(1281, "00000000") + send(30, "0000000000000000") + " close");
  int connection = listening.accept_one();
  ASSERT_GE(connection, 0);
  pid_t worker = start_worker({"-!T7"}, connection, 7);
  close(connection);
  EXPECT_EQ(reply_of(peer.line()), "1281:000000000000");
  EXPECT_EQ(reply_of(peer.line()), "1283:0000");
  EXPECT_EQ(exit_status(worker), 0);
  EXPECT_EQ(reply_of(peer.line()), "1281:000000000000");
  EXPECT_EQ(reply_of(peer.line()), "30:00000000000000000200000000000000");
}

TEST(WorkerProgram, EndsWith255UnlessTheHandleIsAConnectedTcpSocket) {
  listener listening;
  int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  struct {
    const char* name;
    std::vector<std::string> words;
    int handed;
  } cases[] = {
      {"no option: standard input", {}, -1},
      {"a closed descriptor", {"-!T999"}, -1},
      {"a negative number", {"-!T-5"}, -1},
      {"a number past 32 bits", {"-!T4294967296"}, -1},
      {"a UDP socket", {"-!T50"}, udp},
      {"a listening TCP socket", {"-!T50"}, listening.fd()},
      {"a local stream socket", {"-!T50"}, pair[0]},
  };
  for (const auto& c : cases) EXPECT_EQ(exit_status(start_worker(c.words, c.handed, 50)), 255) << c.name;
  close(udp);
  close(pair[0]);
  close(pair[1]);
}

TEST(WorkerProgram, ACommandLineWithoutATokenEndsWith1) {
  EXPECT_EQ(exit_status(start_worker({""}, -1, -1, false)), 1);
  EXPECT_EQ(exit_status(start_worker({"  "}, -1, -1, false)), 1);
}

}  // namespace
