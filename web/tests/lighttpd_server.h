// Debian's lighttpd on 127.0.0.1 for one test program: mod_cgi runs the
// test CGI programs of the build, mod_auth guards the /auth path with
// basic authentication (user alice, password secret), mod_setenv marks the
// /secure/ paths as HTTPS; a request header may hold up to 32 KiB. The
// server is started on a free port and waited
// for by connecting, within a bound.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace web_testing {

class Lighttpd {
 public:
  // `programs`: the built CGI programs, served as /cgi/<name>.
  // A server that cannot listen on its port (another test's server took
  // it between its choice and the start) is started again on another one.
  explicit Lighttpd(const std::vector<std::string>& programs) {
    namespace fs = std::filesystem;
    fs::create_directories(folder_.file("htdocs/cgi"));
    for (const auto& program : programs) {
      fs::create_symlink(program, folder_.file("htdocs/cgi/" + fs::path(program).filename().string()));
    }
    std::ofstream(folder_.file("users")) << "alice:secret\n";
    constexpr int kStarts = 4;
    for (int start = 0; start < kStarts && !up_; ++start) up_ = start_on(testing_support::free_loopback_port());
  }
  ~Lighttpd() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool up() const { return up_; }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string error_log() const {
    std::ifstream in(folder_.file("error.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  testing_support::TempDir& folder() { return folder_; }

 private:
  // Up once the server itself listens on `port`; false when it ends first.
  bool start_on(int port) {
    port_ = port;
    std::ofstream(folder_.file("lighttpd.conf"))
        << "server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_setenv\", \"mod_cgi\")\n"
        << "server.document-root = \"" << folder_.file("htdocs") << "\"\n"
        << "server.bind = \"127.0.0.1\"\nserver.port = " << port_ << "\n"
        << "server.errorlog = \"" << folder_.file("error.log") << "\"\n"
        << "server.max-request-field-size = 32768\n"
        << "cgi.assign = (\"\" => \"\")\n"
        << "auth.backend = \"plain\"\nauth.backend.plain.userfile = \"" << folder_.file("users") << "\"\n"
        << "auth.require = (\"/cgi/web_test_cgi/auth\" => (\"method\" => \"basic\", \"realm\" => \"web\", "
        << "\"require\" => \"valid-user\"))\n"
        << "$HTTP[\"url\"] =~ \"^/cgi/web_test_cgi/secure/\" { setenv.add-environment = (\"HTTPS\" => \"on\") }\n";
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/sbin/lighttpd", "lighttpd", "-D", "-f", folder_.file("lighttpd.conf").c_str(), nullptr);
      _exit(127);
    }
    if (testing_support::wait_until_child_listens(pid_, port_)) return true;
    pid_ = -1;
    return false;
  }

  testing_support::TempDir folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool up_ = false;
};

}  // namespace web_testing
