// The web libraries over HTTP: the harness's ISAPI and NSAPI servers behind
// its HTTP listener (one process, several threads) and the CGI library
// under Debian's lighttpd run the same test shop, driven by curl with a
// cookie jar and by Python's http.client and http.cookies.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "objects/classroot/classroot.h"
#include "objects/units/unit_statements.h"
#include "testing/local_processes.h"
#include "testing/object_program.h"
#include "testing/temp_dir.h"
#include "testing/thread_count.h"
#include "testing/tree_paths.h"
#include "web/tests/classes/sweeper_class.h"
#include "web/tests/http/server_forms.h"
#include "web/tests/lighttpd_server.h"
#include "web/tests/programs/shop_program.h"

namespace {

using namespace web_testing;
using testing_support::command_output;
using Lines = std::vector<std::string>;

// The server a test case talks to; the fixture turns it into a port and a path.
enum class Form { kIsapi, kNsapi, kCgi };

using testing_support::thread_count;
using testing_support::thread_count_down_to;

// Runs the shop for one request as a COBOL program of its own run unit.
ServerProgram shop_of(platform::os::LibraryHandle library) {
  // The image is made inside the lambda, once for each request, so worker threads serving at the
  // same moment do not share one. The library handle is captured by value because the lambda
  // outlives this call.
  return [library](void* context) {
    testing_support::ProgramImage image("SHOP");
    testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
      run_shop(library, context);
      return 0;
    });
  };
}

// One parameter with a value and one that is configured but empty; the SAF test tells the empty
// one from a name that is not configured.
const SafParameters kSafParameters = {{"dir", "/data/shop"}, {"empty", ""}};

// The three servers, up for the whole test program, and the SWEEPER object
// that kind "1" sessions hold.
struct Servers {
  // Members are initialized in the order of their declaration: the libraries load before the
  // listeners start, whose handlers read the handles through `this`. The listeners sit behind
  // pointers so that the destructor can stop them before anything else goes.
  Servers()
      : isapi(platform::os::load_library("webserverext")),
        nsapi(platform::os::load_library("webplugin")),
        isapi_listener(std::make_unique<HttpListener>(
            [this](HttpExchange& x) { serve_isapi(x, shop_of(isapi)); }, 6)),
        nsapi_listener(std::make_unique<HttpListener>(
            [this](HttpExchange& x) { serve_nsapi(x, shop_of(nsapi), kSafParameters); }, 6)),
        cgi({testing_support::built("bin/web_shop_cgi")}) {
    // The port is known only once the listener is up, so the host is installed here, before the
    // environment lets a test send a request.
    install_nsapi_host(nsapi_listener->port());
    static const uint8_t kNamePool[] = {0};
    // Makes the shared object by invoking NEW on its factory. This has to happen inside an object
    // program, since the invocations need a unit state with the program's area and exception
    // record. The factory reference is dropped at once, while the new object's reference stays in
    // `object` for as long as the servers live.
    testing_support::call_object_program(
        "SHOPMAIN", kNamePool, nullptr, [&](testing_support::ProgramContext& context, EXCEPTION_HANDLER_RECORD& record) {
          object_units::UnitState program{context.area, &record};
          OBJECT_REFERENCE factory{};
          object_units::factory_object(program, factory, &_SWEEPER_FACTORY);
          object_units::invoke(program, factory, object_units::method_at("NEW", classroot::kNewIndex),
                               object_units::into_reference(object));
          object_units::set_null(program, factory);
        });
    // Published last, when the object is complete; the destructor clears it again before giving
    // the object up.
    shop_object = &object;
  }
  // Stops the listeners first, then gives up the object, then frees the libraries. Swapping these
  // steps would let a request still in progress use an object or library code that is gone.
  ~Servers() {
    // No request runs any more when the libraries are let go.
    isapi_listener.reset();
    nsapi_listener.reset();
    shop_object = nullptr;
    testing_support::ProgramImage image("SHOPEND");
    testing_support::call_program(image, [&](testing_support::ProgramContext&) -> uint64_t {
      // Takes one from the object's count: the reference that NEW stored in `object`. It runs in a
      // program image of its own, while both libraries are still loaded.
      QTRYCORFC(object.header, -1, nullptr);
      return 0;
    });
    platform::os::free_library(isapi);
    platform::os::free_library(nsapi);
  }
  platform::os::LibraryHandle isapi, nsapi;
  OBJECT_REFERENCE object{};
  std::unique_ptr<HttpListener> isapi_listener, nsapi_listener;
  Lighttpd cgi;
};

// The fixture of the three parameterized suites below, which are aliases of it so that each can be
// instantiated for its own set of forms. The servers are shared by all tests, so a test compares
// process-wide counters with values it took at its start, not with fixed numbers.
class OverHttp : public testing::TestWithParam<Form> {
 public:
  // Set and cleared by ServersEnvironment; null outside the run of the tests.
  static Servers* servers_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(servers_->isapi_listener->up() && servers_->nsapi_listener->up());
    ASSERT_TRUE(servers_->cgi.up()) << servers_->cgi.error_log();
  }
  // The port the current parameter's server listens on.
  static int port() {
    return GetParam() == Form::kIsapi   ? servers_->isapi_listener->port()
           : GetParam() == Form::kNsapi ? servers_->nsapi_listener->port()
                                        : servers_->cgi.port();
  }
  // The shop's address under the form's server, with a query.
  static std::string path(const std::string& query, const std::string& program = "/shop") {
    // The CGI program has one fixed address, so `program` counts only for the other forms:
    // "do=info" becomes "/cgi/web_shop_cgi?do=info" under CGI and "/shop?do=info" elsewhere.
    return (GetParam() == Form::kCgi ? "/cgi/web_shop_cgi" : program) + "?" + query;
  }
  static std::string url(const std::string& query) {
    return "http://127.0.0.1:" + std::to_string(port()) + path(query);
  }
  // Splits the text into lines, keeps those that start with `prefix` and cuts the prefix off; the
  // empty default keeps all. A trailing "\r" is dropped, so "a\r\nb" gives "a" and "b", and a
  // final line break adds no empty line.
  static Lines lines_of(const std::string& text, const std::string& prefix = "") {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
  }
  // curl with a cookie jar it reads and writes; the body's lines.
  Lines visit(const std::string& query, const std::string& agent = "shop-test/1.0") {
    // The address is in single quotes because the shell would otherwise take the "&" between
    // parameters as its own operator.
    return lines_of(command_output("curl -s -S -A '" + agent + "' -b " + jar_ + " -c " + jar_ + " '" + url(query) +
                                   "'"));
  }
  // A jar that was not written reads as an empty string, so a search in it simply finds nothing.
  std::string jar() const {
    std::ifstream in(jar_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Python's http.client and http.cookies: "set-cookie", "cookie" and "body" lines.
  static Lines python_get(const std::string& query, const std::string& headers = "") {
    // `headers` reaches the shell unquoted, so a caller quotes it where the value needs that. No
    // jar is involved: a call presents only the cookies given here.
    return lines_of(command_output("python3 " + std::string(WEB_TEST_CLIENTS) + "/set_cookies.py " +
                                   std::to_string(port()) + " '" + path(query) + "' " + headers));
  }
  // The same with the parameters as a form body (a server refuses some
  // escapes in a URL).
  static Lines python_post(const std::string& form) {
    // The address ends in a bare "?", and the parameters travel in the body instead.
    return lines_of(command_output("python3 " + std::string(WEB_TEST_CLIENTS) + "/set_cookies.py " +
                                   std::to_string(port()) + " '" + path("") + "' --form '" + form + "'"));
  }
  // Waits, bounded, until `done` holds.
  template <typename Condition>
  static bool eventually(Condition done) {
    // The condition is tested before the clock, so it is checked at least once, and then about
    // every 20 ms for up to 20 seconds. The steady clock keeps the limit right if the system time
    // is changed.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // Declared before jar_, whose initializer uses it. Each test gets a new folder, so no cookie
  // passes from one test to the next.
  testing_support::TempDir folder_;
  std::string jar_ = folder_.file("jar");
};

Servers* OverHttp::servers_ = nullptr;

// The servers are up from before the first test to after the last.
class ServersEnvironment : public testing::Environment {
 public:
  // Created here and not as a static object, so libraries load and threads start only when the
  // test run begins.
  void SetUp() override { OverHttp::servers_ = new Servers; }
  void TearDown() override {
    delete OverHttp::servers_;
    OverHttp::servers_ = nullptr;
  }
};
// The initializer registers the environment before main runs; googletest owns the object from then
// on and deletes it.
[[maybe_unused]] testing::Environment* const kServers = testing::AddGlobalTestEnvironment(new ServersEnvironment);

// Gives the last part of a test's name, such as "Isapi"; googletest wants these unique and made of
// plain letters and digits.
std::string form_name(const testing::TestParamInfo<Form>& info) {
  return info.param == Form::kIsapi ? "Isapi" : info.param == Form::kNsapi ? "Nsapi" : "Cgi";
}

using SessionsOverHttp = OverHttp;

TEST_P(SessionsOverHttp, TheHeaderBlockTheLibraryWritesIsTheResponse) {
  // With -i curl prints the header block too, so the comparison shows that the servers add no line
  // of their own. A visit that starts no session reports none in its info line.
  EXPECT_EQ(lines_of(command_output("curl -s -S -i '" + url("do=info") + "'")),
            (Lines{"HTTP/1.0 200", "Content-type: text/plain", "", "init 0 0", "info 0 0 0 - 0 0"}));
}

TEST_P(SessionsOverHttp, DataKeptInCurlsJarUntilEndSendsTheCookieExpired) {
  EXPECT_EQ(visit("do=start&do=set&data=apples"), (Lines{"init 0 0", "start 0 0", "set 0 0"}));
  // A line of curl's jar format: the prefix marks an HttpOnly cookie, then come host, subdomain
  // flag, path, secure flag and expiry. Expiry 0 is a cookie that lasts for the browser session.
  EXPECT_NE(jar().find("#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tCOBOLSESSION"), std::string::npos) << jar();
  EXPECT_EQ(visit("do=get&do=info"), (Lines{"init 0 0", "get 0 0 apples", "info 0 0 1 0 64 60"}));
  // The same cookie under another user agent is refused with code 7584, and the request goes on
  // without a session.
  EXPECT_EQ(visit("do=info", "another-agent/2.0"), (Lines{"init 0 7584", "info 0 0 0 - 0 0"}));
  // Back with the first agent the session is still there, so the refusal neither ended it nor took
  // the cookie from the jar. The last number of the info line is the timeout, 60 until this call
  // makes it 30.
  EXPECT_EQ(visit("do=alter&newtimeout=30&do=info"), (Lines{"init 0 0", "alter 0 0", "info 0 0 1 0 64 30"}));
  EXPECT_EQ(visit("do=end&do=info"), (Lines{"init 0 0", "end 0 0", "info 0 0 0 - 0 0"}));
  // curl drops a cookie that arrives already expired, so its absence shows that END sent one.
  EXPECT_EQ(jar().find("COBOLSESSION"), std::string::npos) << "END sent the cookie expired\n" << jar();
  EXPECT_EQ(visit("do=info"), (Lines{"init 0 0", "info 0 0 0 - 0 0"}));
}

TEST_P(SessionsOverHttp, TheSessionCookieAsPythonReadsIt) {
  Lines started = python_get("do=start");
  // Four lines: the cookie as sent, the cookie as Python reads it, and the two body lines for init
  // and start.
  ASSERT_EQ(started.size(), 4u) << testing::PrintToString(started);
  const std::string& line = started[1];
  ASSERT_EQ(line.rfind("cookie COBOLSESSION", 0), 0u) << line;
  // "cookie " is 7 characters long, so the first space from position 7 on ends the name and value,
  // and the attributes follow it.
  EXPECT_EQ(line.substr(line.find(' ', 7)), " httponly path=/ samesite=Lax") << line;
  const std::string cookie = line.substr(7, line.find(' ', 7) - 7);
  const std::string name = cookie.substr(0, cookie.find('='));
  // END sends the same cookie name with no value and Max-Age=0, which makes the client forget it.
  EXPECT_EQ(python_get("do=end", "Cookie=" + cookie),
            (Lines{"set-cookie " + name + "=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax",
                   "cookie " + name + "= httponly max-age=0 path=/ samesite=Lax", "body init 0 0", "body end 0 0"}));
}

// Presents altered copies of a real session cookie. A cookie with the session's name but a value
// that does not fit gives 7584; a cookie under a different name is not taken for a session cookie
// at all, so init reports 0.
TEST_P(SessionsOverHttp, PresentedCookiesThatNameNoSessionOfTheClient) {
  Lines started = python_get("do=start&timeout=60");
  ASSERT_GE(started.size(), 2u);
  // Cuts "NAME=VALUE" out of the "cookie " line; the name is what stands before the "=".
  const std::string cookie = started[1].substr(7, started[1].find(' ', 7) - 7);
  const std::string name = cookie.substr(0, cookie.find('='));
  const struct {
    const char* what;
    std::string cookie;
    const char* init;
  } cases[] = {
      {"its own", cookie, "body init 0 0"},
      {"one letter short", cookie.substr(0, cookie.size() - 1), "body init 0 7584"},
      {"foreign letters", name + "=" + std::string(32, 'a'), "body init 0 7584"},
      {"a random value", name + "=" + std::string("BCDEFGHIJKLMNOPQRSTBCDEFGHIJKLMN"), "body init 0 7584"},
      {"an 8 KB value", name + "=" + std::string(8192, 'B'), "body init 0 7584"},
      {"another cookie name", "COBOLSESSIONBBBBBBBBBBBB=" + cookie.substr(name.size() + 1), "body init 0 0"},
  };
  for (const auto& c : cases) {
    Lines got = python_get("do=info", "'Cookie=" + c.cookie + "'");
    ASSERT_FALSE(got.empty()) << c.what;
    // Counted from the end, because the last two lines are those of init and info whatever header
    // lines come before them.
    EXPECT_EQ(got[got.size() - 2], c.init) << c.what;
  }
  // The session has survived the refused cookies and still ends normally.
  EXPECT_EQ(python_get("do=end", "Cookie=" + cookie).back(), "body end 0 0");
}

TEST_P(SessionsOverHttp, RefusedCallsGiveTheirCodes) {
  // In each answer line the call's result comes first and its code second. A timeout of 1000000 or
  // -1 is accepted with code 7604 and becomes 999999, whereas 0 is refused with 7602. Once "text"
  // has put out the header, START and END can no longer send a cookie and are refused; the session
  // left over by the refused END has a timeout of 1 so that it soon runs out.
  const struct {
    std::string query;
    Lines answer;  // after the init line
  } cases[] = {
      {"do=end&do=alter&do=set&do=get", {"end -1 7500", "alter -1 7500", "set -1 7500", "get -1 7500"}},
      {"do=text&do=start", {"text 0 0", "start -1 7510"}},
      {"do=start&timeout=1&do=text&do=end", {"start 0 0", "text 0 0", "end -1 7520"}},
      {"do=start&do=start&do=end", {"start 0 0", "start -1 7600", "end 0 0"}},
      {"do=start&timeout=0", {"start -1 7602"}},
      {"do=start&timeout=1000000&do=info&do=end", {"start 0 7604", "info 0 0 1 0 0 999999", "end 0 0"}},
      {"do=start&timeout=-1&do=info&do=end", {"start 0 7604", "info 0 0 1 0 0 999999", "end 0 0"}},
      {"do=start&kind=2", {"start -1 7606"}},
      {"do=start&do=set&length=0&do=end", {"start 0 0", "set -1 7610", "end 0 0"}},
      {"do=start&do=set&length=-1&do=end", {"start 0 0", "set -1 7610", "end 0 0"}},
      {"do=start&kind=1&object=none&do=set&do=end", {"start 0 0", "set -1 7618", "end 0 0"}},
      {"do=start&do=get&do=set&data=pears&do=get&getlength=63&do=end",
       {"start 0 0", "get -1 7670", "set 0 0", "get -1 7650", "end 0 0"}},
      {"do=start&do=alter&newtimeout=0&do=end", {"start 0 0", "alter -1 7680", "end 0 0"}},
  };
  for (const auto& c : cases) {
    // A body line written at once comes before the program's answer.
    Lines expected{c.query.find("do=text") != std::string::npos ? "text" : "init 0 0"};
    // For "do=text&do=start" the expected lines are "text", "init 0 0", "text 0 0" and "start -1
    // 7510".
    if (expected[0] == "text") expected.push_back("init 0 0");
    expected.insert(expected.end(), c.answer.begin(), c.answer.end());
    EXPECT_EQ(visit(c.query), expected) << c.query;
    // Removes the jar so that the next case starts without a session, even after a case whose END
    // was refused.
    std::remove(jar_.c_str());
  }
}

TEST_P(SessionsOverHttp, AnIdleSessionExpiresAfterTwoSecondsAndSweepsItsObject) {
  // Sweeps and references are counted for the whole process, so the test works with differences
  // from these values.
  const int sweeps = sweeper_sweeps;
  const int32_t count = servers_->object.header->count;
  EXPECT_EQ(visit("do=start&kind=1&timeout=2&do=set"), (Lines{"init 0 0", "start 0 0", "set 0 0"}));
  // The object stored by SET is held by the session: one reference more.
  EXPECT_EQ(servers_->object.header->count, count + 1);
  EXPECT_EQ(visit("do=get&kind=1&do=info"), (Lines{"init 0 0", "get 0 0 shared", "info 0 0 1 1 0 2"}))
      << "a request within the timeout keeps the session";
  // The idle time is measured from the last request, which kept the session alive.
  const auto idle = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] { return sweeper_sweeps > sweeps; }));
  // Half of the two-second timeout, so the check rules out an early expiry without depending on
  // the exact moment.
  EXPECT_GE(std::chrono::steady_clock::now() - idle, std::chrono::milliseconds(1000)) << "not before its timeout";
  EXPECT_EQ(sweeper_sweeps, sweeps + 1) << "SWEEP-SESSION runs once";
  EXPECT_EQ(last_sweep_invoker(), "invokeSweepSession");
  // Waited for separately, since the reference may be given back only after the sweep has been
  // counted.
  EXPECT_TRUE(eventually([&] { return servers_->object.header->count == count; })) << "one reference less";
  // The request finds no session, and init reports 0 here, not the 7584 of a refused cookie.
  EXPECT_EQ(visit("do=info"), (Lines{"init 0 0", "info 0 0 0 - 0 0"}));
}

TEST_P(SessionsOverHttp, EndGivesBackTheSessionsReferenceWithoutASweep) {
  const int sweeps = sweeper_sweeps;
  const int32_t count = servers_->object.header->count;
  EXPECT_EQ(visit("do=start&kind=1&do=set"), (Lines{"init 0 0", "start 0 0", "set 0 0"}));
  EXPECT_EQ(servers_->object.header->count, count + 1);
  EXPECT_EQ(visit("do=end"), (Lines{"init 0 0", "end 0 0"}));
  // No waiting here: END gives the reference back within the request, so the count is right as
  // soon as the answer has arrived.
  EXPECT_EQ(servers_->object.header->count, count);
  // The sweep belongs to expiry; an explicit END leaves the counter alone.
  EXPECT_EQ(sweeper_sweeps, sweeps);
}

TEST_P(SessionsOverHttp, AThousandSessionsOfConcurrentClientsLeaveNoThread) {
  const int before = thread_count();
  // Eight clients with 125 sessions each make the 1000 kept sessions expected below.
  std::string result = command_output("python3 " + std::string(WEB_TEST_CLIENTS) + "/session_clients.py " +
                                      std::to_string(port()) + " 8 125");
  EXPECT_EQ(result, "kept 1000\nfailed 0\n");
  // At most as many as before, not exactly as many, since threads from earlier tests may also end
  // meanwhile.
  EXPECT_LE(thread_count_down_to(before), before);
}

// CGI is left out because its library answers the session calls with -2, as
// SessionEntriesExistOnlyInTheServerForms shows.
INSTANTIATE_TEST_SUITE_P(ServerForms, SessionsOverHttp, testing::Values(Form::kIsapi, Form::kNsapi), form_name);

using CookiesOverHttp = OverHttp;

TEST_P(CookiesOverHttp, SetCookieLinesAsPythonReadsThem) {
  // Two kinds of refusal differ here. A bad expiry gives -1 with 8542 or 8543, yet the cookie
  // still goes out without it; 20010229 is such a date, as February 2001 has 28 days. A line
  // break, semicolon or NUL gives 8570 and no Set-Cookie line at all, since such a character would
  // end the field it stands in. The library writes expires, path, domain and secure in that order
  // whatever the query's order, while the "cookie" line lists them alphabetically.
  const struct {
    const char* what;
    std::string query;
    Lines answer;  // the Set-Cookie lines as sent and read, and the body after the init line
  } cases[] = {
      {"value encoded, path and secure", "name=id&value=a+b%26c&path=/app&secure=1",
       {"set-cookie id=a+b%26c; path=/app; secure", "cookie id=a+b%26c path=/app secure", "body setcookie 0 0"}},
      {"expiry as GMT", "name=e&value=1&expires=20001231235959",
       {"set-cookie e=1; expires=Sun, 31-Dec-2000 23:59:59 GMT", "cookie e=1 expires=Sun, 31-Dec-2000 23:59:59 GMT",
        "body setcookie 0 0"}},
      {"a day February 2001 lacks", "name=e&value=1&expires=20010229000000",
       {"set-cookie e=1", "cookie e=1", "body setcookie -1 8543"}},
      {"garbage expiry", "name=e&value=1&expires=19991332xx0000",
       {"set-cookie e=1", "cookie e=1", "body setcookie -1 8542"}},
      {"attributes in their order", "name=o&value=v&secure=1&domain=example.test&path=/p&expires=15821015000000",
       {"set-cookie o=v; expires=Fri, 15-Oct-1582 00:00:00 GMT; path=/p; domain=example.test; secure",
        "cookie o=v domain=example.test expires=Fri, 15-Oct-1582 00:00:00 GMT path=/p secure",
        "body setcookie 0 0"}},
      {"a line break in the value", "name=x&value=1%0D%0ASet-Cookie:+evil=1", {"body setcookie -1 8570"}},
      {"a semicolon in the path", "name=x&value=1&path=/;+domain=evil.test", {"body setcookie -1 8570"}},
      {"a NUL in the name", "name=x%00y&value=1", {"body setcookie -1 8570"}},
  };
  for (const auto& c : cases) {
    // The Set-Cookie lines come before the body. (WBSUB_INIT's own line is
    // left out: a control character in a parameter may be outside the
    // input code sets, which it reports, keeping the value.)
    Lines want;
    // Collects the header lines of the answer; its last entry, the body line, is added after them.
    for (const auto& line : c.answer) {
      if (line.rfind("body", 0) != 0) want.push_back(line);
    }
    want.push_back(c.answer.back());
    Lines got = python_post("do=setcookie&" + c.query);
    std::erase_if(got, [](const std::string& line) { return line.rfind("body init ", 0) == 0; });
    EXPECT_EQ(got, want) << c.what;
  }
  // Mode 2 adds: the second call finds the name taken and gets 8532, and only one Set-Cookie line
  // is sent.
  EXPECT_EQ(python_get("do=setcookie&do=setcookie&name=twice&value=1&mode=2"),
            (Lines{"set-cookie twice=1", "cookie twice=1", "body init 0 0", "body setcookie 0 0",
                   "body setcookie -1 8532"}))
      << "ADD twice keeps the first";
  EXPECT_EQ(python_get("do=setcookie&name=r&value=1&mode=1"), (Lines{"body init 0 0", "body setcookie -1 8530"}))
      << "REPLACE before any SET";
  EXPECT_EQ(python_get("do=text&do=setcookie&name=a&value=1"),
            (Lines{"body text", "body init 0 0", "body text 0 0", "body setcookie -1 8500"}))
      << "after the header went out";
}

TEST_P(CookiesOverHttp, CurlsJarKeepsAProgramCookieAndSendsItBack) {
  // A cookie the client did not send is no failure: result 0 with code 8820 and an empty value.
  EXPECT_EQ(visit("do=getcookie&name=basket"), (Lines{"init 0 0", "getcookie 0 8820 0 0 "}));
  EXPECT_EQ(visit("do=setcookie&name=basket&value=3+pears&path=/&expires=20991231235959"),
            (Lines{"init 0 0", "setcookie 0 0"}));
  // The expiry 4102444799 is 2099-12-31 23:59:59 GMT in seconds since 1970, one second before 2100
  // begins. The value stays encoded in the jar as "3+pears" and comes back from getcookie as "3
  // pears", 7 bytes.
  EXPECT_NE(jar().find("\t/\tFALSE\t4102444799\tbasket\t3+pears"), std::string::npos) << jar();
  EXPECT_EQ(visit("do=getcookie&name=basket"), (Lines{"init 0 0", "getcookie 0 0 1 7 3 pears"}));
  // The long part is the name of a second cookie; the short one before it must still be found.
  const std::string crowded = "Cookie: basket=1; " + std::string(8192, 'k') + "=v";
  EXPECT_EQ(lines_of(command_output("curl -s -S -H '" + crowded + "' '" + url("do=getcookie&name=basket") + "'")),
            (Lines{"init 0 0", "getcookie 0 0 1 1 1"}))
      << "an 8 KB Cookie header";
  // 1023 "p", one "q" and 476 "r" make 1500 bytes. The last byte reported is "q", so the cut falls
  // exactly after byte 1024.
  EXPECT_EQ(lines_of(command_output("curl -s -S -H 'Cookie: basket=" + std::string(1023, 'p') + "q" + std::string(476, 'r') + "' '" +
                                    url("do=getcookie&name=basket") + "'")),
            (Lines{"init 0 0", "getcookie 0 8810 1 1024 ... q"}))
      << "a value of 1,500 bytes is cut to 1,024";
}

TEST_P(CookiesOverHttp, SessionEntriesExistOnlyInTheServerForms) {
  Lines answer = visit("do=start&do=end");
  // The CGI library knows the calls but answers -2 with code 0, and the request itself carries on.
  if (GetParam() == Form::kCgi) {
    EXPECT_EQ(answer, (Lines{"init 0 0", "start -2 0", "end -2 0"}));
  } else {
    EXPECT_EQ(answer, (Lines{"init 0 0", "start 0 0", "end 0 0"}));
  }
}

INSTANTIATE_TEST_SUITE_P(AllForms, CookiesOverHttp, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         form_name);

using SafOverHttp = OverHttp;

TEST_P(SafOverHttp, TheFunctionsParametersAndBaseName) {
  // An empty parameter gives result 0 and length 0, an unconfigured one gives -1 with 21100. The
  // base name is the last part of the path without its extension, "/cgi/shop.cbl" giving "shop"; a
  // path without an extension gives an empty name, also with result 0.
  const struct {
    std::string program, query;
    Lines answer;
  } cases[] = {
      {"/shop", "do=parm&name=dir", {"parm 0 0 1 10 /data/shop"}},
      {"/shop", "do=parm&name=empty", {"parm 0 0 1 0 "}},
      {"/shop", "do=parm&name=unconfigured", {"parm -1 21100 0 0 "}},
      {"/cgi/shop.cbl", "do=basename", {"basename 0 0 shop"}},
      {"/cgi/shop", "do=basename", {"basename 0 0 "}},
      {"/shop", "do=parmwithout&name=dir", {"parmwithout -1 21000 - 0 "}},
  };
  for (const auto& c : cases) {
    Lines expected{"init 0 0"};
    expected.insert(expected.end(), c.answer.begin(), c.answer.end());
    // The address is put together here because url() would use the default program path.
    EXPECT_EQ(lines_of(command_output("curl -s -S 'http://127.0.0.1:" + std::to_string(port()) +
                                      path(c.query, c.program) + "'")),
              expected)
        << c.program << "?" << c.query;
  }
  // Goes to the ISAPI listener whatever the parameter, to show that the same request is answered
  // there with -2.
  std::string isapi = command_output("curl -s -S 'http://127.0.0.1:" +
                                     std::to_string(servers_->isapi_listener->port()) + "/shop?do=parm&name=dir'");
  EXPECT_EQ(lines_of(isapi), (Lines{"init 0 0", "parm -2 0 - 0 "})) << "the ISAPI library has no SAF entries";
}

INSTANTIATE_TEST_SUITE_P(Nsapi, SafOverHttp, testing::Values(Form::kNsapi), form_name);

// What the listener answers on its own: a request it cannot read.
TEST(HarnessListener, AMalformedRequestGets400) {
  // The handler fails the test if it is called, so a malformed request must be answered before it
  // gets that far.
  HttpListener listener([](HttpExchange&) { FAIL() << "no handler for a bad request"; }, 2);
  ASSERT_TRUE(listener.up());
  const std::string port = std::to_string(listener.port());
  // The backslashes are doubled so that printf, not the C++ compiler, turns them into CR and LF.
  // The requests have no target, a protocol other than HTTP, and a length far above the 16 MiB
  // limit.
  for (const char* request : {"GET\\r\\n\\r\\n", "GET /x FTP/1.0\\r\\n\\r\\n",
                              "POST /x HTTP/1.0\\r\\nContent-Length: 99999999999\\r\\n\\r\\n"}) {
    // A raw socket sends the bytes exactly as given, which an HTTP client would not do with such
    // requests.
    std::string answer = command_output("printf '" + std::string(request) +
                                        "' | python3 -c 'import socket,sys; s=socket.create_connection((\"127.0.0.1\"," +
                                        port + ")); s.sendall(sys.stdin.buffer.read()); print(s.recv(100).decode())'");
    EXPECT_EQ(answer.rfind("HTTP/1.0 400", 0), 0u) << request << ": " << answer;
  }
}

}  // namespace
