// The HTTP paths against the scripted server (servers/scripted_http.py):
// the request as the server received it, retries, statuses, bodies that do
// not match their length, the trace and the owner window.
#include <gtest/gtest.h>

#include <string>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/local_servers.h"
#include "forms/aux/netfetch/tests/netfetch_fixture.h"

namespace {

using namespace netfetch_testing;

struct Fetched {
  int32_t result;
  uint32_t status;
  uint32_t error;
  std::string data;
};

Fetched fetch(const std::string& path, int32_t flags = 0, const char* user = nullptr, const char* password = nullptr) {
  CQWInet inet;
  int32_t result = inet.Session(scripted_server().url(path).c_str(), nullptr, flags, user, password, nullptr);
  return {result, inet.GetStatusCode(), inet.GetLastError(), data_of(inet, result)};
}

std::string counted(const std::string& name) { return fetch("/count/" + name).data; }

TEST(HttpRequest, GetCarriesTheParametersAfterAnAmpersand) {
  Fetched echoed = fetch("/echo?cmd=1&a=2");
  ASSERT_GT(echoed.result, 0);
  EXPECT_EQ(echoed.data.rfind("GET /echo?cmd=1&a=2 HTTP/1.0\r\n", 0), 0u) << echoed.data;
  EXPECT_NE(echoed.data.find("\r\nAccept:*/*\r\n"), std::string::npos) << echoed.data;
  EXPECT_NE(echoed.data.find("\r\ncontent-type:application/octet-stream\r\n"), std::string::npos);
  EXPECT_EQ(echoed.data.find("content-length"), std::string::npos);
}

TEST(HttpRequest, ServerNamesInsideTheSchemeAndPortsInsideThePath) {
  // The scripted server acts as the proxy and answers with the request line.
  for (auto [url, asked] : {std::pair{"http://p/x&a=1", "GET http://p/x&a=1 HTTP/1.0"},
                            {"http://t:80/y?time=12:80", "GET http://t/y?time=12:80 HTTP/1.0"}}) {
    CQWInet inet;
    inet.SetProxyname(2, ("127.0.0.1:" + std::to_string(scripted_server().port())).c_str(), nullptr);
    int32_t result = inet.Session(url, nullptr, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(data_of(inet, result), std::string("PROXIED ") + asked) << url;
  }
}

TEST(HttpRequest, ReloadAndTheCacheSwitchAskForAFreshCopy) {
  EXPECT_EQ(fetch("/echo").data.find("no-cache"), std::string::npos);
  EXPECT_NE(fetch("/echo", QWF_RELOAD).data.find("\r\nPragma:no-cache\r\n"), std::string::npos);
  QWSetVuxCache(0);
  EXPECT_NE(fetch("/echo").data.find("\r\nCache-Control:no-cache\r\n"), std::string::npos);
  EXPECT_EQ(fetch("/echo", QWF_CLASSES).data.find("no-cache"), std::string::npos);
  QWSetVuxCache(1);
}

TEST(HttpRequest, PostSendsTheParametersAsBodyWithItsLength) {
  Fetched echoed = fetch("/echo?cmd=1&a=2&b=3", QWF_POST);
  ASSERT_GT(echoed.result, 0);
  EXPECT_EQ(echoed.data.rfind("POST /echo?cmd=1 HTTP/1.0\r\n", 0), 0u) << echoed.data;
  EXPECT_NE(echoed.data.find("\r\ncontent-length:7\r\n"), std::string::npos) << echoed.data;
  EXPECT_EQ(echoed.data.substr(echoed.data.size() - 11), "\r\n\r\na=2&b=3");
}

TEST(HttpRequest, EncodedParametersDecodeWithPythonsBase64) {
  for (int32_t verb : {0, QWF_POST}) {
    for (std::string plain : {std::string("abc"), std::string("a"), std::string("x=1?y=\xff\xfe~"),
                              std::string(1000, '\xfb')}) {
      CQWInet inet;
      std::string object = "/decode";
      int32_t result = inet.GetHTTP("127.0.0.1", object.c_str(), plain.c_str(), static_cast<int>(plain.size()),
                                    scripted_server().port(), verb | QWF_ENCODE, nullptr, nullptr);
      EXPECT_EQ(data_of(inet, result), plain) << verb;
    }
  }
}

TEST(HttpRequest, UserAndPasswordAreSentThenA401EndsWithItsStatus) {
  Fetched echoed = fetch("/echo", 0, "reader", "secret");
  // "reader:secret" in Basic authentication.
  EXPECT_NE(echoed.data.find("Authorization: Basic cmVhZGVyOnNlY3JldA=="), std::string::npos) << echoed.data;
  for (int32_t flags : {0, QWF_CLASSES}) {
    Fetched refused = fetch("/status/401", flags, "reader", "wrong");
    EXPECT_EQ(refused.result, -1);
    EXPECT_EQ(refused.status, 401u);
  }
}

TEST(HttpReplies, StatusesRedirectionsAndLengths) {
  struct Case {
    const char* path;
    int32_t flags;
    int32_t result;
    uint32_t status;
    uint32_t error;
    std::string data;
  } cases[] = {
      {"/status/404", 0, -1, 404, 0, ""},
      {"/status/500", QWF_CLASSES, -1, 500, 0, ""},
      {"/status/202", 0, 10, 0, 0, "status 202"},
      {"/redirect", 0, 10, 0, 0, "moved away"},
      {"/redirect-bare", 0, -2, 0, 12150, ""},
      {"/long", 0, -2, 0, 12152, ""},
      {"/short", 0, -2, 0, 12152, ""},
      {"/sized", QWF_SIZEONLY, 5000, 0, 0, ""},
      {"/sized", QWF_SIZEONLY | QWF_CLASSES, 5000, 0, 0, ""},
      {"/nolength/70000", QWF_SIZEONLY, 70000, 0, 0, ""},
      {"/bogus-length/-7", 0, 3, 0, 0, "abc"},
      {"/bogus-length/99999999999", 0, 3, 0, 0, "abc"},
      {"/bogus-length/2", 0, -2, 0, 12152, ""},
      {"/long-header", 0, 2, 0, 0, "ok"},
  };
  for (const Case& c : cases) {
    Fetched fetched = fetch(c.path, c.flags);
    EXPECT_EQ(fetched.result, c.result) << c.path;
    EXPECT_EQ(fetched.status, c.status) << c.path;
    EXPECT_EQ(fetched.error, c.error) << c.path;
    EXPECT_EQ(fetched.data, c.data) << c.path;
  }
}

// The bytes 0, 1, ... 250, 0, 1, ... that the scripted server sends.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(k % 251);
  return bytes;
}

TEST(HttpReplies, BodiesArriveWholeWithAndWithoutLength) {
  // Small bodies and bodies of several megabytes, whose data areas are
  // mappings that grew while the bytes arrived.
  for (const char* path : {"/nolength/300000", "/nolength/5000000", "/bytes/5000000", "/bytes/1048560"}) {
    size_t size = std::stoul(std::string(path).substr(std::string(path).rfind('/') + 1));
    for (int32_t flags : {0, QWF_CLASSES}) {
      Fetched fetched = fetch(path, flags);
      ASSERT_EQ(fetched.result, static_cast<int32_t>(size)) << path << " " << flags;
      EXPECT_TRUE(fetched.data == pattern(size)) << path << " " << flags;
    }
  }
}

TEST(HttpReplies, AResetConnectionIsSentSixTimesInAll) {
  std::string before = counted("reset");
  CQWInet inet = traced_fetcher();
  EXPECT_EQ(inet.Session(scripted_server().url("/reset").c_str(), nullptr, 0, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(inet.GetLastError(), 12031u);
  EXPECT_EQ(std::stoi(counted("reset")) - std::stoi(before), 6);
  // A send-failure line for every send, then the empty error line.
  int failures = 0;
  for (const std::string& line : events()) {
    if (line.find(",HttpSendRequest,error-code:12031,") != std::string::npos) ++failures;
  }
  EXPECT_EQ(failures, 6);
  EXPECT_EQ(events()[7], "T1:QWInet:CQWInet::GetHTTPB:");
}

TEST(HttpReplies, NoServerGivesMinusTwo) {
  CQWInet inet;
  std::string url = "http://127.0.0.1:" + std::to_string(free_port()) + "/x";
  EXPECT_EQ(inet.Session(url.c_str(), nullptr, 0, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(inet.GetLastError(), 12029u);
}

TEST(HttpRelay, GoodFailingAndShortReplies) {
  CQWInet inet;
  std::string relay = scripted_server().url("/relay/good?VuxGetFile");
  int32_t result = inet.Session("http://elsewhere/form.ovl", relay.c_str(), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(data_of(inet, result), "http://elsewhere/form.ovl");
  result = inet.Session("x", scripted_server().url("/relay/ten?").c_str(), 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(data_of(inet, result), "0123456789");
  for (auto [mode, error] : {std::pair{"fail", 1234u}, {"short", 12152u}, {"tiny", 12152u}}) {
    EXPECT_EQ(inet.Session("x", scripted_server().url(std::string("/relay/") + mode + "?").c_str(), 0, nullptr,
                           nullptr, nullptr),
              -2)
        << mode;
    EXPECT_EQ(inet.GetLastError(), error) << mode;
  }
}

TEST(HttpTrace, LinesAndNoticesInOrder) {
  OwnerWindows owners;
  CQWInet inet = traced_fetcher(owners.child);
  watched_window() = owners.frame;
  EXPECT_EQ(inet.m_dwTimeout, 0u);
  int32_t result = inet.Session(scripted_server().url("/sized").c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(result, 5000);
  EXPECT_EQ(inet.m_dwTimeout, 32000u);
  std::string pid = [] {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(getpid()));
    return std::string(hex);
  }();
  const std::string fn = "T3:QWInet:CQWInet::GetHTTPB:";
  std::vector<std::string> expected = {
      "M1,1",
      fn + "通信開始:ProcessId:" + pid + ":\"127.0.0.1\":" + std::to_string(scripted_server().port()) + ":/sized",
      fn + "HTTP/1.0 200 Scripted\r\nContent-Length: 5000\r\n\r\n",
      fn + "OK:ProcessId:" + pid + ",SendDataSize:0,RecvDataSize:5000",
      fn + "通信終了:ProcessId:" + pid,
      "M1,2",
  };
  EXPECT_EQ(events(), expected);
  // Outside a browser no window is disabled.
  EXPECT_EQ(watched_enabled(), std::vector<bool>(4, true));

  inet = traced_fetcher(owners.frame);
  result = inet.Session(scripted_server().url("/long").c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(result, -2);
  const std::string error = "T1:QWInet:CQWInet::GetHTTPB:";
  std::string target = "127.0.0.1\":" + std::to_string(scripted_server().port()) + ":/long";
  EXPECT_EQ(events(), (std::vector<std::string>{
                          "M1,1",
                          fn + "通信開始:ProcessId:" + pid + ":\"" + target,
                          fn + "HTTP/1.0 200 Scripted\r\nContent-Length: 100\r\n\r\n",
                          error + "NG:ProcessId:" + pid + ",Content-Length(100)より読み取りサイズが大きいです。",
                          error + "通信エラー(-2)：0,12152",
                          error + "127.0.0.1," + std::to_string(scripted_server().port()) + ",/long",
                          fn + "通信終了:ProcessId:" + pid,
                          "M1,2",
                      }));
  watched_window() = nullptr;
}

TEST(HttpReplies, MutatedRepliesNeverCrash) {
  for (int seed = 0; seed < 150; ++seed) {
    CQWInet inet;
    int32_t result = inet.Session(scripted_server().url("/mutate/" + std::to_string(seed)).c_str(), nullptr,
                                  seed % 2 ? QWF_SIZEONLY : 0, nullptr, nullptr, nullptr);
    EXPECT_GE(result, -2) << seed;
    if (result >= 0 && !(seed % 2)) {
      EXPECT_NE(inet.GetData(), nullptr) << seed;
    }
  }
}

}  // namespace
