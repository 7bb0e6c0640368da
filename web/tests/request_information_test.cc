// Facts of the request and its authentication data as each server gives
// them: the composed path, the secure-port flag, the types no server form
// has, unknown types, cut values, and anonymous requests.
#include <gtest/gtest.h>

#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

// Sends tables of requests through a new WebProgram per row and compares what comes back with the
// expected value and WBSUB_RESULT. The test parameter picks the server form, request_for builds
// the request, and each row calls init, then the entry under test, then free on the same work
// area. An ASSERT on init leaves only the row's lambda, so a failed row does not stop the rows
// after it. Expectations that depend on the form are worked out from the parameter inside the
// test.
class RequestInformationTest : public testing::TestWithParam<Form> {};

// The query is set for a POST too, which then carries a=1 twice, in query and body. That lets the
// row for the path of a POST prove that its query is not appended to the path.
HttpRequest request_for(const std::string& method, std::map<std::string, std::string> variables) {
  HttpRequest request;
  request.method = method;
  request.query = "a=1";
  if (method == "POST") request.body = "a=1";
  request.variables = std::move(variables);
  return request;
}

TEST_P(RequestInformationTest, FactsByTypeWithTheirCodes) {
  const Form form = GetParam();
  const bool cgi = form == Form::kCgi;
  const std::map<std::string, std::string> script = {{"SCRIPT_NAME", "/scripts/app.dll"},
                                                     {"REMOTE_ADDR", "127.0.0.1"},
                                                     {"HTTP_ACCEPT_LANGUAGE", "ja, en;q=0.5"}};
  auto with = [&](std::map<std::string, std::string> more) {
    // insert keeps an entry that is already there, so a row's own variable wins over one of the
    // same name in script.
    more.insert(script.begin(), script.end());
    return more;
  };
  // A cut value is still delivered: 1,500 bytes of PATH_INFO give the first 1,024 with 9020, while
  // the unknown type gives no value at all with 9001.
  struct Case {
    const char* name;
    HttpRequest request;
    char type;
    std::optional<std::string> value;  // none: -1
    int32_t result;
  } cases[] = {
      {"the path and query of a GET", request_for("GET", script), '\0', "/scripts/app.dll?a=1", 0},
      {"the path of a POST", request_for("POST", script), '\0', "/scripts/app.dll", 0},
      {"the request data", request_for("POST", script), '5', "a=1", 0},
      {"the method", request_for("POST", script), '9', "POST", 0},
      {"the client's address", request_for("GET", script), 'C', "127.0.0.1", 0},
      {"a request header", request_for("GET", script), '6', "ja, en;q=0.5", 0},
      {"the virtual directory", request_for("GET", script), '3', "/scripts", 0},
      {"an unknown type", request_for("GET", script), 'J', std::nullopt, 9001},
      {"a path information too long for the field", request_for("GET", with({{"PATH_INFO", std::string(1500, 'p')}})),
       'A', std::string(1024, 'p'), 9020},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WebProgram program(form, c.request);
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      EXPECT_EQ(program.info(c.type), c.value);
      // WBSUB_RESULT is one field shared by the entries, so it is read before free is called.
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
  // What differs between the forms.
  struct FormCase {
    const char* name;
    std::map<std::string, std::string> variables;
    char type;
    std::optional<std::string> value;
    int32_t result;
  } form_cases[] = {
      {"the type of the requested file", {}, '8', std::nullopt, 9010},
      {"HTTPS on", {{"HTTPS", "ON"}}, 'I', cgi ? "1" : "0", 0},
      {"HTTPS unset", {}, 'I', cgi ? std::nullopt : std::optional<std::string>("0"), cgi ? 9010 : 0},
  };
  for (const auto& c : form_cases) {
    SCOPED_TRACE(c.name);
    if (form == Form::kIsapi && c.type == 'I') continue;  // the server's own variable, below
    WebProgram program(form, request_for("GET", with(c.variables)));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      EXPECT_EQ(program.info(c.type), c.value);
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
  if (form == Form::kIsapi) {
    WebProgram program(form, request_for("GET", with({{"SERVER_PORT_SECURE", "1"}})));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      EXPECT_EQ(program.info('I'), "1");
      EXPECT_EQ(program.info('4'), "/srv/www/scripts") << "the server maps the virtual directory";
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
  }
}

TEST_P(RequestInformationTest, AuthorizationDataIsCutToItsFieldsAndAnAnonymousRequestFails) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    // Also decides the expected return code: nonzero means that the call gives -1.
    int32_t result;
    std::string user;
    int32_t user_length;
  } cases[] = {
      {"basic authentication",
       {{"AUTH_USER", "alice"}, {"AUTH_PASSWORD", "secret"}, {"AUTH_TYPE", "Basic"}, {"REMOTE_ADDR", "::1"}},
       0, "alice", 5},
      {"a user name of 100 characters",
       {{"AUTH_USER", std::string(100, 'u')}, {"AUTH_PASSWORD", "p"}, {"AUTH_TYPE", "Basic"},
        {"REMOTE_ADDR", "::1"}},
       0, std::string(90, 'u'), 90},
      {"anonymous: no user, no password", {{"AUTH_TYPE", "Basic"}, {"REMOTE_ADDR", "::1"}}, 7020, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the lambda because its bytes are read after free has run.
    TraceLog log(GetParam(), "3");
    WebProgram program(GetParam(), request_for("GET", c.variables));
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      EXPECT_EQ(program.call("WBSUB_GET_AUTHORIZE"), c.result ? -1 : 0);
      EXPECT_EQ(program.work.WBSUB_RESULT, c.result) << "the last error; a cut is only reported";
      EXPECT_EQ(program.work.WBSUB_AUTH_USER_LENGTH, c.user_length);
      EXPECT_EQ(std::string(program.work.WBSUB_AUTH_USER, size_t(c.user_length)), c.user);
      EXPECT_EQ(std::string(program.work.WBSUB_CLIENT_ADDR, 3), "::1") << "still filled";
      EXPECT_EQ(program.work.WBSUB_CLIENT_ADDR_LENGTH, 3);
      EXPECT_EQ(program.library.free(&program.work), 0);
    });
    std::string logged = log.bytes();
    // Only the first row sends this password, so that row gives the check its force.
    EXPECT_EQ(logged.find("secret"), std::string::npos) << "the password is never traced";
    // The anonymous request traces two errors, but WBSUB_RESULT holds just the later one, 7020.
    if (c.result) {
      EXPECT_NE(logged.find("COB-07010"), std::string::npos);
      EXPECT_NE(logged.find("COB-07020"), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bindings, RequestInformationTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

}  // namespace
