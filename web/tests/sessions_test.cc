// Sessions of the server forms: data kept from request to request by the
// session cookie, the cookie's attributes, END, the timeout, and the codes
// of every refused call.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "runtime/core/objects/object_blocks.h"
#include "testing/thread_count.h"
#include "web/tests/web_program.h"

namespace {

using namespace web_testing;

using DataEntry = int32_t (*)(WBSUB_WORK_AREA*, void*);

// A session is tied to the User-Agent that started it, so each visit that should find its session
// again has to send the same text.
constexpr const char* kAgent = "Mozilla/5.0 (session test)";

// The address is needed to start a session: without REMOTE_ADDR the start fails with
// WBSUB_SESSION_COOKIE_FAILED.
HttpRequest visit(const std::string& cookie = "", const std::string& agent = kAgent) {
  HttpRequest request;
  request.query = "a=1";
  request.cookie = cookie;
  request.variables["HTTP_USER_AGENT"] = agent;
  request.variables["REMOTE_ADDR"] = "192.0.2.17";
  request.variables["SERVER_PORT"] = "8080";
  return request;
}

class SessionsTest : public testing::TestWithParam<Form> {
 protected:
  // Keeps the library, and with it the session table, loaded between requests.
  WebLibrary loaded{GetParam()};

  // One request: WBSUB_INIT, the program's calls, WBSUB_FREE; the bytes the client got.
  template <typename Body>
  std::string serve(const HttpRequest& request, Body&& body) {
    // The server and work area live for one request only; what lasts until the next one is in the
    // library, which the fixture keeps loaded.
    WebProgram program(GetParam(), request);
    as_program([&] {
      ASSERT_EQ(program.library.init(&program.work), 0);
      body(program);
      program.library.free(&program.work);
    });
    // Read after WBSUB_FREE, because a request that puts no body line gets its header, and with it
    // the Set-Cookie line, written only there.
    return program.server.written();
  }

  int32_t data_call(WebProgram& program, const char* entry, void* item) {
    // The data entries take the item as a second argument, so the pointer is cast to their type by
    // way of void (*)(), which GCC accepts for any function type. A name the library does not
    // export gives -2, which no test mistakes for the -1 of a refused call.
    return program.library.entry(entry) ? reinterpret_cast<DataEntry>(reinterpret_cast<void (*)()>(program.library.entry(entry)))(&program.work, item)
                                        : -2;
  }

  // The entry takes only the work area, so the kind and timeout must be set there before the call.
  int32_t start(WebProgram& program, char kind, int32_t timeout) {
    program.work.WBSUB_SESSION_DATA_KIND = kind;
    program.work.WBSUB_SESSION_TIMEOUT = timeout;
    return program.call("WBSUB_START_SESSION");
  }

  // The session's cookie "name=value" from a response, or empty.
  static std::string session_cookie(const std::string& written) {
    std::smatch found;
    // The pattern demands the exact letters, lengths and attribute order. The expired cookie that
    // END sends has an empty value and so does not match, which makes the result empty.
    static const std::regex kLine("Set-Cookie: (COBOLSESSION[B-T]{12}=[B-T]{32}); Path=/; HttpOnly; SameSite=Lax");
    return std::regex_search(written, found, kLine) ? found[1].str() : std::string();
  }

  char info_flag(WebProgram& program) {
    // The call succeeds with or without a session; only the flag tells, '1' for one and '0' for
    // none. It also refreshes the session's id, timeout, length and kind in the work area.
    EXPECT_EQ(program.call("WBSUB_GET_SESSION_INFO"), 0);
    return program.work.WBSUB_SESSION_FLAG;
  }
};

using testing_support::thread_count;
using testing_support::thread_count_down_to;

TEST_P(SessionsTest, GroupDataIsKeptAcrossRequestsUntilEndWhichSendsTheCookieExpired) {
  std::string cookie;
  std::string first = serve(visit("theme=dark"), [&](WebProgram& p) {
    EXPECT_EQ(info_flag(p), '0');
    EXPECT_EQ(std::string(p.work.WBSUB_SESSION_ID, 48), std::string(48, '\0'));
    // A timeout above the limit is no refusal: the call returns 0, the result code reports the
    // cut, and 1000000 becomes the 999999 checked below.
    ASSERT_EQ(start(p, '0', 1000000), 0);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_TIMEOUT_CUT);
    // The second start must leave the running session alone; its timeout is still 999999
    // afterwards, not 60.
    EXPECT_EQ(start(p, '0', 60), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_ALREADY);
    char basket[12] = "3 apples";
    p.work.WBSUB_SESSION_DATA_LENGTH = sizeof basket;
    EXPECT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", basket), 0);
    EXPECT_EQ(info_flag(p), '1');
    EXPECT_EQ(p.work.WBSUB_SESSION_TIMEOUT, 999999);
    EXPECT_EQ(p.work.WBSUB_SESSION_DATA_LENGTH, 12);
    EXPECT_EQ(p.work.WBSUB_SESSION_DATA_KIND, '0');
    EXPECT_EQ(std::string(p.work.WBSUB_SESSION_ID, 37), std::string(37, '0'));  // the key, signed, in the last 11
  });
  cookie = session_cookie(first);
  ASSERT_FALSE(cookie.empty()) << first;
  EXPECT_EQ(set_cookie_lines(first).size(), 1u);

  // The session cookie comes second in the header, so the library has to find it by name and not
  // by position.
  std::string second = serve(visit("theme=dark; " + cookie), [&](WebProgram& p) {
    ASSERT_EQ(info_flag(p), '1');
    char basket[12] = {};
    // One byte less than the 12 that were stored: the lengths must be equal, and a refused call
    // must not write into the item.
    p.work.WBSUB_SESSION_DATA_LENGTH = 11;
    EXPECT_EQ(data_call(p, "WBSUB_GET_SESSION_DATA", basket), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_LENGTH_DIFFERS);
    EXPECT_EQ(basket[0], '\0');
    p.work.WBSUB_SESSION_DATA_LENGTH = 12;
    EXPECT_EQ(data_call(p, "WBSUB_GET_SESSION_DATA", basket), 0);
    EXPECT_STREQ(basket, "3 apples");
    // The cookie entries never see the session cookie.
    std::string name = cookie.substr(0, cookie.find('='));
    std::memset(p.work.WBSUB_COOKIE_NAME, ' ', sizeof p.work.WBSUB_COOKIE_NAME);
    name.copy(p.work.WBSUB_COOKIE_NAME, name.size());
    p.work.WBSUB_COOKIE_NAME_LENGTH = int32_t(name.size());
    EXPECT_EQ(p.call("WBSUB_GET_COOKIE_XX"), 0);
    EXPECT_EQ(p.work.WBSUB_SEARCH_FLAG, '0');
    // Zero is refused with the session left as it is, so the change to 30 that follows succeeds.
    p.work.WBSUB_SESSION_TIMEOUT = 0;
    EXPECT_EQ(p.call("WBSUB_ALTER_SESSION_TIMEOUT"), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_ALTER_TIMEOUT_ZERO);
    p.work.WBSUB_SESSION_TIMEOUT = 30;
    EXPECT_EQ(p.call("WBSUB_ALTER_SESSION_TIMEOUT"), 0);
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), 0);
    EXPECT_EQ(info_flag(p), '0');
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_NO_SESSION);
  });
  const std::string name = cookie.substr(0, cookie.find('='));
  // The expiring cookie repeats the name and the path, since a browser replaces a cookie only when
  // both agree.
  EXPECT_EQ(set_cookie_lines(second),
            std::vector<std::string>{"Set-Cookie: " + name + "=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax"});

  // A cookie that is well formed but whose session has ended is no error: the result is 0, there
  // is no session, and no new cookie is sent.
  std::string third = serve(visit(cookie), [&](WebProgram& p) {
    EXPECT_EQ(p.work.WBSUB_RESULT, 0);
    EXPECT_EQ(info_flag(p), '0');
  });
  EXPECT_TRUE(set_cookie_lines(third).empty());
}

TEST_P(SessionsTest, AForeignOrDamagedCookieGivesNoSession) {
  std::string cookie = session_cookie(serve(visit(), [&](WebProgram& p) { ASSERT_EQ(start(p, '0', 60), 0); }));
  ASSERT_FALSE(cookie.empty());
  const std::string name = cookie.substr(0, cookie.find('='));
  const std::string value = cookie.substr(cookie.find('=') + 1);
  std::string altered = value;
  // Swapping B and C always changes the letter and stays within the alphabet and the length, so
  // the refusal cannot come from a wrong letter or size.
  altered[0] = altered[0] == 'B' ? 'C' : 'B';
  // Each case spoils one thing. 'Z' lies outside the letters B to T, while the 8192 letters 'B'
  // are all valid and fail by their length.
  const struct {
    const char* what;
    std::string cookie, agent;
    int32_t code;
  } cases[] = {
      {"another User-Agent", cookie, "curl/8.0", WBSUB_SESSION_COOKIE_REFUSED},
      {"one letter short", name + "=" + value.substr(1), kAgent, WBSUB_SESSION_COOKIE_REFUSED},
      {"a random word changed", name + "=" + altered, kAgent, WBSUB_SESSION_COOKIE_REFUSED},
      {"letters outside the alphabet", name + "=" + std::string(32, 'Z'), kAgent, WBSUB_SESSION_COOKIE_REFUSED},
      {"an 8 KB value", name + "=" + std::string(8192, 'B'), kAgent, WBSUB_SESSION_COOKIE_REFUSED},
  };
  for (const auto& c : cases) {
    serve(visit(c.cookie, c.agent), [&](WebProgram& p) {
      EXPECT_EQ(p.work.WBSUB_RESULT, c.code) << c.what;
      EXPECT_EQ(info_flag(p), '0') << c.what;
    });
  }
  // The session itself is untouched by the refused requests.
  serve(visit(cookie), [&](WebProgram& p) {
    // The owner's cookie must still work after the refusals. Ending the session here also stops
    // its timer.
    ASSERT_EQ(info_flag(p), '1');
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), 0);
  });
}

TEST_P(SessionsTest, RefusedCallsGiveTheirCodes) {
  serve(visit(), [&](WebProgram& p) {
    char item[4] = {};
    for (const char* entry : {"WBSUB_END_SESSION", "WBSUB_ALTER_SESSION_TIMEOUT"}) {
      // A nonzero timeout, so that the refusal of the change can only mean the missing session.
      p.work.WBSUB_SESSION_TIMEOUT = 5;
      EXPECT_EQ(p.call(entry), -1) << entry;
      EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_NO_SESSION) << entry;
    }
    for (const char* entry : {"WBSUB_SET_SESSION_DATA", "WBSUB_GET_SESSION_DATA"}) {
      EXPECT_EQ(data_call(p, entry, item), -1) << entry;
      EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_NO_SESSION) << entry;
    }
    // Each start has one wrong value and the other right, so the code names its cause. Neither
    // refusal may leave a session, or the valid start below would be refused as a second one.
    EXPECT_EQ(start(p, '2', 60), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_BAD_KIND);
    EXPECT_EQ(start(p, '0', 0), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_TIMEOUT_ZERO);
    ASSERT_EQ(start(p, '0', 60), 0);
    // A session exists but nothing has been stored in it, which has a code different from that of
    // no session.
    EXPECT_EQ(data_call(p, "WBSUB_GET_SESSION_DATA", item), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_NO_DATA);
    for (int32_t length : {0, -4}) {
      p.work.WBSUB_SESSION_DATA_LENGTH = length;
      EXPECT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", item), -1) << length;
      EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_LENGTH_ZERO) << length;
    }
    // The first body line sends the header. After that the expired cookie can no longer go out, so
    // END is refused.
    p.work.WBSUB_TEXT_LENGTH = 2;
    std::memcpy(p.work.WBSUB_TEXT, "ok", 2);
    EXPECT_EQ(p.call("WBSUB_PUT_TEXT"), 0);
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_END_HEADER_WRITTEN);
  });
  // A new request without a cookie, so that the refused start is due to the written header and not
  // to the session of the request above.
  serve(visit(), [&](WebProgram& p) {
    p.work.WBSUB_TEXT_LENGTH = 2;
    std::memcpy(p.work.WBSUB_TEXT, "ok", 2);
    EXPECT_EQ(p.call("WBSUB_PUT_TEXT"), 0);
    EXPECT_EQ(start(p, '0', 60), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_HEADER_WRITTEN);
  });
}

// Objects as the runtime lays them out, only as far as the session reads them.
struct FakeObject {
  // The count of 1 stands for the test's own hold. The session's releases therefore never bring it
  // to zero, and nothing tries to delete an object that lives on the stack.
  OBJECT_HEADER header{{'O', 'C', 'A', 'E'}, OBJECT_IN_USE, {}, 1, nullptr, 0, nullptr, nullptr, 0};
  OBJECT_REFERENCE reference() { return {&header, 1}; }
};

TEST_P(SessionsTest, ObjectDataHoldsOneCountedReference) {
  // Declared outside the requests because the session keeps pointing to an object between them.
  FakeObject first, second;
  std::string cookie = session_cookie(serve(visit(), [&](WebProgram& p) {
    ASSERT_EQ(start(p, '1', 60), 0);
    OBJECT_REFERENCE none{};
    EXPECT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", &none), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_NOT_OBJECT);
    OBJECT_REFERENCE a = first.reference(), b = second.reference();
    EXPECT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", &a), 0);
    // Storing the second object takes a count on it and gives back the one on the first: the first
    // goes 1, 2, 1 and the second 1, 2.
    EXPECT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", &b), 0);
  }));
  EXPECT_EQ(first.header.count, 1);
  EXPECT_EQ(second.header.count, 2);
  serve(visit(cookie), [&](WebProgram& p) {
    // A receiving reference that is not null is refused; overwriting it would lose a reference
    // without giving back its count.
    OBJECT_REFERENCE held = first.reference();
    EXPECT_EQ(data_call(p, "WBSUB_GET_SESSION_DATA", &held), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_REFERENCE_NOT_NULL);
    OBJECT_REFERENCE got{};
    EXPECT_EQ(data_call(p, "WBSUB_GET_SESSION_DATA", &got), 0);
    EXPECT_EQ(got.header, &second.header);
    // Three holders: the test, the session and `got`. END gives back the session's count, and
    // `got` is never released, so 2 remain at the end.
    EXPECT_EQ(second.header.count, 3);
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), 0);
  });
  EXPECT_EQ(second.header.count, 2);
}

TEST_P(SessionsTest, AnIdleSessionExpiresAfterItsTimeoutAndItsThreadEnds) {
  // A second of timeout lasts a millisecond here.
  testing_support::ScopedEnv tick("@ZEV_WEB_SESSION_TICK_MS", "1");
  // Taken before the start, since the checks compare with this number and other threads may
  // already be running.
  const int before = thread_count();
  std::string cookie = session_cookie(serve(visit(), [&](WebProgram& p) {
    ASSERT_EQ(start(p, '0', 2), 0);
    EXPECT_EQ(thread_count(), before + 1);
  }));
  ASSERT_FALSE(cookie.empty());
  // The timer thread ends with the expiry.
  ASSERT_EQ(thread_count_down_to(before), before);
  serve(visit(cookie), [&](WebProgram& p) {
    // An expired session is treated like an ended one: the cookie is not refused, it just finds
    // nothing.
    EXPECT_EQ(p.work.WBSUB_RESULT, 0);
    EXPECT_EQ(info_flag(p), '0');
  });
}

// A start that cannot make the cookie value leaves nothing behind: the
// timer thread is stopped and the request has no session.
TEST_P(SessionsTest, AStartWithoutTheClientsAddressGives7608) {
  HttpRequest anonymous = visit();
  anonymous.variables.erase("REMOTE_ADDR");
  const int before = thread_count();
  std::string written = serve(anonymous, [&](WebProgram& p) {
    EXPECT_EQ(start(p, '0', 60), -1);
    EXPECT_EQ(p.work.WBSUB_RESULT, WBSUB_SESSION_COOKIE_FAILED);
    EXPECT_EQ(info_flag(p), '0');
    // Checked while the request is still open, so the failed start itself must stop the thread and
    // not leave it to WBSUB_FREE.
    EXPECT_EQ(thread_count_down_to(before), before);
  });
  EXPECT_TRUE(set_cookie_lines(written).empty());
}

// Run by an ordinary user, whom the system refuses a thread over the
// process limit (it refuses the superuser nothing): START reports 7570 and
// the request has no session. In a child process, which the limit binds.
TEST_P(SessionsTest, AStartWithoutAThreadLeftGives7570) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser is refused no thread";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        serve(visit(), [](WebProgram&) {});  // the runtime is started before the limit
        bool refused = false;
        serve(visit(), [&](WebProgram& p) {
          // Set inside the request and just before the start, so that the thread for the timer is
          // the first one refused. The limit counts threads as well as processes.
          rlimit none{0, 0};
          setrlimit(RLIMIT_NPROC, &none);
          // The conditions run in order: the result code is read before WBSUB_GET_SESSION_INFO is
          // called, as that call could replace it.
          refused = start(p, '0', 60) == -1 && p.work.WBSUB_RESULT == WBSUB_SESSION_TIMER_FAILED &&
                    p.call("WBSUB_GET_SESSION_INFO") == 0 && p.work.WBSUB_SESSION_FLAG == '0';
        });
        std::fprintf(stderr, refused ? "refused\n" : "not refused\n");
        _exit(refused ? 0 : 1);  // no leak check: it needs a thread of its own
      },
      testing::ExitedWithCode(0), "refused");
}

TEST_P(SessionsTest, EndingASessionStopsItsThreadBeforeReturning) {
  const int before = thread_count();
  serve(visit(), [&](WebProgram& p) {
    ASSERT_EQ(start(p, '0', 60), 0);
    EXPECT_EQ(thread_count(), before + 1);
    EXPECT_EQ(p.call("WBSUB_END_SESSION"), 0);
    // Ending has to stop a timer that still has most of its 60 seconds to run, and to do so within
    // the request.
    EXPECT_EQ(thread_count_down_to(before), before);
  });
}

// Two requests holding one session at once: the one that ends it leaves the
// other with no session (7500), never with freed data; the last request
// to let go frees the record.
TEST_P(SessionsTest, ASessionEndedByOneRequestIsGoneForAnotherHoldingIt) {
  std::string cookie = session_cookie(serve(visit(), [&](WebProgram& p) {
    ASSERT_EQ(start(p, '0', 60), 0);
    // Nonzero, so that data handed out by mistake would show against the 0 that `back` starts
    // with.
    int32_t value = 7;
    p.work.WBSUB_SESSION_DATA_LENGTH = sizeof value;
    ASSERT_EQ(data_call(p, "WBSUB_SET_SESSION_DATA", &value), 0);
  }));
  ASSERT_FALSE(cookie.empty());
  WebProgram first(GetParam(), visit(cookie));
  as_program([&] {
    // Both requests must have taken hold of the session before either ends it; otherwise the
    // second would only be a late visitor with an old cookie.
    ASSERT_EQ(first.library.init(&first.work), 0);
    ASSERT_EQ(info_flag(first), '1');
    WebProgram second(GetParam(), visit(cookie));
    ASSERT_EQ(second.library.init(&second.work), 0);
    ASSERT_EQ(info_flag(second), '1');
    EXPECT_EQ(second.call("WBSUB_END_SESSION"), 0);
    second.library.free(&second.work);
    int32_t back = 0;
    first.work.WBSUB_SESSION_DATA_LENGTH = sizeof back;
    EXPECT_EQ(data_call(first, "WBSUB_GET_SESSION_DATA", &back), -1);
    EXPECT_EQ(first.work.WBSUB_RESULT, WBSUB_NO_SESSION);
    EXPECT_EQ(back, 0);
    // The other request has let go already, so this call gives up the last hold on the record.
    first.library.free(&first.work);
  });
}

TEST_P(SessionsTest, TheCookieIsSecureWhenTheRequestCameOverTls) {
  HttpRequest request = visit();
  request.variables["SERVER_PORT_SECURE"] = "1";
  std::string written = serve(request, [&](WebProgram& p) { ASSERT_EQ(start(p, '0', 60), 0); });
  // Asserted and not just expected, because the next line takes the first element.
  ASSERT_EQ(set_cookie_lines(written).size(), 1u);
  EXPECT_NE(set_cookie_lines(written)[0].find("; Path=/; HttpOnly; SameSite=Lax; Secure"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ServerForms, SessionsTest, testing::Values(Form::kIsapi, Form::kNsapi),
                         [](const auto& info) { return name_of(info.param); });

}  // namespace

namespace concurrent {

// One client of the ISAPI form on its own thread: its control block's
// connection is the client, so the library's calls for different clients
// never share state.
struct Client {
  std::map<std::string, std::string> variables;
  std::string written;
};

int32_t client_variable(void* connection, char* name, void* buffer, uint32_t* size) {
  auto& variables = static_cast<Client*>(connection)->variables;
  auto found = variables.find(name);
  if (found == variables.end() || found->second.size() + 1 > *size) {
    // For a buffer that is too small the needed size is handed back with error 122, so the caller
    // can try again. An unknown name gives 1413 and leaves the size alone.
    if (found != variables.end()) *size = uint32_t(found->second.size() + 1);
    platform::os::set_last_error(found == variables.end() ? 1413 : 122);
    return 0;
  }
  std::memcpy(buffer, found->second.c_str(), found->second.size() + 1);
  *size = uint32_t(found->second.size() + 1);
  return 1;
}
int32_t client_write(void* connection, void* buffer, uint32_t* bytes, uint32_t) {
  // Leaving the byte count as it came tells the library that everything was written.
  static_cast<Client*>(connection)->written.append(static_cast<char*>(buffer), *bytes);
  return 1;
}
// Success with zero bytes: the request has no body.
int32_t client_read(void*, void*, uint32_t* size) {
  *size = 0;
  return 1;
}

// One request of the client: the cookie it presents, the program's calls.
template <typename Body>
std::string request(const WebLibrary& library, const std::string& cookie, Body&& body) {
  // The control block points to this local, so it has to live until WBSUB_FREE has made the last
  // write.
  Client client;
  client.variables = {{"REQUEST_METHOD", "GET"},     {"QUERY_STRING", ""},          {"HTTP_COOKIE", cookie},
                      {"HTTP_USER_AGENT", kAgent},   {"REMOTE_ADDR", "192.0.2.9"},  {"SERVER_PORT", "8080"}};
  // Arrays and not literals, because the control block's fields are pointers to modifiable
  // characters.
  char method[] = "GET", query[] = "";
  EXTENSION_CONTROL_BLOCK block{};
  block.cbSize = sizeof block;
  block.ConnID = &client;
  block.lpszMethod = method;
  block.lpszQueryString = query;
  block.GetServerVariable = &client_variable;
  block.WriteClient = &client_write;
  block.ReadClient = &client_read;
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = &block;
  as_program([&] {
    ASSERT_EQ(library.init(&work), 0);
    body(work);
    EXPECT_EQ(library.free(&work), 0);
  });
  return client.written;
}

}  // namespace concurrent

// Clients on several threads each start sessions, come back with their
// cookies and end them: every session finds its own data, and no timer
// thread or record is left (the sanitizer build finds a leak).
TEST(SessionsUnderLoad, AThousandSessionsByConcurrentClientsLeaveNoThread) {
  // One library for all threads, so all clients share its session table, while control blocks and
  // work areas belong to a single request.
  WebLibrary library(Form::kIsapi);
  auto start = reinterpret_cast<int32_t (*)(WBSUB_WORK_AREA*)>(library.entry("WBSUB_START_SESSION"));
  auto end = reinterpret_cast<int32_t (*)(WBSUB_WORK_AREA*)>(library.entry("WBSUB_END_SESSION"));
  auto set = reinterpret_cast<DataEntry>(reinterpret_cast<void (*)()>(library.entry("WBSUB_SET_SESSION_DATA")));
  auto get = reinterpret_cast<DataEntry>(reinterpret_cast<void (*)()>(library.entry("WBSUB_GET_SESSION_DATA")));
  const int before = thread_count();
  constexpr int kClients = 8, kSessionsEach = 125;
  std::atomic<int> kept{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kSessionsEach; ++i) {
        // Unique across all clients because i stays below 1000: client 3 in its round 7 stores
        // 3007. A session mixed up with another would give back a different number.
        int32_t mine = c * 1000 + i;
        std::string written = concurrent::request(library, "", [&](WBSUB_WORK_AREA& work) {
          work.WBSUB_SESSION_DATA_KIND = '0';
          work.WBSUB_SESSION_TIMEOUT = 600;
          ASSERT_EQ(start(&work), 0);
          work.WBSUB_SESSION_DATA_LENGTH = sizeof mine;
          ASSERT_EQ(set(&work, &mine), 0);
        });
        std::smatch found;
        // Initialised once even when several threads arrive together, and only read after that.
        static const std::regex kLine("Set-Cookie: (COBOLSESSION[B-T]{12}=[B-T]{32});");
        // A failed assertion leaves this client's function, so its remaining sessions are never
        // counted and the total below falls short too.
        ASSERT_TRUE(std::regex_search(written, found, kLine)) << written;
        concurrent::request(library, found[1].str(), [&](WBSUB_WORK_AREA& work) {
          // No client stores -1, so an item left unfilled cannot count as kept.
          int32_t back = -1;
          work.WBSUB_SESSION_DATA_LENGTH = sizeof back;
          ASSERT_EQ(get(&work, &back), 0);
          kept += back == mine;
          ASSERT_EQ(end(&work), 0);
        });
      }
    });
  }
  // All clients are done before the totals are read, so any thread still above the starting number
  // belongs to the library.
  for (auto& client : clients) client.join();
  // 8 clients with 125 sessions each make 1000.
  EXPECT_EQ(kept.load(), kClients * kSessionsEach);
  EXPECT_EQ(thread_count_down_to(before), before);
}

// The programs that release a session's object: exported by the ISAPI
// library only; each drops one count and clears the reference.
TEST(SessionObjectPrograms, TheIsapiLibraryExportsTheReleasePrograms) {
  using Release = int32_t (*)(OBJECT_REFERENCE*);
  WebLibrary isapi(Form::kIsapi), nsapi(Form::kNsapi);
  for (const char* name : {"decreaseRefCounter", "invokeSweepSession"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(platform::os::find_entry<Release>(nsapi.handle, name), nullptr);
    auto release = platform::os::find_entry<Release>(isapi.handle, name);
    ASSERT_NE(release, nullptr);
    FakeObject object;
    // Two counts, so the release leaves one and never gets to deleting an object that has no data
    // behind it.
    object.header.count = 2;
    OBJECT_REFERENCE held = object.reference();
    EXPECT_EQ(release(&held), 0);
    EXPECT_EQ(object.header.count, 1);
    EXPECT_EQ(held.header, nullptr);
    EXPECT_EQ(held.class_index, 0u);
  }
}
