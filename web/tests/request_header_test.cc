// WBSUB_RECEIVE_HEADER under the three forms: the fixed name table of CGI
// and ISAPI, the server's own headers under NSAPI, the name rules and the
// value limits.
#include <gtest/gtest.h>

#include <cctype>

#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// Each test runs once per form; where the forms differ, the expected values depend on GetParam().
class RequestHeaderTest : public testing::TestWithParam<Form> {};

// What one call gave back: `result` is its return value and `code` the WBSUB_RESULT it left.
struct HeaderAnswer {
  int32_t result;
  int32_t code;
  std::string value;
  bool blank;  // the value field is all spaces past the value
};

// Asks for one header. The name is padded with spaces and `length` is passed on unchecked, so a
// case can give a length that does not fit the name. The value field is filled with x first:
// `blank` can then be true only if the entry itself wrote the spaces. For "curl/8.0" the value is
// bytes 0 to 7 and everything from byte 8 on must be a space.
HeaderAnswer receive(WebProgram& program, const std::string& name, int32_t length = 0) {
  std::memset(program.work.WBSUB_HEADER_NAME, ' ', sizeof program.work.WBSUB_HEADER_NAME);
  name.copy(program.work.WBSUB_HEADER_NAME, sizeof program.work.WBSUB_HEADER_NAME);
  program.work.WBSUB_HEADER_NAME_LENGTH = length;
  std::memset(program.work.WBSUB_HEADER_VALUE, 'x', sizeof program.work.WBSUB_HEADER_VALUE);
  int32_t result = program.call("WBSUB_RECEIVE_HEADER");
  std::string_view field(program.work.WBSUB_HEADER_VALUE, sizeof program.work.WBSUB_HEADER_VALUE);
  // A length beyond the field, or a negative one turned into a huge size_t, makes the second
  // substr throw, which fails the test.
  size_t length_out = size_t(program.work.WBSUB_HEADER_VALUE_LENGTH);
  return {result, program.work.WBSUB_RESULT, std::string(field.substr(0, length_out)),
          field.substr(length_out).find_first_not_of(' ') == std::string_view::npos};
}

// Each entry serves a case: Via is 600 bytes long to bring out WBSUB_INFO_CUT, Referer is left out
// to be absent, and the authorization and cookie values are texts the trace test can search for.
HttpRequest request_with_headers() {
  HttpRequest request;
  request.variables = {{"HTTP_USER_AGENT", "curl/8.0"},      {"HTTP_ACCEPT", "text/html"},
                       {"HTTP_HOST", "www.example.test"},    {"HTTP_X_FORWARDED_FOR", "10.0.0.1"},
                       {"HTTP_AUTHORIZATION", "Basic c2VjcmV0"}, {"HTTP_VIA", std::string(600, 'v')}};
  request.cookie = "session=abc";
  return request;
}

TEST_P(RequestHeaderTest, TableNamesInAnyCaseAndTheServerHeaders) {
  const bool nsapi = GetParam() == Form::kNsapi;
  as_program([&] {
    WebProgram program(GetParam(), request_with_headers());
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    // `length` goes into WBSUB_HEADER_NAME_LENGTH. With 0 the name ends at its padding, 10 is the
    // exact length of USER-AGENT, and 70 and -1 are refused although the name itself is known.
    struct Case {
      std::string name;
      int32_t length;
      int32_t result, code;
      std::string value;
    } cases[] = {
        {"User-Agent", 0, 0, 0, "curl/8.0"},
        {"user-agent", 0, 0, 0, "curl/8.0"},
        {"USER-AGENT", 10, 0, 0, "curl/8.0"},
        {"Accept", 0, 0, 0, "text/html"},
        {"x-forwarded-for", 0, 0, 0, "10.0.0.1"},
        {"Referer", 0, -1, WBSUB_HEADER_ABSENT, ""},
        // Not among the table's names: only the server form reads them.
        {"Cookie", 0, nsapi ? 0 : -1, nsapi ? 0 : WBSUB_HEADER_ABSENT, nsapi ? "session=abc" : ""},
        {"Authorization", 0, nsapi ? 0 : -1, nsapi ? 0 : WBSUB_HEADER_ABSENT, nsapi ? "Basic c2VjcmV0" : ""},
        {"User-Agent", 70, -1, WBSUB_HEADER_NAME_TOO_LONG, ""},
        {"Via", 0, -1, WBSUB_INFO_CUT, ""},
        {"", 0, -1, WBSUB_HEADER_NAME_MISSING, ""},
        {std::string(64, '\0'), 0, -1, WBSUB_HEADER_NAME_MISSING, ""},
        {"User-Agent", -1, -1, WBSUB_HEADER_NAME_NEGATIVE, ""},
    };
    // All cases share one program, so an answer must not depend on what the call before it left
    // behind, such as the error code of a refused name.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " " + std::to_string(c.length));
      HeaderAnswer answer = receive(program, c.name, c.length);
      EXPECT_EQ(answer.result, c.result);
      EXPECT_EQ(answer.code, c.code);
      EXPECT_EQ(answer.value, c.value);
      // Holds for failed calls too: their value is empty, so the whole field must be spaces.
      EXPECT_TRUE(answer.blank);
    }
    program.call("WBSUB_FREE");
  });
}

TEST_P(RequestHeaderTest, EveryNameOfTheTableInAnyCase) {
  const char* const kNames[] = {"Accept", "Accept-Charset", "Accept-Encoding", "Accept-Language", "Connection",
                                "Content-Encoding", "Content-Language", "Content-Length", "Content-Location",
                                "Content-MD5", "Content-Range", "Content-Type", "From", "Host", "Last-Modified",
                                "Referer", "User-Agent", "Via", "X-Forwarded-For"};
  HttpRequest request;
  request.method = "POST";
  // Three bytes, which is the "3" that value_of expects for Content-Length.
  request.body = "a=1";
  request.content_type = "application/x-www-form-urlencoded";
  // Turns a header name into its CGI variable: Accept-Charset becomes HTTP_ACCEPT_CHARSET, while
  // Content-Type and Content-Length get no HTTP_ prefix.
  auto variable_of = [](std::string name) {
    for (char& c : name) c = c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
    return name == "CONTENT_TYPE" || name == "CONTENT_LENGTH" ? name : "HTTP_" + name;
  };
  // The name is part of the value, as in "v-Host", so an answer taken from the wrong header shows
  // up.
  auto value_of = [&](const std::string& name) {
    return name == "Content-Type" ? request.content_type : name == "Content-Length" ? "3" : "v-" + name;
  };
  for (const char* name : kNames) {
    // Leaves out the two names without the prefix; their values come from the request's content
    // type and body.
    if (variable_of(name).rfind("HTTP_", 0) == 0) request.variables[variable_of(name)] = value_of(name);
  }
  as_program([&] {
    WebProgram program(GetParam(), request);
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    for (const char* name : kNames) {
      std::string lower = name, upper = name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
      // Three spellings of 19 names make 57 lookups per form, each compared with the value stored
      // under the table's spelling.
      for (const std::string& asked : {std::string(name), lower, upper}) {
        SCOPED_TRACE(asked);
        HeaderAnswer answer = receive(program, asked);
        EXPECT_EQ(answer.result, 0);
        EXPECT_EQ(answer.value, value_of(name));
      }
    }
    program.call("WBSUB_FREE");
  });
}

TEST_P(RequestHeaderTest, SecretHeadersAreTracedByLengthOnly) {
  // Created before the program, so the log setting is in place when WBSUB_INIT runs.
  TraceLog log(GetParam(), "3");
  as_program([&] {
    WebProgram program(GetParam(), request_with_headers());
    ASSERT_EQ(program.call("WBSUB_INIT"), 0);
    receive(program, "authorization");
    receive(program, "Cookie");
    receive(program, "User-Agent");
    program.call("WBSUB_FREE");
  });
  std::string bytes = log.bytes();
  EXPECT_EQ(bytes.find("c2VjcmV0"), std::string::npos);
  EXPECT_EQ(bytes.find("abc"), std::string::npos);
  // Shows that ordinary values do reach the log, so the two searches above cannot pass merely
  // because nothing was traced.
  EXPECT_NE(bytes.find("Header value is \"curl/8.0\""), std::string::npos);
  // Only this form reads the Authorization header; "Basic c2VjcmV0" is 6 + 8 = 14 bytes.
  if (GetParam() == Form::kNsapi) {
    EXPECT_NE(bytes.find("Header value is \"(14 bytes)\""), std::string::npos);
  }
}

// name_of puts the form's name into the test names in place of GoogleTest's default index.
INSTANTIATE_TEST_SUITE_P(Forms, RequestHeaderTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace
