// The fetcher object without a network: setters, copies, the dispatch of
// Session by scheme, local files, the relay header and progress notices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "forms/aux/netfetch/netfetch.h"
#include "forms/aux/netfetch/tests/netfetch_fixture.h"
#include "testing/temp_dir.h"

namespace {

using namespace netfetch_testing;

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string relay_reply_bytes(uint16_t status, uint32_t error, uint32_t length, const std::string& payload) {
  std::string header(24, '\0');
  header[0] = static_cast<char>(status);
  for (int k = 0; k < 4; ++k) {
    header[4 + k] = static_cast<char>((error >> (8 * k)) & 0xFF);
    header[8 + k] = static_cast<char>((length >> (8 * k)) & 0xFF);
  }
  return header + payload;
}

TEST(FetcherObject, ConstructorsClearEverything) {
  CQWInet inet;
  EXPECT_EQ(inet.m_hParent, nullptr);
  EXPECT_EQ(inet.GetData(), nullptr);
  EXPECT_EQ(inet.m_strProxyName, "");
  EXPECT_EQ(inet.m_dwAccessType, 0u);
  EXPECT_EQ(inet.GetStatusCode(), 0u);
  EXPECT_EQ(inet.GetLastError(), 0u);
  EXPECT_EQ(inet.m_dwTimeout, 0u);
  EXPECT_EQ(inet.m_hModule, nullptr);
  EXPECT_EQ(inet.m_pfnTrace, nullptr);
}

TEST(FetcherObject, ProxySetters) {
  CQWInet inet;
  inet.SetProxyname("gate:8080/");
  EXPECT_EQ(inet.m_strProxyName, "gate:8080");
  EXPECT_EQ(inet.m_dwAccessType, 3u);
  inet.SetProxyname(nullptr);
  EXPECT_EQ(inet.m_strProxyName, "");
  EXPECT_EQ(inet.m_dwAccessType, 0u);

  inet.SetProxyname("gate//", "*.local*");
  EXPECT_EQ(inet.m_strProxyName, "gate/");
  EXPECT_EQ(inet.m_strProxyBypass, "*.local*");
  inet.SetProxyname("", "ignored");  // no proxy: the bypass list stays
  EXPECT_EQ(inet.m_strProxyBypass, "*.local*");
  EXPECT_EQ(inet.m_dwAccessType, 0u);

  inet.SetProxyname(2, nullptr, nullptr);
  EXPECT_EQ(inet.m_dwAccessType, 3u);
  EXPECT_EQ(inet.m_strProxyName, "");
  inet.SetProxyname(2, "p:1/", "b");
  EXPECT_EQ(inet.m_strProxyName, "p:1");
  EXPECT_EQ(inet.m_strProxyBypass, "b");
  inet.SetProxyname(1, "p", "b");
  EXPECT_EQ(inet.m_dwAccessType, 1u);
  EXPECT_EQ(inet.m_strProxyName, "");
  EXPECT_EQ(inet.m_strProxyBypass, "");
  inet.SetProxyname(7, "p", "b");
  EXPECT_EQ(inet.m_dwAccessType, 0u);
}

TEST(FetcherObject, TimeoutRange) {
  CQWInet inet;
  for (auto [given, kept] : {std::pair{1u, 1u}, {71582u, 71582u}, {71583u, 0u}, {0u, 0u}}) {
    inet.SetTimeout(given);
    EXPECT_EQ(inet.m_dwTimeout, kept) << given;
  }
}

TEST(FetcherObject, CopyOwnsACopyOfTheDataArea) {
  testing_support::TempDir dir;
  write_bytes(dir.file("f"), "twelve bytes");
  CQWInet first;
  first.SetProxyname("gate");
  ASSERT_EQ(first.GetFILE(dir.file("f").c_str(), 0), 12);
  CQWInet second(first);
  ASSERT_NE(second.GetData(), nullptr);
  EXPECT_NE(second.GetData(), first.GetData());
  EXPECT_EQ(data_of(second, 12), "twelve bytes");
  EXPECT_EQ(second.m_strProxyName, "gate");
  CQWInet third;
  third = second;
  second.InitDataArea();
  EXPECT_EQ(data_of(third, 12), "twelve bytes");
  CQWInet& itself = third;  // self-assignment, through a reference the compiler does not question
  third = itself;
  EXPECT_EQ(data_of(third, 12), "twelve bytes");

  // A data area of megabytes (a mapping) is copied and freed the same way.
  std::string large(3 << 20, 'x');
  large[12345] = 'y';
  write_bytes(dir.file("large"), large);
  ASSERT_EQ(first.GetFILE(dir.file("large").c_str(), 0), 3 << 20);
  CQWInet fourth(first);
  third = first;
  first.InitDataArea();
  EXPECT_TRUE(data_of(fourth, 3 << 20) == large);
  EXPECT_TRUE(data_of(third, 3 << 20) == large);
  third = second;
  EXPECT_EQ(third.GetData(), nullptr);
}

TEST(FetcherSession, UrlsThatCannotBeUsed) {
  testing_support::TempDir dir;
  write_bytes(dir.file("f"), "abc");
  CQWInet inet;
  unsigned char* data = reinterpret_cast<unsigned char*>(&inet);
  ASSERT_EQ(inet.Session(("file://" + dir.file("f")).c_str(), nullptr, 0, nullptr, nullptr, &data), 3);
  unsigned char* before = inet.GetData();
  // Not URLs: the data area and the caller's pointer stay as they were.
  for (const char* url : {"", "no scheme here", "http://", "http://[::1", "://x", "http://a b:99999/"}) {
    unsigned char* untouched = nullptr;
    EXPECT_EQ(inet.Session(url, nullptr, 0, nullptr, nullptr, &untouched), -3) << url;
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(inet.GetData(), before);
  }
  // A scheme the library does not fetch: -3 and no data area.
  EXPECT_EQ(inet.Session("telnet://host/", nullptr, 0, nullptr, nullptr, &data), -3);
  EXPECT_EQ(inet.GetData(), nullptr);
  EXPECT_EQ(data, nullptr);
}

TEST(FetcherSession, LocalFiles) {
  testing_support::TempDir dir;
  write_bytes(dir.file("big"), std::string(5000, 'b'));
  write_bytes(dir.file("empty"), "");
  write_bytes(dir.file("with space"), "spaced");
  CQWInet inet;
  EXPECT_EQ(inet.Session(("file://" + dir.file("big")).c_str(), nullptr, QWF_SIZEONLY, nullptr, nullptr, nullptr),
            5000);
  EXPECT_EQ(inet.GetData(), nullptr);
  EXPECT_EQ(inet.Session(("file://" + dir.file("empty")).c_str(), nullptr, 0, nullptr, nullptr, nullptr), 0);
  EXPECT_NE(inet.GetData(), nullptr);
  EXPECT_EQ(inet.Session(("file://" + dir.file("with%20space")).c_str(), nullptr, 0, nullptr, nullptr, nullptr), 6);
  EXPECT_EQ(data_of(inet, 6), "spaced");
  EXPECT_EQ(inet.Session(("file://" + dir.file("missing")).c_str(), nullptr, 0, nullptr, nullptr, nullptr), -2);
  EXPECT_EQ(inet.GetLastError(), 2u);
  EXPECT_EQ(inet.GetFILE(dir.path().c_str(), 0), -2);  // a folder cannot be read
}

TEST(FetcherSession, RelayRepliesLoseTheirHeader) {
  testing_support::TempDir dir;
  struct Case {
    const char* name;
    std::string reply;
    int32_t result;
    std::string data;
    uint32_t error;
  } cases[] = {
      {"ten", relay_reply_bytes(0, 0, 10, "0123456789 and trailing bytes"), 10, "0123456789", 0},
      {"empty", relay_reply_bytes(0, 0, 0, ""), 0, "", 0},
      {"failing", relay_reply_bytes(1, 4321, 0, ""), -2, "", 4321},
      {"short", relay_reply_bytes(0, 0, 100, "ten bytes."), -2, "", 12152},
      {"tiny", "0123456789", -2, "", 12152},
      {"nothing", "", -2, "", 12152},
  };
  for (const Case& c : cases) {
    write_bytes(dir.file(c.name), c.reply);
    CQWInet inet;
    unsigned char* data = nullptr;
    // Relay mode with an empty URL fetches the relay text alone.
    int32_t result = inet.Session("", ("file://" + dir.file(c.name)).c_str(), 0, nullptr, nullptr, &data);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(data, inet.GetData()) << c.name;
    EXPECT_EQ(inet.GetLastError(), c.error) << c.name;
    if (result >= 0) {
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(data), static_cast<size_t>(result)), c.data) << c.name;
    } else if (!c.reply.empty()) {
      // A failing reply stays as received.
      EXPECT_EQ(std::memcmp(data, c.reply.data(), c.reply.size()), 0) << c.name;
    }
  }
}

TEST(FetcherSession, EveryFetchTellsTheOwnerItsBeginningAndEnd) {
  testing_support::TempDir dir;
  write_bytes(dir.file("f"), "x");
  OwnerWindows owners;
  CQWInet inet = traced_fetcher(owners.child);
  inet.Session(("file://" + dir.file("f")).c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  inet.Session(("file://" + dir.file("missing")).c_str(), nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(events(), (std::vector<std::string>{"M1,1", "M1,2", "M1,1", "M1,2"}));
  {
    CVuxSendStatus notifier(owners.child, 7);
    notifier.SendStatus(55);
  }
  EXPECT_EQ(events().back(), "M7,2");
  EXPECT_EQ(events()[events().size() - 2], "M7,55");
}

TEST(FetcherSession, ModuleSwitchesReturnWhatTheySet) {
  EXPECT_EQ(QWSetCtrlmode(1), 1);
  EXPECT_EQ(QWSetCtrlmode(0), 0);
  EXPECT_EQ(QWSetVuxCache(0), 0);
  EXPECT_EQ(QWSetVuxCache(1), 1);
}

}  // namespace
