// Servers that break the dialogue, written outside the client: a Python
// peer (socket and struct alone) that answers in 3-byte pieces, with a
// 24-byte send reply, by closing, or not at all while another thread posts
// WM_CLOSE; and socat as a server that takes the request and leaves during
// the wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "ipc/client/tests/client_fixture.h"
#include "platform/ui/windows/window.h"
#include "testing/local_processes.h"
#include "testing/tree_paths.h"

namespace ipctest {
namespace {

// A helper program run beside the test; its output is read line by line.
class PeerProgram {
 public:
  explicit PeerProgram(const std::string& command) : pipe_(popen(command.c_str(), "r")) {}
  ~PeerProgram() { rest(); }
  PeerProgram(const PeerProgram&) = delete;
  PeerProgram& operator=(const PeerProgram&) = delete;

  // The next line with its end, or empty at the end.
  std::string line() {
    char buffer[512];
    return pipe_ && std::fgets(buffer, sizeof buffer, pipe_) ? buffer : "";
  }
  // Everything the program still prints, once it has ended.
  std::string rest() {
    std::string out;
    for (std::string l = line(); !l.empty(); l = line()) out += l;
    if (pipe_) pclose(pipe_);
    pipe_ = nullptr;
    return out;
  }

 private:
  FILE* pipe_;
};

class OutsidePeers : public ClientFixture {
 protected:
  // Opens SRV1 at `port`, sends 4 bytes with WAIT and gives its pair; a
  // second send with a wait kind that is refused tells whether the
  // connection is still open. With `close_window`, another thread posts
  // WM_CLOSE to the client window once the peer has printed its first line.
  COBCI_RESULT send_once(int port, bool& still_open, PeerProgram* close_window = nullptr,
                         std::string* first_line = nullptr) {
    define(port);
    COBCI_RESULT outcome{-9, -9};
    in_program([&] {
      COBCI_RESULT result;
      int32_t handle = 0;
      ASSERT_EQ(open_server(result, "SRV1", handle), 0);
      std::thread closer;
      if (close_window) {
        auto windows = platform::ui::windows_of_class(u"COBCI_CLI");
        ASSERT_EQ(windows.size(), 1u);
        closer = std::thread([&, window = windows[0]] {
          *first_line = close_window->line();
          platform::ui::post_message(window, platform::ui::kCloseMessage, 0, 0);
        });
      }
      COBCI_PARAM send = param(4, 0, 1, 0);
      COBCI_WRITE(&outcome, &handle, ld_field("AB").c_str(), &send, "DATA");
      if (closer.joinable()) closer.join();
      COBCI_PARAM refused = param(1, 0, 9, 0);
      COBCI_WRITE(&result, &handle, ld_field("AB").c_str(), &refused, "X");
      still_open = result.detail == COBCI_BAD_WAIT_KIND;
    });
    return outcome;
  }
};

TEST_F(OutsidePeers, APythonServerThatBreaksTheDialogue) {
  struct Case {
    const char* what;
    const char* steps;
    bool close_window;
    int32_t error_class, detail;
    bool still_open;
    const char* peer_lines;  // after its port
  } cases[] = {
      {"a reply in 3-byte pieces", "request reply:0:0:20:3 hold", false, 0, 0, true, "request W 100\neof\n"},
      {"a 24-byte send reply", "request reply:0:0:24 hold", false, COBCI_CLASS_CLIENT, COBCI_REPLY_LENGTH, false,
       "request W 100\neof\n"},
      {"the server closes during the wait", "request close", false, COBCI_CLASS_CLIENT, COBCI_SERVER_DISCONNECTED,
       false, "request W 100\n"},
      {"WM_CLOSE posted from another thread", "request hold", true, COBCI_CLASS_CLIENT, COBCI_CLIENT_TERMINATED,
       false, "request W 100\neof\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PeerProgram peer("exec python3 " + testing_support::in_source("ipc/client/tests/ipc_peer.py") + " " + c.steps);
    const std::string port = peer.line();
    ASSERT_EQ(port.rfind("port ", 0), 0u) << port;
    bool still_open = false;
    std::string first_line;
    COBCI_RESULT result = send_once(std::stoi(port.substr(5)), still_open, c.close_window ? &peer : nullptr,
                                    &first_line);
    EXPECT_EQ(result.error_class, c.error_class);
    EXPECT_EQ(result.detail, c.detail);
    EXPECT_EQ(still_open, c.still_open);
    EXPECT_EQ(first_line + peer.rest(), c.peer_lines);
  }
}

TEST_F(OutsidePeers, SocatTakingTheRequestAndLeavingEndsTheWait) {
  const std::string port = std::to_string(testing_support::free_loopback_port());
  // socat hands the connection to head, which takes the 100 bytes of the
  // request and ends; socat then closes its side while the client waits.
  PeerProgram socat("exec socat -d -d TCP-LISTEN:" + port +
                    ",bind=127.0.0.1,reuseaddr SYSTEM:'head -c 100 >/dev/null' 2>&1");
  std::string seen;
  while (seen.find("listening on") == std::string::npos) {
    std::string l = socat.line();
    if (l.empty()) break;
    seen += l;
  }
  ASSERT_NE(seen.find("listening on"), std::string::npos) << seen;
  bool still_open = true;
  COBCI_RESULT result = send_once(std::stoi(port), still_open);
  EXPECT_EQ(result.error_class, COBCI_CLASS_CLIENT);
  EXPECT_EQ(result.detail, COBCI_SERVER_DISCONNECTED);
  EXPECT_FALSE(still_open) << "the client closed the connection";
}

}  // namespace
}  // namespace ipctest
