// Request cookies read by name and response cookies registered, replaced
// and deleted through the entries of each library, with the Set-Cookie
// lines the header then carries (read back by Python's http.cookies).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "testing/local_processes.h"
#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// The parameter is the server binding, so each TEST_P below runs once per Form listed at the end.
class CookiesTest : public testing::TestWithParam<Form> {};

HttpRequest with_cookies(const std::string& cookie) {
  HttpRequest request;
  request.query = "a=1";
  request.cookie = cookie;
  return request;
}

// Fills a fixed-size field the way the work area holds text: padded with blanks, without a closing
// NUL, and cut at N bytes when the text is longer.
template <size_t N>
void fill(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N);
  text.copy(field, N);
}

// The fields of one cookie to set, all blank or X'00' unless given.
struct CookieFields {
  std::string name{}, value{}, expires{}, path{}, domain{};
  char secure = 0, mode = 0;
  int32_t value_length = 0;
};

// Writes every cookie field on each call, so nothing from an earlier registration slips into the
// next one. The name length is the real one, but the value length is passed as the case gives it.
// It is 0 by default, and the expected lines then show the value without its trailing blanks.
int32_t set_cookie(WebProgram& program, const CookieFields& c, const char* entry = "WBSUB_SET_COOKIE_XX") {
  WBSUB_WORK_AREA& work = program.work;
  fill(work.WBSUB_COOKIE_NAME, c.name);
  work.WBSUB_COOKIE_NAME_LENGTH = int32_t(c.name.size());
  fill(work.WBSUB_COOKIE_VALUE, c.value);
  work.WBSUB_COOKIE_VALUE_LENGTH = c.value_length;
  fill(work.WBSUB_COOKIE_EXPIRES, c.expires);
  fill(work.WBSUB_COOKIE_PATH, c.path);
  fill(work.WBSUB_COOKIE_DOMAIN, c.domain);
  work.WBSUB_COOKIE_SECURE = c.secure;
  work.WBSUB_COOKIE_MODE = c.mode;
  return program.call(entry);
}

// Changes the name and its length only; the other fields keep what the last call left there. That
// is enough for the delete entry, which is called without arguments of its own.
void name_cookie(WebProgram& program, const std::string& name) {
  fill(program.work.WBSUB_COOKIE_NAME, name);
  program.work.WBSUB_COOKIE_NAME_LENGTH = int32_t(name.size());
}

// Returns the value the entry found, or nullopt when the search flag is not '1'. Absence and
// refusal look alike in that result, so the entry's return code is also kept in program.last for
// the caller to check.
std::optional<std::string> get_cookie(WebProgram& program, const std::string& name,
                                      const char* entry = "WBSUB_GET_COOKIE_XX") {
  name_cookie(program, name);
  program.last = program.call(entry);
  if (program.work.WBSUB_SEARCH_FLAG != '1') return std::nullopt;
  // The field has no terminator, so the length the entry stored decides where the value ends.
  return std::string(program.work.WBSUB_COOKIE_VALUE, size_t(program.work.WBSUB_COOKIE_VALUE_LENGTH));
}

// The Set-Cookie lines of what the server received.
TEST_P(CookiesTest, RequestCookiesByNameWithTheirFillCutAndAbsence) {
  // Longer than the 1024 bytes of the value field, to force a cut.
  const std::string long_value(1500, 'v');
  WebProgram program(GetParam(), with_cookies("id=a%20b; long=" + long_value));
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    EXPECT_EQ(get_cookie(program, "id"), "a b");
    EXPECT_EQ(program.work.WBSUB_RESULT, 0);
    // The request has cookies, only not this one: return code and result are both 0, unlike the
    // request without any cookies further down.
    EXPECT_EQ(get_cookie(program, "none"), std::nullopt);
    EXPECT_EQ(program.last, 0);
    EXPECT_EQ(program.work.WBSUB_RESULT, 0);
    EXPECT_EQ(std::string(program.work.WBSUB_COOKIE_VALUE, 1024), std::string(1024, ' ')) << "only the fill";
    EXPECT_EQ(get_cookie(program, "long"), long_value.substr(0, 1024));
    EXPECT_EQ(program.last, 0);
    // A cut value still counts as found and the call returns 0; only the result 8810 tells the
    // program that 476 of the 1500 bytes are gone.
    EXPECT_EQ(program.work.WBSUB_RESULT, 8810);
    EXPECT_EQ(get_cookie(program, "id", "WBSUB_GET_COOKIEN"), "a b");
    // The fill here is the two-byte Shift-JIS space, 81 40. The value takes 3 bytes, and the pair
    // checked starts at byte 4, not directly behind it.
    EXPECT_EQ(std::string(program.work.WBSUB_COOKIE_VALUE + 4, 2), "\x81\x40") << "Shift-JIS fill";
    EXPECT_EQ(program.library.free(&program.work), 0);
  });
  WebProgram bare(GetParam(), with_cookies(""));
  as_program([&] {
    ASSERT_EQ(bare.library.init(&bare.work), 0);
    EXPECT_EQ(get_cookie(bare, "id"), std::nullopt);
    EXPECT_EQ(bare.last, 0);
    // Without any request cookie the call still returns 0, but the result is 8820.
    EXPECT_EQ(bare.work.WBSUB_RESULT, 8820);
    EXPECT_EQ(bare.library.free(&bare.work), 0);
  });
}

// The Japanese product keeps cookies in Shift-JIS, whatever the program's
// code: a Unicode program reads and registers them through UTF-8 and UCS-2.
TEST_P(CookiesTest, UnicodeProgramsReadUtf8AndUcs2AndAreRefusedThePlainForms) {
  // %93%FA is the Shift-JIS form of the character U+65E5, which is E6 97 A5 in UTF-8.
  WebProgram program(GetParam(), with_cookies("n=%93%FA"));
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    EXPECT_EQ(get_cookie(program, "n"), "\xE6\x97\xA5");
    // The two suffix letters stand for name and value in that order: XN takes a plain name and
    // gives a UTF-16 value, while NX below takes a UTF-16 name and gives UTF-8.
    EXPECT_EQ(get_cookie(program, "n", "WBSUB_GET_COOKIE_XN"), utf16(u"日"));
    EXPECT_EQ(get_cookie(program, utf16(u"n"), "WBSUB_GET_COOKIE_NX"), "\xE6\x97\xA5");
    // The forms without a code suffix are refused to a Unicode program, each with a result number
    // of its own, so a log tells which entry was called.
    for (const char* entry : {"WBSUB_GET_COOKIE", "WBSUB_GET_COOKIEN"}) {
      get_cookie(program, "n", entry);
      EXPECT_EQ(program.last, -1);
      EXPECT_EQ(program.work.WBSUB_RESULT, std::string(entry) == "WBSUB_GET_COOKIE" ? 9507 : 9508);
    }
    EXPECT_EQ(set_cookie(program, {.name = "n", .value = "v"}, "WBSUB_SET_COOKIE"), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 9505);
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE"), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 9506);
    EXPECT_EQ(set_cookie(program, {.name = "u", .value = "\xE6\x97\xA5"}), 0);
    EXPECT_EQ(program.library.free(&program.work), 0);
  }, CODE_SET_UNICODE);
  // The refused registration of n has left no line, and the UTF-8 value of u went out in
  // Shift-JIS, the same bytes the request cookie came in with.
  EXPECT_EQ(set_cookie_lines(program.server.written()), std::vector<std::string>{"Set-Cookie: u=%93%FA"});
}

// Each case registers one cookie in a fresh program. A return of -1 does not by itself mean that
// nothing was registered: a bad expiry, secure flag or value length drops or ignores that field
// and keeps the cookie, as in "Set-Cookie: f=1" for 29 February 2001. An unknown mode, an empty
// name or a forbidden character registers nothing, and line is then nullptr.
TEST_P(CookiesTest, RegisteredCookiesGiveTheirLinesWithAttributesInOrder) {
  struct Case {
    const char* what;
    CookieFields fields;
    int32_t result, code;
    const char* line;  // nullptr: nothing registered
  };
  const Case cases[] = {
      {"encoded value, path, secure", {.name = "id", .value = "a b&c", .path = "/app", .secure = '1'}, 0, 0,
       "Set-Cookie: id=a+b%26c; path=/app; secure"},
      {"expiry", {.name = "e", .value = "1", .expires = "20001231235959"}, 0, 0,
       "Set-Cookie: e=1; expires=Sun, 31-Dec-2000 23:59:59 GMT"},
      {"a day February lacks", {.name = "f", .value = "1", .expires = "20010229000000"}, -1, 8543,
       "Set-Cookie: f=1"},
      {"every attribute in its place",
       {.name = "o", .value = "1", .expires = "19991231000000", .path = "/p", .domain = "example.org",
        .secure = '1'},
       0, 0, "Set-Cookie: o=1; expires=Fri, 31-Dec-1999 00:00:00 GMT; path=/p; domain=example.org; secure"},
      {"a secure flag of another value", {.name = "s", .value = "1", .secure = 'Y'}, -1, 8550, "Set-Cookie: s=1"},
      {"an unknown mode", {.name = "m", .value = "1", .mode = '9'}, -1, 8560, nullptr},
      {"no name", {.name = "", .value = "1"}, -1, 8510, nullptr},
      {"a negative value length", {.name = "n", .value = "1", .value_length = -1}, -1, 8522, "Set-Cookie: n=1"},
      // Nothing a program registers may end the header line.
      {"a line end in the path", {.name = "p", .value = "1", .path = "/\r\nX-Injected: 1"}, -1, 8570, nullptr},
      {"a semicolon in the domain", {.name = "d", .value = "1", .domain = "a; secure"}, -1, 8570, nullptr},
      {"a line end in the value", {.name = "v", .value = "a\nb"}, -1, 8570, nullptr},
      {"a semicolon in the name", {.name = "a;b", .value = "1"}, -1, 8570, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WebProgram program(GetParam(), with_cookies(""));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      EXPECT_EQ(set_cookie(program, c.fields), c.result);
      EXPECT_EQ(program.work.WBSUB_RESULT, c.code);
      // The list pointer is checked before free, so the case fails here if a refused cookie was
      // stored, even when no line would come of it.
      EXPECT_EQ(program.work.WBSUB_WORK_ADDR->WBSUB_RESPONSE_COOKIES != nullptr, c.line != nullptr);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
    std::vector<std::string> expected;
    if (c.line) expected.push_back(c.line);
    // With no line expected the vector stays empty, so a stray Set-Cookie line fails the case as
    // well.
    EXPECT_EQ(set_cookie_lines(program.server.written()), expected);
  }
}

// Walks one request through the modes: '1' only replaces, '2' only adds, and the default X'00'
// does whichever fits. The steps build on each other, so moving one changes the final lines.
TEST_P(CookiesTest, ModesReplaceAddAndDeleteOnlyWhatThisRequestRegistered) {
  WebProgram program(GetParam(), with_cookies("old=1"));
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    EXPECT_EQ(set_cookie(program, {.name = "r", .value = "1", .mode = '1'}), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8530);
    EXPECT_EQ(program.work.WBSUB_WORK_ADDR->WBSUB_RESPONSE_COOKIES, nullptr) << "REPLACE makes no list";
    // The name in the work area is still r, set by the registration just refused.
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE_X"), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8610);
    EXPECT_EQ(set_cookie(program, {.name = "a", .value = "first"}), 0);
    EXPECT_EQ(set_cookie(program, {.name = "b", .value = "1"}), 0);
    // Replacing does not keep the old place: the new a goes behind b, which the order of the final
    // lines shows.
    EXPECT_EQ(set_cookie(program, {.name = "a", .value = "second"}), 0) << "ADDREP";
    // A refused add leaves the existing cookie alone, so b is still 1 at the end.
    EXPECT_EQ(set_cookie(program, {.name = "b", .value = "2", .mode = '2'}), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8532);
    EXPECT_EQ(set_cookie(program, {.name = "c", .value = "1"}), 0);
    name_cookie(program, "c");
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE_X"), 0);
    name_cookie(program, "old");
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE_X"), -1) << "a request cookie is not the response's";
    EXPECT_EQ(program.work.WBSUB_RESULT, 8610);
    fill(program.work.WBSUB_CONTENT_TYPE, "text/plain");
    EXPECT_EQ(program.call("WBSUB_PUT_HEAD"), 0);
    // Cookies stay open after PUT_HEAD, so d still makes it into the header.
    EXPECT_EQ(set_cookie(program, {.name = "d", .value = "1"}), 0) << "PUT_HEAD only registers the header";
    fill(program.work.WBSUB_TEXT, "body");
    program.work.WBSUB_TEXT_LENGTH = 4;
    EXPECT_EQ(program.call("WBSUB_PUT_TEXT"), 0);
    // Once text has been put, both setting and deleting answer 8500. That is why d survives the
    // deletion tried below and e never appears.
    EXPECT_EQ(set_cookie(program, {.name = "e", .value = "1"}), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8500);
    name_cookie(program, "d");
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE_X"), -1);
    EXPECT_EQ(program.work.WBSUB_RESULT, 8500);
    EXPECT_EQ(program.library.free(&program.work), 0);
  });
  // c was deleted and e refused; what remains stands in the order of its last registration.
  const std::vector<std::string> expected = {"Set-Cookie: b=1", "Set-Cookie: a=second", "Set-Cookie: d=1"};
  EXPECT_EQ(set_cookie_lines(program.server.written()), expected);
}

TEST_P(CookiesTest, DeletingTheLastCookieLeavesNoLine) {
  WebProgram program(GetParam(), with_cookies(""));
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    EXPECT_EQ(set_cookie(program, {.name = "only", .value = "1"}), 0);
    EXPECT_EQ(program.call("WBSUB_DEL_COOKIE_X"), 0);
    // Removing the only cookie must take the list itself away, back to the state before the first
    // registration.
    EXPECT_EQ(program.work.WBSUB_WORK_ADDR->WBSUB_RESPONSE_COOKIES, nullptr);
    EXPECT_EQ(program.library.free(&program.work), 0);
  });
  EXPECT_TRUE(set_cookie_lines(program.server.written()).empty());
}

// Python's http.cookies reads every line as the cookie registered.
TEST_P(CookiesTest, PythonReadsTheSetCookieLines) {
  WebProgram program(GetParam(), with_cookies(""));
  as_program([&] {
    ASSERT_EQ(program.library.init(&program.work), 0);
    // The value mixes a blank, an ampersand, an equals sign and a quote, characters that would be
    // misread if they went out unencoded.
    EXPECT_EQ(set_cookie(program, {.name = "id", .value = "a b&c=d\"e", .expires = "20301105081500",
                                   .path = "/app", .domain = "example.org", .secure = '1'}),
              0);
    // The name needs encoding too, and with no attributes given it shows what Python reports for
    // absent ones.
    EXPECT_EQ(set_cookie(program, {.name = "k y", .value = "%,="}), 0);
    EXPECT_EQ(program.library.free(&program.work), 0);
  });
  // The reader undoes the encoding with unquote_plus, which also turns "+" back into a blank, and
  // prints one line per cookie with the fields parted by bars.
  std::string script =
      "import sys, http.cookies, urllib.parse\n"
      "for line in sys.stdin.read().splitlines():\n"
      "    c = http.cookies.SimpleCookie()\n"
      "    c.load(line[len('Set-Cookie: '):])\n"
      "    for k, m in c.items():\n"
      "        print(urllib.parse.unquote_plus(k), urllib.parse.unquote_plus(m.value), m['expires'], m['path'],"
      " m['domain'], bool(m['secure']), sep='|')\n";
  testing_support::TempDir folder;
  std::string lines;
  for (const std::string& line : set_cookie_lines(program.server.written())) lines += line + "\n";
  // The unnamed stream closes at the end of the statement, so the file is complete before Python
  // opens it; a named one would need closing first.
  std::ofstream(folder.file("lines")) << lines;
  std::ofstream(folder.file("read.py")) << script;
  // Absent attributes read as empty strings, hence the run of bars after "%,=" and False for
  // secure.
  EXPECT_EQ(testing_support::command_output("python3 " + folder.file("read.py") + " < " + folder.file("lines")),
            "id|a b&c=d\"e|Tue, 05-Nov-2030 08:15:00 GMT|/app|example.org|True\n"
            "k y|%,=||||False\n");
}

// The names returned become part of the test names, so they must be unique and hold only
// characters gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Bindings, CookiesTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
