// A real rsyslogd on the loopback address, as another computer's syslog
// service: it listens for RFC 5424 messages on a UDP and a TCP port of its
// own and writes each one it takes to a file as one line
//   raw message|APP-NAME|MSGID|structured data|MSG
// so that tests see the message as rsyslog parsed it. Started in the
// constructor (ready once its TCP port accepts), ended in the destructor.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace testing_support {

class RsyslogReceiver {
 public:
  // A receiver that cannot listen on its ports (another test's server took
  // one between its choice and the start) is started again on others.
  RsyslogReceiver() {
    constexpr int kStarts = 4;
    for (int start = 0; start < kStarts && !ready_ && pid_ <= 0; ++start)
      ready_ = start_on(free_loopback_port(), free_loopback_port());
  }
  ~RsyslogReceiver() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  RsyslogReceiver(const RsyslogReceiver&) = delete;
  RsyslogReceiver& operator=(const RsyslogReceiver&) = delete;

  bool ready() const { return ready_; }
  int udp_port() const { return udp_port_; }
  int tcp_port() const { return tcp_port_; }

  // The lines received, once `count` are there (fewer when they never come).
  std::vector<std::string> lines(size_t count) const {
    std::vector<std::string> found;
    wait_until([&] {
      found = read_lines();
      return found.size() >= count;
    });
    return found;
  }

 private:
  // Ready once rsyslogd itself listens on the TCP port; false when it ends first.
  bool start_on(int udp_port, int tcp_port) {
    udp_port_ = udp_port;
    tcp_port_ = tcp_port;
    std::ofstream(folder_.file("rsyslog.conf"))
        << "global(workDirectory=\"" << folder_.path().string() << "\")\n"
        << "module(load=\"imudp\")\nmodule(load=\"imtcp\")\n"
        << "input(type=\"imudp\" address=\"127.0.0.1\" port=\"" << udp_port_ << "\")\n"
        << "input(type=\"imtcp\" address=\"127.0.0.1\" port=\"" << tcp_port_ << "\")\n"
        << "template(name=\"fields\" type=\"string\" "
           "string=\"%rawmsg%|%app-name%|%msgid%|%structured-data%|%msg%\\n\")\n"
        << "action(type=\"omfile\" file=\"" << folder_.file("received.log") << "\" template=\"fields\")\n";
    pid_ = fork();
    if (pid_ == 0) {
      execlp("rsyslogd", "rsyslogd", "-n", "-f", folder_.file("rsyslog.conf").c_str(), "-i",
             folder_.file("rsyslogd.pid").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool ended = false;
    const bool listening = wait_until([&] {
      int status = 0;
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      return ended || process_listens_on(pid_, tcp_port_);
    });
    if (ended) pid_ = -1;
    return listening && !ended;
  }

  template <typename Condition>
  static bool wait_until(Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  std::vector<std::string> read_lines() const {
    std::vector<std::string> result;
    std::ifstream in(folder_.file("received.log"));
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  TempDir folder_;
  int udp_port_;
  int tcp_port_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace testing_support
