// The tool started on the machine of a remote debugging server: the real
// dbgserver on loopback looks the tool up and starts the probe on the
// connection; the probe speaks to the hook's serving side and attaches.
// Then each way the start fails, with the message and its detail lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "debugger/server/tests/server_fixtures.h"
#include "diagnostics/faulthook/tests/hook_host.h"
#include "testing/local_processes.h"

namespace faulthook_test {
namespace {

std::string setting_for(const std::string& server, const std::string& tool) { return "ALLERR," + server + "/" + tool; }

// The message line of a host run, empty when none.
std::string message_of(const HostRun& run) {
  auto at = run.output.find("MSG");
  return at == std::string::npos ? "" : run.output.substr(at, run.output.find('\n', at) - at + 1);
}

// A peer written with Python's socket and struct modules that serves one
// connection by its steps (frame_peer.py), for replies no server gives.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(const std::string& steps)
      : output_(popen(("python3 " FRAME_PEER " listen 127.0.0.1 " + quoted_words(steps)).c_str(), "r")) {
    char line[64] = {};
    if (output_ && std::fgets(line, sizeof line, output_)) std::sscanf(line, "port %d", &port_);
  }
  ~ScriptedPeer() {
    if (output_) pclose(output_);
  }
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // Each blank-separated step in single quotes, for the shell.
  static std::string quoted_words(const std::string& steps) {
    std::string quoted = "'";
    for (char c : steps) quoted += c == ' ' ? std::string("' '") : std::string(1, c);
    return quoted + "'";
  }

  FILE* output_;
  int port_ = 0;
};

// The environment exchange as a server answers it (little-endian frames).
constexpr const char* kEnvironmentAnswered =
    "recv send:<:1:0x1100:1281:x000000000000 recv send:<:1:0x1100:1282:x0300";

TEST(FaultHookRemoteStartTest, TheServerStartsTheToolThatAttachesThroughTheConnection) {
  HookHost host;
  host.register_remote_probe("PROBE", 20000, 0);
  dbgserver_testing::running_server server({"-f"});
  std::string address = "127.0.0.1:" + std::to_string(server.listening_port());
  HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", setting_for(address, "PROBE")}});
  EXPECT_EQ(run.output.find("MSG"), std::string::npos) << run.output;
  // A tool on a server gets no notice (its entry raises none): the
  // process goes on once the tool took the break-in.
  EXPECT_NE(run.output.find("RETURNED"), std::string::npos) << run.output;
  EXPECT_EQ(host.record(), "started remote codetype=\nhook answered 0 64\nattached\nbreak-in\n");
}

TEST(FaultHookRemoteStartTest, EachFailedStepGivesItsMessageAndReason) {
  HookHost host;
  host.register_remote_probe("PROBE", 20000, 0);
  // A registered tool whose program the server cannot start: the server
  // answers, ends its side and the hook's serving finds the peer gone.
  auto missing = host.create("SOFTWARE\\Karnell\\COBOL\\JustinTimeDebug\\Client\\1\\Extension\\Win32|GONE|1|");
  HookHost::set_text(missing, "Command", "/nonexistent/tool %1% %2% %6%");
  HookHost::set_text(missing, "DisplayName", "GONE");
  dbgserver_testing::running_server server({"-f"});
  std::string address = "127.0.0.1:" + std::to_string(server.listening_port());
  std::string closed = "127.0.0.1:" + std::to_string(testing_support::free_loopback_port());
  const struct {
    std::string setting;
    std::string message;  // empty: none
  } cases[] = {
      {setting_for(address, "NOSUCH"), "MSG 774 2|NOSUCH\n"},
      {setting_for(closed, "PROBE"), "MSG 774 20|\n"},
      {setting_for("127.0.0.1:80", "PROBE"), "MSG 774 12|\n"},
      {setting_for("[::1]:", "PROBE"), "MSG 774 10|\n"},  // no host the layer can use
      {setting_for(address, "GONE"), ""},
  };
  for (const auto& c : cases) {
    HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", c.setting}});
    EXPECT_EQ(message_of(run), c.message) << c.setting << "\n" << run.output;
    EXPECT_NE(run.output.find("RETURNED"), std::string::npos) << c.setting << " goes on\n" << run.output;
  }
  EXPECT_EQ(host.record(), "") << "no tool ran";
}

TEST(FaultHookRemoteStartTest, RepliesNoServerGivesEndTheStartWithTheirResults) {
  HookHost host;
  const struct {
    std::string steps;
    std::string message;
  } cases[] = {
      // No readable answer to the environment exchange: 774 reason 1.
      {"recv send:<:1:0x1100:1281:0", "MSG 774 1|\n"},
      // A frame with a wrong trailer while connecting: 775 reason 0.
      {"recv send:<:1:0x1100:1281:x000000000000:XX", "MSG 775 0\n"},
      // The peer leaves instead of answering the look-up: 775 reason 1.
      {std::string(kEnvironmentAnswered) + " recv close", "MSG 775 1\n"},
      // A display name longer than the template's room: 776 with the
      // layer's error lines.
      {std::string(kEnvironmentAnswered) + " recv send:<:1:0x1100:1284:x000070170000", "MSG 776 0|||\n"},
      // Status 2 (a value that cannot be read there): 774 reason 0.
      {std::string(kEnvironmentAnswered) + " recv send:<:1:0x1100:1284:x0200", "MSG 774 0|\n"},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer(c.steps);
    HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", setting_for(peer.address(), "PROBE")}});
    EXPECT_EQ(message_of(run), c.message) << c.steps << "\n" << run.output;
  }
}

TEST(FaultHookRemoteStartTest, AToolThatNeverSignalsEndsTheWaitWithIntervalTimeZero) {
  HookHost host;
  host.register_remote_probe("SILENT", 300, 0, "remote-silent");
  dbgserver_testing::running_server server({"-f"});
  std::string address = "127.0.0.1:" + std::to_string(server.listening_port());
  HostRun run = host.run({"umessage"}, {{"@ZEV_JUSTINTIME_DEBUG", setting_for(address, "SILENT")}});
  EXPECT_EQ(message_of(run), "MSG 773\n") << run.output;
  // The hook's wait ran out while the tool, answered, went on by itself.
  EXPECT_EQ(host.record_ending_with("hook answered 0 64"), "started remote-silent codetype=\nhook answered 0 64\n");
}

}  // namespace
}  // namespace faulthook_test
