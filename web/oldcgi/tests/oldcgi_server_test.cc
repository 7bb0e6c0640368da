// The older CGI interface behind a real web server: Debian's lighttpd runs
// a CGI program of the interface, driven by curl and Python's http.client.
#include <gtest/gtest.h>

#include <string>

#include "testing/tree_paths.h"
#include "web/tests/lighttpd_server.h"

namespace {

using web_testing::Lighttpd;
using web_testing::output_of;

class OldCgiServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new Lighttpd({testing_support::built("bin/oldcgi_echo_cgi")}); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(server_->up()) << server_->error_log(); }
  static std::string curl(const std::string& arguments) {
    return output_of("curl -s -S -i " + arguments + " '" + server_->url("/cgi/oldcgi_echo_cgi") + "'");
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
  std::string body = output_of("python3 -c \"import http.client,urllib.parse,sys;"
                               "u=urllib.parse.urlsplit('" + url + "');"
                               "c=http.client.HTTPConnection(u.hostname,u.port);"
                               "c.request('PUT',u.path,body=b'x');r=c.getresponse();"
                               "sys.stdout.buffer.write(r.read())\"");
  EXPECT_NE(body.find("ERR-NO.3000 : ERROR REQUEST_METHOD => PUT     POST,GET"), std::string::npos) << body;
}

}  // namespace
