// What tests need to run helper programs beside them: the standard output
// of a shell command, a loopback TCP port nothing listens on (the kernel's
// choice, closed again) for a local server to take, whether a local server
// accepts connections on its port yet, and whether the server the test
// started is the one that listens there (and waiting until it is).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace testing_support {

inline std::string command_output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The debugger's default ports, which its tests serve on while other
// tests run: the system's ephemeral range holds them, so a port chosen
// free is never one of them.
inline bool debugger_default_port(int port) { return port == 59998 || port == 59999; }

inline int free_loopback_port() {
  for (;;) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    const int port = ntohs(address.sin_port);
    if (!debugger_default_port(port)) return port;
  }
}

inline bool loopback_port_accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// Whether process `pid` itself listens on TCP `port`. A port chosen free
// before a server starts may be taken by another test's server first: that
// one accepts connections on it while the server started ends, unable to
// listen, so a test waits for this rather than for a connection.
inline bool process_listens_on(pid_t pid, int port) {
  std::set<std::string> sockets;  // the process's socket inodes
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with("socket:[")) sockets.insert(target.substr(8, target.size() - 9));
  }
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
        continue;
      const size_t colon = local.rfind(':');
      if (state == "0A" && colon != std::string::npos &&
          std::strtol(local.c_str() + colon + 1, nullptr, 16) == port && sockets.count(inode) != 0)
        return true;
    }
  }
  return false;
}

// Waits, however long its start takes on a loaded machine, until the test's
// child `pid` itself listens on `port` (true) or ends (false, the child
// reaped).
inline bool wait_until_child_listens(pid_t pid, int port) {
  while (!process_listens_on(pid, port)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace testing_support
