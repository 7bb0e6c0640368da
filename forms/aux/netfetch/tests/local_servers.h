// Servers the URL access tests start on 127.0.0.1 and stop again: the
// scripted HTTP server, the Gopher and FTP servers of servers/, and
// lighttpd. Each runs as a child process, ended by its process id.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "testing/tree_paths.h"

extern char** environ;

namespace netfetch_testing {

inline constexpr char kPython[] = "/usr/bin/python3";

// Fetches with the preconfigured access type take the environment's
// proxies; the tests' servers are reached directly, whatever the machine's
// environment says.
inline const bool environment_proxies_cleared = [] {
  for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "gopher_proxy", "all_proxy", "HTTP_PROXY",
                           "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"})
    unsetenv(name);
  return true;
}();

inline std::string server_script(const std::string& name) {
  return testing_support::in_source("forms/aux/netfetch/tests/servers/" + name);
}

// A port on 127.0.0.1 that was free a moment ago.
inline uint16_t free_port() { return static_cast<uint16_t>(testing_support::free_loopback_port()); }

class LocalServer {
 public:
  // A server that prints its port as its first line, alone or as "... port
  // N ..." (python3's http.server on port 0, run unbuffered): the line comes
  // once it listens, so nothing waits for a time.
  explicit LocalServer(const std::vector<std::string>& command) {
    int out[2];
    if (pipe(out) != 0) return;
    start(command, out[1]);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    size_t named = line.find(" port ");
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + (named == std::string::npos ? 0 : named + 6)));
  }
  // A server told its port, ready once it listens there itself: waited for
  // however long its start takes on a loaded machine, unless it ends first
  // (the port taken, say: another test's server there does not count).
  LocalServer(const std::vector<std::string>& command, uint16_t port) : port_(port) {
    start(command, -1);
    if (pid_ > 0 && !testing_support::wait_until_child_listens(pid_, port)) pid_ = -1;
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
  }

  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string base(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
  }
  std::string url(const std::string& path, const std::string& scheme = "http") const { return base(scheme) + path; }

 private:
  void start(const std::vector<std::string>& command, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

// python3's HTTP server over a folder, on a loopback port the system
// chooses, which it tells once it listens.
inline std::vector<std::string> folder_server_command(const std::string& folder) {
  return {kPython, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", folder, "0"};
}
inline LocalServer folder_server(const std::string& folder) { return LocalServer(folder_server_command(folder)); }

// The scripted HTTP server (servers/scripted_http.py), one per test program.
inline LocalServer& scripted_server() {
  static LocalServer server({kPython, server_script("scripted_http.py")});
  return server;
}

}  // namespace netfetch_testing
