// Browser plug-in mode: the browser's proxy found through the settings
// store and its preference file, proven by a second server acting as the
// proxy; the owner's frame disabled while the transfer runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/aux/netfetch/tests/netfetch_fixture.h"
#include "platform/os/logs/log_file.h"
#include "platform/os/settings/tests/scratch_registry.h"

namespace {

using namespace netfetch_testing;

LocalServer& proxy_server() {
  // Started at the first call and shared by the later ones, so the port written into the
  // preferences is the port that listens.
  static LocalServer server({kPython, server_script("scripted_http.py")});
  return server;
}

class BrowserMode : public ::testing::Test {
 protected:
  void SetUp() override { QWSetCtrlmode(1); }
  // The mode outlives a single object, so it is put back for the tests that expect ordinary mode.
  void TearDown() override { QWSetCtrlmode(0); }

  // The store names user "joe" whose profile folder holds `prefs` (no file
  // when null).
  void profile(const char* prefs) {
    std::string folder = scratch_folder_.file("profile");
    std::filesystem::create_directories(folder);
    // A null argument does not delete a prefs.js written by an earlier call in the same test.
    if (prefs != nullptr) std::ofstream(folder + "/prefs.js", std::ios::binary) << prefs;
    // DirRoot is given here, so the fallback through the install directory is not reached.
    registry_.write_store(
        "[SOFTWARE\\Netscape\\Netscape Navigator\\Users]\n\"CurrentUser\"=sz:\"joe\"\n"
        "[SOFTWARE\\Netscape\\Netscape Navigator\\Users\\joe]\n\"DirRoot\"=sz:\"" +
        folder + "\"\n");
  }

  std::string proxy_prefs(int type, const std::string& bypass = "localhost, .intra") {
    return "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
           "user_pref(\"network.proxy.http_port\", " +
           std::to_string(proxy_server().port()) + ");\nuser_pref(\"network.proxy.no_proxies_on\", \"" + bypass +
           "\");\nuser_pref(\"network.proxy.type\", " + std::to_string(type) + ");\n";
  }

  std::string fetch_echo(CQWInet& inet) {
    int32_t result = inet.Session(scripted_server().url("/echo").c_str(), nullptr, 0, nullptr, nullptr, nullptr);
    return data_of(inet, result);
  }

  registry_testing::ScratchRegistry registry_;
  testing_support::TempDir scratch_folder_;
};

// Covers the whole path from the preferences to the wire: the settings put on the object, the
// trace line and the state of the owner's frame.
TEST_F(BrowserMode, ManualProxyOfThePreferencesCarriesTheRequest) {
  std::string prefs = proxy_prefs(1);
  profile(prefs.c_str());
  OwnerWindows owners;
  CQWInet inet = traced_fetcher(owners.child);
  watched_window() = owners.frame;
  std::string reply = fetch_echo(inet);
  watched_window() = nullptr;
  // The absolute address in the request line and the PROXIED mark show that the second server was
  // asked, not the origin.
  EXPECT_EQ(reply, "PROXIED GET " + scripted_server().url("/echo") + " HTTP/1.0");
  std::string proxy = "127.0.0.1:" + std::to_string(proxy_server().port());
  // Preference type 1 makes the fetch call SetProxyname with 2, which the object keeps as 3.
  EXPECT_EQ(inet.m_dwAccessType, 3u);
  EXPECT_EQ(inet.m_strProxyName, proxy);
  // Each entry is wrapped in asterisks and the blank after the comma stays inside: ", .intra"
  // becomes ",* .intra*".
  EXPECT_EQ(inet.m_strProxyBypass, "*localhost*,* .intra*");
  ASSERT_GE(events().size(), 2u);
  EXPECT_EQ(events()[1], "T0:QWInet:CQWInet::GetHTTPB:プラグインからの呼び出し\ntype=3, proxy:" + proxy +
                             ", proxybypass=*localhost*,* .intra*");
  // The frame was disabled after the plug-in line, for every line of the
  // transfer, and is enabled again.
  std::vector<bool> expected(5, false);
  // The plug-in line is traced while the argument of OwnerDisabled is still being computed, so the
  // frame is enabled then. The four lines after it are the start, the reply headers, the OK and
  // the end.
  expected[0] = true;
  EXPECT_EQ(watched_enabled(), expected);
  EXPECT_TRUE(platform::ui::window_enabled(owners.frame));
  EXPECT_TRUE(platform::ui::window_enabled(owners.child));
}

TEST_F(BrowserMode, TheObjectsOwnProxyAndBypassListWin) {
  profile(proxy_prefs(1).c_str());
  CQWInet inet;
  inet.SetProxyname("127.0.0.1:1/", "127.0.0.1");  // the origin bypasses the proxy
  std::string reply = fetch_echo(inet);
  // rfind with position 0 is a prefix test. A request sent through the profile's proxy would begin
  // with PROXIED instead.
  EXPECT_EQ(reply.rfind("GET /echo HTTP/1.0", 0), 0u) << reply;
  // The slash after the port has been removed from the name.
  EXPECT_EQ(inet.m_strProxyName, "127.0.0.1:1");
  EXPECT_EQ(inet.m_strProxyBypass, "127.0.0.1");
}

TEST_F(BrowserMode, BypassListOfThePreferences) {
  profile(proxy_prefs(1, "localhost,127.0.0.1").c_str());
  CQWInet inet;
  // The scripted server's address is on the list, so the request goes straight to it although the
  // preferences name a working proxy.
  EXPECT_EQ(fetch_echo(inet).rfind("GET /echo HTTP/1.0", 0), 0u);
  EXPECT_EQ(inet.m_strProxyBypass, "*localhost*,*127.0.0.1*");
}

TEST_F(BrowserMode, WithoutAManualProxyTheObjectGoesDirect) {
  std::string other_type = proxy_prefs(5);
  // The null case must come first, because profile() would leave the other case's file in place.
  for (const char* prefs : {static_cast<const char*>(nullptr), other_type.c_str()}) {
    profile(prefs);
    CQWInet inet;
    inet.SetProxyname("127.0.0.1:1", "list");
    EXPECT_EQ(fetch_echo(inet).rfind("GET /echo", 0), 0u);
    // Any preference type but 1 selects direct access, and so do the empty settings of a missing
    // file. This clears even the proxy the object was given.
    EXPECT_EQ(inet.m_dwAccessType, 1u);
    EXPECT_EQ(inet.m_strProxyName, "");
    EXPECT_EQ(inet.m_strProxyBypass, "");
  }
}

// Neither Users key exists here, so the user comes from the biff key and the folder from the
// version's install directory.
TEST_F(BrowserMode, ProfileFolderFromTheInstallDirectory) {
  std::string install = scratch_folder_.file("netscape");
  // "Program" is cut off the install directory, which leads to the Users folder beside it.
  std::filesystem::create_directories(install + "/Users/ann");
  std::ofstream(install + "/Users/ann/prefs.js") << proxy_prefs(1);
  registry_.write_store(
      "[SOFTWARE\\Netscape\\Netscape Navigator]\n\"CurrentVersion\"=sz:\"4.7\"\n"
      "[SOFTWARE\\Netscape\\Netscape Navigator\\4.7\\Main]\n\"Install Directory\"=sz:\"" +
      install + "\\\\Program\"\n");
  platform::os::RegistryKey biff;
  ASSERT_EQ(platform::os::create_key(platform::os::registry_root(platform::os::RegistryRoot::kCurrentUser),
                                     "Software\\Netscape\\Netscape Navigator\\biff", platform::os::KeyAccess::kReadWrite,
                                     biff, nullptr),
            platform::os::RegistryResult::kSuccess);
  // The 4 bytes include the terminator, which has to be cut off before the name is joined into the
  // folder path.
  platform::os::set_value(biff, "CurrentUser", platform::os::kValueString, std::string("ann", 4));
  CQWInet inet;
  EXPECT_EQ(fetch_echo(inet).rfind("PROXIED", 0), 0u);
}

TEST_F(BrowserMode, NoBrowserUserLeavesTheObjectAlone) {
  CQWInet inet = traced_fetcher();
  inet.SetProxyname(1, nullptr, nullptr);
  EXPECT_EQ(fetch_echo(inet).rfind("GET /echo", 0), 0u);
  EXPECT_EQ(inet.m_dwAccessType, 1u);
  // Without a browser user SetProxyname is not called and the plug-in line is not traced.
  EXPECT_EQ(events()[0].find("T3:"), 0u);  // no plug-in line: the start line comes first
}

}  // namespace

namespace {

using namespace netfetch_testing;

// Run again as a program named "browserplugin": the library then takes
// itself for a browser's plug-in in ordinary mode.
TEST(BrowserProcess, TraceLineAndDisabledFrameInsideABrowserProgram) {
  // The variable marks the second run; without it the child would start a copy of itself again.
  if (std::getenv("NETFETCH_INSIDE_BROWSER") == nullptr) {
    std::filesystem::path self = platform::os::executable_path();
    std::filesystem::path browser = self.parent_path() / "browserplugin";
    // The library looks at the path of the running program, so the test needs a real executable
    // under the browser's name.
    std::filesystem::copy_file(self, browser, std::filesystem::copy_options::overwrite_existing);
    testing_support::ScopedEnv inside("NETFETCH_INSIDE_BROWSER", "1");
    // Keeps the child to this suite, so that it does not repeat the other tests.
    std::string filter = "--gtest_filter=BrowserProcess.*";
    char* argv[] = {const_cast<char*>(browser.c_str()), filter.data(), nullptr};
    pid_t child = -1;
    // The child gets the variable through environ, so the scoped setting must still be in force
    // here.
    ASSERT_EQ(posix_spawn(&child, browser.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = -1;
    waitpid(child, &status, 0);
    std::filesystem::remove(browser);
    // Failed expectations in the child reach this process only through its exit status.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return;
  }
  OwnerWindows owners;
  CQWInet inet = traced_fetcher(owners.child);
  watched_window() = owners.frame;
  int32_t result = inet.Session(scripted_server().url("/echo").c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  watched_window() = nullptr;
  EXPECT_GT(result, 0);
  ASSERT_GE(events().size(), 2u);
  // Type 0 and the empty texts are the object's own settings: this branch traces them without
  // reading the browser's preferences.
  EXPECT_EQ(events()[1],
            "T0:QWInet:CQWInet::GetHTTPB:V5.0L10用のプラグインからの呼び出し\ntype=0, proxy:, proxybypass=");
  ASSERT_GE(watched_enabled().size(), 2u);
  EXPECT_TRUE(watched_enabled()[0]);
  EXPECT_FALSE(watched_enabled()[1]);
  EXPECT_TRUE(platform::ui::window_enabled(owners.frame));
}

}  // namespace
