// The older CGI interface behind a real web server: Debian's lighttpd runs
// CGI programs of the interface, driven by curl and Python's http.client,
// with forms Python encodes.
#include <gtest/gtest.h>

#include <string>

#include "testing/tree_paths.h"
#include "web/tests/lighttpd_server.h"

namespace {

using testing_support::command_output;
using web_testing::Lighttpd;

class OldCgiServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new Lighttpd({testing_support::built("bin/oldcgi_echo_cgi"),
                                                                testing_support::built("bin/oldcgi_page_cgi")}); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server_->up()) << server_->error_log(); }
  static std::string curl(const std::string& arguments, const std::string& program = "oldcgi_echo_cgi") {
    return command_output("curl -s -S -i " + arguments + " '" + server_->url("/cgi/" + program) + "'");
  }
  static std::string body_of(const std::string& response) {
    size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
  }
  static Lighttpd* server_;
};

Lighttpd* OldCgiServerTest::server_ = nullptr;

TEST_F(OldCgiServerTest, GetAndPostRequestsAreReadAndAnswered) {
  struct Case {
    std::string arguments;  // curl's, before the URL
    std::string body;       // what the program wrote back
  } cases[] = {
      {"-G --data-raw 'a=1&b=2'", "STATUS=0 SIZE=2048 LENGTH=7\r\nDATA=a=1&b=2\r\nFROM-SHELL\n"},
      {"--data-binary '" + std::string(600, 'p') + "'",
       "STATUS=0 SIZE=1024 LENGTH=600\r\nDATA=" + std::string(600, 'p') + "\r\nFROM-SHELL\n"},
      {"--data-binary ''", "STATUS=0 SIZE=0 LENGTH=0\r\nDATA=\r\nFROM-SHELL\n"},
  };
  for (const Case& c : cases) {
    std::string response = curl(c.arguments);
    SCOPED_TRACE(response.substr(0, 200));
    EXPECT_EQ(response.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(response.find("Content-type: text/html\r\n"), std::string::npos) << "the header the program wrote";
    EXPECT_EQ(body_of(response), c.body);
  }
}

TEST_F(OldCgiServerTest, AMethodOtherThanGetOrPostGetsTheLineOf3000) {
  // Python's http.client sends a PUT with its body; the program answers the
  // 3000 line (no header of its own: the server makes the response).
  std::string url = server_->url("/cgi/oldcgi_echo_cgi");
  std::string body = command_output("python3 -c \"import http.client,urllib.parse,sys;"
                               "u=urllib.parse.urlsplit('" + url + "');"
                               "c=http.client.HTTPConnection(u.hostname,u.port);"
                               "c.request('PUT',u.path,body=b'x');r=c.getresponse();"
                               "sys.stdout.buffer.write(r.read())\"");
  EXPECT_NE(body.find("ERR-NO.3000 : ERROR REQUEST_METHOD => PUT     POST,GET"), std::string::npos) << body;
}

// A form with a Japanese field name and value, encoded by Python in EUC-JP
// or Shift-JIS, sent by GET and by POST: the program finds the field by
// its name given in Shift-JIS and given in EUC (2013, found all the same),
// and its template page shows the value in Shift-JIS both times. (The
// characters are chosen without the EUC bytes X"C0" and X"C1": lighttpd
// answers 400 to a URL that holds their escapes.)
TEST_F(OldCgiServerTest, JapaneseFieldsInEitherEncodingReachAPage) {
  const std::string value = "\x89\xD4\x8E\x71";  // the value, in Shift-JIS
  const std::string page = "shift-jis=" + value + " status=0000\r\n" + "euc=" + value + " status=2013\r\n" +
                           "\r\n\r\n" + "x=a&b\r\n";
  for (const char* codec : {"euc_jp", "shift_jis"}) {
    std::string form = command_output(std::string("python3 -c \"import sys,urllib.parse; sys.stdout.write("
                                             "urllib.parse.urlencode([('\\u6c0f\\u540d','\\u82b1\\u5b50'),"
                                             "('x','a&b')], encoding='") +
                                 codec + "'))\"");
    ASSERT_FALSE(form.empty());
    for (const std::string& sent : {"-G --data-raw '" + form + "'", "--data-binary '" + form + "'"}) {
      SCOPED_TRACE(std::string(codec) + " " + sent);
      std::string response = curl(sent, "oldcgi_page_cgi");
      EXPECT_EQ(response.substr(0, 15), "HTTP/1.1 200 OK");
      EXPECT_NE(response.find("Content-type: text/html\r\n"), std::string::npos);
      EXPECT_EQ(body_of(response), page);
    }
  }
}

}  // namespace
