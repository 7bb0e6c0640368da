// Starts handed to the attaching service (the stand-in attachservice, or a
// socket of the test's own) from a child process that issues a U message
// with the SVCTEST tool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "diagnostics/faulthook/tests/hook_host.h"
#include "testing/test_program.h"

namespace faulthook_test {
namespace {

const std::map<std::string, std::string> kServiceTool{{"@ZEV_JUSTINTIME_DEBUG", "ALLERR,SVCTEST"}};

class ServiceRoad {
 public:
  ServiceRoad() {
    // The folder is open to all, so that a service run as another user
    // can listen in it.
    ::chmod(folder_.path().c_str(), 0777);
    auto key = host_.create("SOFTWARE\\Karnell\\COBOL\\AttachTool\\Local");
    HookHost::set_text(key, "Pipe32", socket_path());
    HookHost::set_number(key, "BusyTime", 100);
  }
  ~ServiceRoad() {
    if (service_ > 0) {
      ::kill(service_, SIGKILL);
      ::waitpid(service_, nullptr, 0);
    }
  }

  std::string socket_path() const { return folder_.file("service"); }
  std::string record_file() const { return folder_.file("request"); }

  // Starts the stand-in, as `user` when one is given, and waits until it
  // listens.
  void serve(const std::string& reply, const passwd* user = nullptr) {
    service_ = ::fork();
    if (service_ == 0) {
      if (user != nullptr &&
          (::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(user->pw_uid) != 0))
        _exit(3);
      ::execl(ATTACH_SERVICE, ATTACH_SERVICE, socket_path().c_str(), record_file().c_str(), reply.c_str(), nullptr);
      _exit(127);
    }
    while (!std::filesystem::exists(record_file() + ".ready")) {
      int status = 0;
      ASSERT_EQ(::waitpid(service_, &status, WNOHANG), 0) << "the stand-in service ended early";
      ::usleep(10000);
    }
  }
  // Waits for the stand-in's end: it served one request.
  bool served() {
    int status = 0;
    bool ended = ::waitpid(service_, &status, 0) == service_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    service_ = 0;
    return ended;
  }

  HostRun run(std::map<std::string, std::string> settings = {}) {
    settings.insert(kServiceTool.begin(), kServiceTool.end());
    return host_.run({"umessage"}, settings);
  }

 private:
  HookHost host_;
  testing_support::TempDir folder_;
  pid_t service_ = 0;
};

TEST(FaultHookServiceTest, RequestCarriesSixteenFieldsInOneMessage) {
  ServiceRoad road;
  road.serve("6\n0\n");
  HostRun run = road.run({{"@QDI_ENV", "ENV-VALUE"}});
  ASSERT_TRUE(road.served());
  // Size, then account, desktop, template, folder, pid, arguments, program,
  // the three times, creation flags, window form and the four variables.
  EXPECT_THAT(testing_support::read_file(road.record_file()),
              testing::MatchesRegex("5200\n\\|\\|\\|\nWinSta0\\\\Default\n\".*/dbgfront\" -p %lu -v %lu %s %s\n"
                                    "/.*\n[0-9]+\n\n\".*/fault_host\"\n300000\n0\n0\n16\n10\n\nENV-VALUE\n\n\n"));
  EXPECT_EQ(run.output.find("MSG 772"), std::string::npos) << run.output;
}

TEST(FaultHookServiceTest, RepliesGiveTheirMessages) {
  const struct {
    const char* reply;
    const char* message;  // empty: no message at all
  } cases[] = {
      {"2\n0\nOFFICE\nclerk\nsecret-word\n", "MSG 772 COBOL DEBUGGER|LOGON FAILED|DOMAIN=OFFICE, USER=clerk\n"},
      {"3\n0\nCreateProcessAsUser\n5\n", "MSG 772 COBOL DEBUGGER|API ERROR|API=CreateProcessAsUser, CODE=5\n"},
      {"5\n0\nWorker\n", "MSG 772 COBOL DEBUGGER|SERVICE BUSY|NAME=Worker\n"},
      {"-9\n0\n", ""},
      {"0\n0\n", ""},
      {"none", "MSG 772 COBOL DEBUGGER|SERVICE NOT RUN|NAME=COBOL Tool Attaching Service\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ServiceRoad road;
    road.serve(c.reply);
    HostRun run = road.run();
    EXPECT_TRUE(road.served());
    if (*c.message == '\0') {
      EXPECT_EQ(run.output.find("MSG"), std::string::npos) << run.output;
    } else {
      EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
  }
}

TEST(FaultHookServiceTest, MissingOrForeignServiceIsNotRunning) {
  const char* expected = "MSG 772 COBOL DEBUGGER|SERVICE NOT RUN|NAME=COBOL Tool Attaching Service\n";
  ServiceRoad absent;
  HostRun run = absent.run();
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
  if (::geteuid() != 0) return;  // no other user to run the service as
  // The suite's test user, who may reach the programs of the checkout.
  const passwd* other = ::getpwnam(cobrt_test_program.test_user);
  ASSERT_NE(other, nullptr) << "the test user " << cobrt_test_program.test_user << " (scripts/setup makes it)";
  ServiceRoad foreign;
  foreign.serve("0\n0\n", other);
  run = foreign.run();
  EXPECT_NE(run.output.find(expected), std::string::npos) << run.output;
}

TEST(FaultHookServiceTest, ServiceThatStaysBusyGivesResultFive) {
  ServiceRoad road;
  // A listener that never accepts, its one-entry backlog already full.
  int listener = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, road.socket_path().c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  int waiting = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
  ASSERT_EQ(::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  HostRun run = road.run();
  EXPECT_NE(run.output.find("MSG 772 COBOL DEBUGGER|SERVICE BUSY|NAME=COBOL Tool Attaching Service\n"),
            std::string::npos)
      << run.output;
  ::close(waiting);
  ::close(listener);
}

}  // namespace
}  // namespace faulthook_test
