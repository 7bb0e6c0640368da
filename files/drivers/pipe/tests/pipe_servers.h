// The pipe folder of a test and the servers at the other end of its pipes:
// socat, nc -U (netcat-openbsd) and the Python servers of servers/, each a
// child process started with a shell command line and ended by its own
// process id when the test is done.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace pipe_testing {

// A folder of pipes, named to the platform layer for the test's life.
class PipeFolder {
 public:
  PipeFolder() : setting_("COBPLAT_PIPE_FOLDER", folder_.path().c_str()) {}
  std::string path(const std::string& name) const { return folder_.file(name); }
  // Writes a file of the folder (what a server is to send).
  std::string put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  testing_support::TempDir folder_;
  testing_support::ScopedEnv setting_;
};

// Whether a server is ready at `path`. socat and nc -U bind the socket
// under `path` itself, a moment before they listen, and a client then would
// be refused: /proc/net/unix lists such a socket under its name, with the
// accepting flag once it listens. The Python servers bind another name and
// move the socket to `path` only when it is ready for the test (listening,
// and for "busy" with its queue full), so /proc/net/unix never lists `path`
// for them and the name alone tells. A FIFO or file is ready once it exists.
inline bool server_ready(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return false;
  if (!S_ISSOCK(info.st_mode)) return true;
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  bool listed = false;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string number, references, protocol, flags, type, state, inode, name;
    fields >> number >> references >> protocol >> flags >> type >> state >> inode >> name;
    if (name != path) continue;
    if ((std::strtoul(flags.c_str(), nullptr, 16) & 0x10000) != 0) return true;
    listed = true;
  }
  return !listed;
}

// A server process: started by /bin/sh -c, ready when the entry `ready`
// is (server_ready), ended at the latest with the test. A server that is
// not ready within five seconds fails the test, which would otherwise go
// on and only be slow or flaky.
class Server {
 public:
  Server(const std::string& command, const std::string& ready) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 500 && !ready.empty(); ++i) {
      if (server_ready(ready)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ready.empty()) ADD_FAILURE() << "no server ready at " << ready << " after five seconds: " << command;
  }
  ~Server() { stop(); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Waits up to five seconds for the server to end by itself; its exit code.
  std::optional<int> wait() {
    for (int i = 0; i < 500 && pid_ > 0; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A shell word.
inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// socat serving the bytes of `file` to the first client, then closing.
inline std::string socat_sending(const std::string& socket, const std::string& file) {
  return "exec socat -u OPEN:" + quoted(file) + " UNIX-LISTEN:" + quoted(socket);
}
// socat keeping what the first client sends in `file`.
inline std::string socat_receiving(const std::string& socket, const std::string& file) {
  return "exec socat -u UNIX-LISTEN:" + quoted(socket) + " CREATE:" + quoted(file);
}
// nc -U in the same two roles.
inline std::string nc_sending(const std::string& socket, const std::string& file) {
  return "exec nc -N -lU " + quoted(socket) + " < " + quoted(file) + " > /dev/null";
}
inline std::string nc_receiving(const std::string& socket, const std::string& file) {
  return "exec nc -lU " + quoted(socket) + " > " + quoted(file) + " < /dev/null";
}
// A Python server of servers/ with its arguments, run by the system's
// Python (a version manager's shim in front of it costs seconds a start).
inline std::string python_server(const std::string& script, const std::string& arguments) {
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  return std::string("exec ") + python + " " + quoted(std::string(PIPE_SERVERS) + "/" + script) + " " + arguments;
}

}  // namespace pipe_testing
