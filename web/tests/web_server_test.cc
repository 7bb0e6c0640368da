// The CGI library under a real web server: Debian's lighttpd runs the test
// CGI program (and a GNU cgicc program reading the same requests), driven
// by curl and by Python's http.client.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "testing/temp_dir.h"
#include "testing/tree_paths.h"
#include "web/tests/lighttpd_server.h"

namespace {

using namespace web_testing;
using testing_support::command_output;

// Both CGI programs are looked up under bin/ in the build tree, so they must be built before the
// suite runs.
std::string program(const char* name) { return testing_support::built(std::string("bin/") + name); }

// One server serves the whole suite, and its folder is shared by the tests too. File names made in
// that folder must therefore differ between tests, above all for upload targets, since an upload
// is refused when its target already exists.
class WebServerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new Lighttpd({program("web_test_cgi"), program("web_cgicc_program")});
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  // A fatal failure in SetUp skips the test body, so a server that did not start is reported with
  // its own log and not as a row of failed requests.
  void SetUp() override { ASSERT_TRUE(server_->up()) << server_->error_log(); }

  // The logical lines of a body of the test program (pieces joined).
  static std::vector<std::string> lines_of(const std::string& body) {
    // CR LF is removed wherever it stands and only a bare LF ends a logical line: "ab\r\ncd\n"
    // gives the single line "abcd". Long values can thus arrive in several pieces and still be
    // compared as one line.
    std::string joined;
    for (size_t at = 0; at < body.size();) {
      size_t end = body.find("\r\n", at);
      if (end == std::string::npos) end = body.size();
      joined += body.substr(at, end - at);
      // For the last piece this steps past the end of the body, which ends the loop; an empty body
      // gives no lines.
      at = end + 2;
    }
    std::vector<std::string> lines;
    std::istringstream in(joined);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The arguments are put into the command line as they stand, so the caller quotes anything the
  // shell would change. -s hides the progress meter and -S still prints errors.
  static std::string curl(const std::string& arguments) { return command_output("curl -s -S " + arguments); }
  // Python's http.client: "status", "header" lines and "body" in hexadecimal.
  static std::string http_client(const std::string& arguments) {
    return command_output("python3 " + std::string(WEB_TEST_CLIENTS) + "/http_client.py " +
                     std::to_string(server_->port()) + " " + arguments);
  }
  static std::string hex_body(const std::string& response) {
    size_t at = response.find("body ");
    // Without a line end after the body, find returns npos and the count becomes huge; substr then
    // stops at the end of the text.
    return at == std::string::npos ? "" : response.substr(at + 5, response.find('\n', at) - at - 5);
  }
  static Lighttpd* server_;
};

Lighttpd* WebServerTest::server_ = nullptr;

// The X-Lookup header lists name:count pairs, and the program answers one line for each. For
// a=1&b=2&a=3, "a:2" gives the second a, 33 being the character 3 in hexadecimal. "a:3" is not
// found and has flag 0, while "a:0" is answered like count 1 but with code 4006.
TEST_F(WebServerTest, ParametersAsTheProgramLooksThemUp) {
  struct Case {
    const char* name;
    std::string arguments;  // curl's, after the header
    std::string lookups;
    std::vector<std::string> lines;  // name:count, result, WBSUB_RESULT, flag, value in hexadecimal
  } cases[] = {
      {"repeated names", "'" + server_->url("/cgi/web_test_cgi/lookup?a=1&b=2&a=3") + "'", "a:2,a:3,a:0",
       {"a:2 0 0 1 33", "a:3 0 0 0 ", "a:0 0 4006 1 31", "init 0 0"}},
      {"a blank after the equals sign", "--data-binary 'name= value&x' " + server_->url("/cgi/web_test_cgi/lookup"),
       "name:1,x:1", {"name:1 0 0 1 76616c7565", "x:1 0 0 1 ", "init 0 0"}},
      {"a final percent sign", "'" + server_->url("/cgi/web_test_cgi/lookup?t=ab%") + "'", "t:1",
       {"t:1 0 0 1 616225", "init 0 0"}},
      {"a body's CR LF", "--data-binary $'a=1\\r\\n' " + server_->url("/cgi/web_test_cgi/lookup"), "a:1",
       {"a:1 0 0 1 31", "init 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The command runs under bash because the CR LF case uses the $'...' quoting, which a plain sh
    // need not know. The arguments sit inside double quotes here, so they may use single quotes
    // only.
    std::string body = command_output("bash -c \"curl -s -S -H 'X-Lookup: " + c.lookups + "' " + c.arguments + "\"");
    EXPECT_EQ(lines_of(body), c.lines) << body;
  }
  std::string sjis;
  // Each round adds one double-byte character, 1,500 bytes in all, so the value is longer than the
  // 1,024 bytes expected back.
  for (int i = 0; i < 750; ++i) sjis += "%93%FA";
  std::string cut = curl("-H 'X-Lookup: k:1' --data-binary 'k=" + sjis + "' " + server_->url("/cgi/web_test_cgi/lookup"));
  auto lines = lines_of(cut);
  ASSERT_EQ(lines.size(), 2u) << cut;
  std::string expected = "k:1 0 4008 1 ";
  // 512 characters of two bytes fill the 1,024 bytes exactly, so the cut does not split a
  // character. The lookup still returns 0 with flag 1, and code 4008 reports the cut.
  for (int i = 0; i < 512; ++i) expected += "93fa";
  EXPECT_EQ(lines[0], expected) << "cut to 1,024 bytes";
  // -I sends a HEAD request, whose response has no body, so the outcome is read from the X-Init
  // header instead.
  std::string head = curl("-I '" + server_->url("/cgi/web_test_cgi/lookup?a=1") + "'");
  EXPECT_NE(head.find("X-Init: 0 3000"), std::string::npos) << head;
}

TEST_F(WebServerTest, MultipartBodiesGiveWhatGnuCgiccReads) {
  // The fixed seed gives the same file sizes and bytes on every run, so a failure can be repeated.
  std::mt19937 random(20261228);
  auto& folder = server_->folder();
  std::string arguments = "-F 'first=one' -F 'empty=' ";
  for (int i = 0; i < 3; ++i) {
    std::string bytes(size_t(random() % 70000), '\0');
    for (char& b : bytes) b = char(random());
    // A part ends at CR LF, two hyphens and the boundary. Ending the data with the first four of
    // these bytes checks that a partial match is kept as data.
    if (i == 1) bytes += "\r\n--";  // boundary-like bytes at the end
    std::string path = folder.file("file" + std::to_string(i) + ".bin");
    std::ofstream(path, std::ios::binary) << bytes;
    arguments += "-F 'up" + std::to_string(i) + "=@" + path + ";type=application/octet-stream' ";
  }
  arguments += "-F 'last=two words' ";
  // Both programs get the same arguments, so a difference in the output comes from how they read
  // the parts.
  std::string ours = curl(arguments + server_->url("/cgi/web_test_cgi/multipart"));
  std::string theirs = curl(arguments + server_->url("/cgi/web_cgicc_program"));
  auto our_lines = lines_of(ours);
  ASSERT_FALSE(our_lines.empty());
  EXPECT_EQ(our_lines.back(), "init 0 0");
  // The init line is written by the test program alone and has to go before the two outputs are
  // compared.
  our_lines.pop_back();
  EXPECT_EQ(our_lines, lines_of(theirs));
  // Two fields, three files and the last field make six, the empty field included. The count
  // catches the case where both programs lose the same part.
  EXPECT_EQ(our_lines.size(), 6u);

  // The same fields with LF line ends, as Python sends them.
  std::string body = "--b0und\nContent-Disposition: form-data; name=\"f\"\n\nline one\r\n\n--b0und\n"
                     "Content-Disposition: form-data; name=\"up\"; filename=\"a.bin\"\nContent-Type: image/png\n\n";
  // The length 10 is given because the data holds a zero byte, at which a plain literal would end.
  body += std::string("\x89PNG\r\n\x1a\n\0\xff", 10) + "\n--b0und--\n";
  std::string path = folder.file("lf.body");
  std::ofstream(path, std::ios::binary) << body;
  std::string response = http_client("POST /cgi/web_test_cgi/multipart 'Content-Type=multipart/form-data; "
                                     "boundary=b0und' --body-file " + path);
  std::string bytes;
  std::string hex = hex_body(response);
  // Two hexadecimal digits make one byte; the body travels in this form so that zero bytes and
  // line ends survive the text output.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  // The field's own CR LF stays in its value as 0d0a. Only the single LF before the boundary
  // belongs to the boundary line.
  EXPECT_EQ(lines_of(bytes), (std::vector<std::string>{"field f 6c696e65206f6e650d0a",
                                                       "file up a.bin image/png 89504e470d0a1a0a00ff", "init 0 0"}))
      << response;
}

TEST_F(WebServerTest, ResponsesAsHttpClientReadsThem) {
  struct Case {
    const char* which;
    std::vector<std::string> expected;  // lines the response holds, in order
    std::string body_hex;
  } cases[] = {
      {"default", {"status 200", "header Content-type: text/html"}, "68656c6c6f0d0a"},
      {"404", {"status 404", "header Content-type: text/html"}, ""},
      {"two", {"status 200", "header Content-type: text/plain", "header X-One: 1", "header X-Two: 2"},
       "74776f0d0a"},
      {"codes", {"status 200"}, "626f64790d0a3020363730382036373130203637303" "00d0a"},
      {"utf8", {"status 200"}, "efbbbfe697a5e69cac0d0a780d0a"},
      {"ucs2", {"status 200"}, "fffee5652c670d000a0078000d000a00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    std::string response = http_client(std::string("GET /cgi/web_test_cgi/respond/") + c.which);
    size_t at = 0;
    for (const auto& line : c.expected) {
      // The search starts where the last match ended, which enforces the order of the lines. The
      // added line end keeps "X-One: 1" from matching a longer value such as "X-One: 12".
      size_t found = response.find(line + "\n", at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << response;
      // A line that is missing leaves the position alone, so the lines after it are still checked.
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_EQ(hex_body(response), c.body_hex) << response;
  }
  std::string high = http_client("GET /cgi/web_test_cgi/respond/high");
  EXPECT_EQ(high.find("Content-type"), std::string::npos) << "HIGH-VALUE suppresses the line\n" << high;
}

TEST_F(WebServerTest, RequestFactsAndAuthorization) {
  struct Case {
    const char* path;
    std::string types;
    std::vector<std::string> lines;
  } cases[] = {
      {"/cgi/web_test_cgi/info", "IJ8", {"I -1 9010 ", "J -1 9001 ", "8 -1 9010 ", "init 0 0"}},
      {"/cgi/web_test_cgi/secure/info", "I", {"I 0 0 1", "init 0 0"}},
      {"/cgi/web_test_cgi/info?q=1", "03", {"0 0 0 /cgi/web_test_cgi/info?q=1", "3 0 0 /cgi", "init 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(lines_of(curl("-H 'X-Types: " + c.types + "' '" + server_->url(c.path) + "'")), c.lines);
  }
  EXPECT_EQ(lines_of(curl("-u alice:secret " + server_->url("/cgi/web_test_cgi/auth"))),
            (std::vector<std::string>{"-1 7020 user=alice password=0 address=127.0.0.1 type=Basic", "init 0 0"}))
      << "a CGI server never passes the password";
  // This path asks for no credentials, so user and type are empty and only the last code is left
  // to see.
  EXPECT_EQ(lines_of(curl(server_->url("/cgi/web_test_cgi/anonymous"))),
            (std::vector<std::string>{"-1 7040 user= password=0 address=127.0.0.1 type=", "init 0 0"}))
      << "the last error of 7010, 7020, 7040";
  // Without credentials the path used above answers 401. The body is thrown away and curl prints
  // the status alone.
  EXPECT_EQ(curl("-o /dev/null -w '%{http_code}' " + server_->url("/cgi/web_test_cgi/auth")), "401");
}

// Names match whatever their case, and the answer repeats the name as it was asked. Cookie is sent
// but gives the same 8024 as Referer, which curl does not send here.
TEST_F(WebServerTest, RequestHeadersByTheirNames) {
  // A value of 600 bytes makes the Accept lookup fail with 9020 and length 0; it is not cut to
  // fit.
  const std::string long_value(600, 'a');
  std::string body = curl("-H 'X-Names: user-agent,USER-AGENT,Cookie,User-Agent:70,Referer,Accept' "
                          "-A 'probe/1.0' -H 'Cookie: session=1' -H 'Accept: " + long_value + "' " +
                          server_->url("/cgi/web_test_cgi/headers"));
  EXPECT_EQ(lines_of(body), (std::vector<std::string>{"user-agent 0 0 9 probe/1.0", "USER-AGENT 0 0 9 probe/1.0",
                                                      "Cookie -1 8024 0 ", "User-Agent:70 -1 8006 0 ",
                                                      "Referer -1 8024 0 ", "Accept -1 9020 0 ", "init 0 0"}));
}

// curl's cookie jar keeps the cookie the program sets and sends it back.
TEST_F(WebServerTest, CookiesKeptByCurlsJarAcrossRequests) {
  // A folder of its own gives the test no jar at the start, so the first request carries no cookie
  // and the count begins at 0.
  testing_support::TempDir folder;
  const std::string jar = folder.file("jar");
  // -b reads the jar before the request and -c writes it afterwards, so each run of the same
  // command sends what the run before it was given.
  const std::string request = "-b " + jar + " -c " + jar + " " + server_->url("/cgi/web_test_cgi/cookies");
  EXPECT_EQ(lines_of(curl(request)), (std::vector<std::string>{"visits 0 0 8820", "set 0", "init 0 0"}));
  EXPECT_EQ(lines_of(curl(request)), (std::vector<std::string>{"visits 1 0 0", "set 0", "init 0 0"}));
  EXPECT_EQ(lines_of(curl(request)), (std::vector<std::string>{"visits 2 0 0", "set 0", "init 0 0"}));
  std::ifstream in(jar);
  const std::string kept(std::istreambuf_iterator<char>(in), {});
  // The third response was given visits 2 and set 3, which is what the jar must hold. The
  // tab-separated columns are path, secure flag, expiry, name and value.
  EXPECT_NE(kept.find("\t/\tFALSE\t4102444799\tvisits\t3"), std::string::npos) << kept;
}

// Percent-encodes every byte but letters and digits.
std::string form_encoded(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  // A list of pairs keeps repeated names and their order, which the two "row" fields below need.
  // {"q", "a b"} becomes q=a%20b.
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    for (const std::string* text : {&name, &value}) {
      // The bytes must be unsigned: a negative value is not allowed in isalnum and would print as
      // more than two digits.
      for (unsigned char c : *text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, char(c)) : std::string(hex);
      }
      if (text == &name) out += '=';
    }
  }
  return out;
}

// The template puts q into an attribute and into text, row into both for each repeat, and rawhtml
// into a div. An HTML parser then lists the elements. A value that was escaped comes back whole as
// one title, data-v or data line, while markup that got through would add start and end lines.
TEST_F(WebServerTest, EscapedValuesBringNoMarkupIntoAFilledPage) {
  auto& folder = server_->folder();
  const std::string page = folder.file("page.html");
  // The stream is a temporary and closes at the end of the statement, so the page is complete on
  // disk before the request names it.
  std::ofstream(page) << "<html><body>\n<p title=\"//COBOL//q//COBOL//\">//COBOL//q//COBOL//</p>\n"
                         "<div>//COBOL//rawhtml//COBOL//</div>\n<ul>\n//COBOL_REPEAT_START//\n"
                         "<li data-v='//COBOL_REPEAT//row//COBOL_REPEAT//'>//COBOL_REPEAT//row//COBOL_REPEAT//</li>\n"
                         "//COBOL_REPEAT_END//\n</ul>\n</body></html>\n";
  const std::string hostile = "<script>alert(\"x\")</script> & 'y'";
  const std::string body_path = folder.file("page.body");
  std::ofstream(body_path) << form_encoded({{"tpl", page}, {"q", hostile}, {"rawhtml", "<b>bold</b>"},
                                            {"row", "a\"onmouseover='x'"}, {"row", "</li><script>"}});
  std::string response = http_client("POST /cgi/web_test_cgi/page "
                                     "'Content-Type=application/x-www-form-urlencoded' --body-file " + body_path);
  std::string hex = hex_body(response), bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  const std::string filled = folder.file("filled.html");
  std::ofstream(filled, std::ios::binary) << bytes;
  std::string elements = command_output("python3 " + std::string(WEB_TEST_CLIENTS) + "/page_elements.py " + filled);
  std::vector<std::string> lines;
  std::istringstream in(elements);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The bold element from rawhtml is expected as real markup, in contrast to q and row. The two
  // row values give two li elements in the order sent.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "start html", "start body", "start p title=" + hostile, "data " + hostile, "end p",
                       "start div", "start b", "data bold", "end b", "end div", "start ul",
                       "start li data-v=a\"onmouseover='x'", "data a\"onmouseover='x'", "end li",
                       "start li data-v=</li><script>", "data </li><script>", "end li", "end ul", "end body",
                       "end html"}))
      << bytes;
}

// Hashing in Python keeps the comparison apart from the library under test. The path is not quoted
// and must hold no blanks.
std::string sha256_of(const std::string& path) {
  return command_output("python3 -c 'import hashlib,sys; print(hashlib.sha256(open(sys.argv[1], \"rb\").read())"
                   ".hexdigest())' " + path);
}

TEST_F(WebServerTest, UploadedFileWrittenDescribedAndDeleted) {
  auto& folder = server_->folder();
  std::mt19937 random(5);
  // 5 << 20 is 5,242,880 bytes, the size the "described" line must report.
  std::string bytes(5u << 20, '\0');
  for (char& b : bytes) b = char(random());
  const std::string source = folder.file("random.bin");
  std::ofstream(source, std::ios::binary) << bytes;
  const std::string kept = folder.file("kept.bin");
  // The client's file name has a Windows path, which the program must split into the directory
  // C:\docs and the name a.txt.
  std::string file = "-F 'file=@" + source + ";filename=C:\\docs\\a.txt;type=application/octet-stream' ";
  std::string first = curl("-H 'X-Keep: 1' " + file + "-F 'target=" + kept + "' " +
                           server_->url("/cgi/web_test_cgi/upload"));
  // The "again" line fails yet shows flag 1, because the flag tells that the upload was found,
  // which is settled before the file is written.
  EXPECT_EQ(lines_of(first), (std::vector<std::string>{"gen 0 0 1", "info 0 0 1",
                                                       "described C:\\docs a.txt application/octet-stream 5242880",
                                                       "again -1 5550 1", "init 0 0"}));
  EXPECT_EQ(sha256_of(kept), sha256_of(source));
  const std::string deleted = folder.file("deleted.bin");
  std::string second = curl(file + "-F 'target=" + deleted + "' " + server_->url("/cgi/web_test_cgi/upload"));
  auto lines = lines_of(second);
  // Without X-Keep the two "del" lines are added to the five above. The check is fatal because the
  // lines are indexed below.
  ASSERT_EQ(lines.size(), 7u) << second;
  EXPECT_EQ(lines[4], "del 0 0 1");
  EXPECT_EQ(lines[5], "del -1 5580 1") << "the found flag is GEN's";
  // A stream that cannot be opened shows that the file is gone.
  EXPECT_FALSE(std::ifstream(deleted).good());
}

}  // namespace
