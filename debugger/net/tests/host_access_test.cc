// Which peers a host list admits. The matching of addresses, ranges,
// wildcards and zones is compared with Python's ipaddress module; the
// lists' own rules (ALL, the default for a peer neither list names) and the
// kinds Socket_CheckHost gives are checked against the expected answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debugger/net/dbgnet.h"
#include "debugger/net/tests/net_fixtures.h"
#include "testing/temp_dir.h"

namespace {

struct entry_and_peer {
  const char* entry;
  const char* peer;
};

const entry_and_peer kMatchCases[] = {
    {"10.0.0.5", "10.0.0.5"},
    {"10.0.0.5", "10.0.0.6"},
    {"010.000.000.005", "10.0.0.5"},
    {"10.0.0.200-10.0.1.10", "10.0.0.250"},
    {"10.0.0.200-10.0.1.10", "10.0.1.5"},
    {"10.0.0.200-10.0.1.10", "10.0.2.1"},
    {"10.0.1.10-10.0.0.200", "10.0.0.250"},
    {"10.0.1.10-10.0.0.200", "10.0.2.1"},
    {"10.0.0.200-10.0.1.10", "10.0.0.200"},
    {"10.0.0.200-10.0.1.10", "10.0.1.10"},
    {"192.168.1.", "192.168.1.77"},
    {"192.168.1.", "192.168.2.77"},
    {"192.168.*.77", "192.168.5.77"},
    {"192.168.*.77", "192.168.5.78"},
    {"*.*.*.*", "8.8.8.8"},
    {"10.0.0.5", "::ffff:10.0.0.5"},
    {"fe80::1%4", "fe80::1"},
    {"fe80::1", "fe80::1%2"},
    {"fe80::1", "fe80:0:0:0:0:0:0:1"},
    {"fe80::*:1", "fe80::5:1"},
    {"fe80::*:1", "fe80::7:1"},
    {"fe80::*:1", "fe80::7:2"},
    {"*::1", "abcd::1"},
    {"2001:db8::1-2001:db8::9", "2001:db8::5"},
    {"2001:db8::9-2001:db8::1", "2001:db8::5"},
    {"2001:db8::1-2001:db8::9", "2001:db8::a"},
    {"2001:db8::1-2001:db8::9", "2001:db8::1"},
    {"2001:db8::ff00-2001:db8::1:0", "2001:db8::ffff"},
    {"::1", "::1"},
    {"::1", "127.0.0.1"},
    {"::ffff:1.2.3.4", "::ffff:102:304"},
    {"1::", "1:0:0:0:0:0:0:0"},
};

// The oracle's answers for all cases, in order.
std::vector<std::string> oracle_answers() {
  testing_support::TempDir folder;
  std::string input = folder.file("cases");
  {
    FILE* f = std::fopen(input.c_str(), "w");
    for (const entry_and_peer& c : kMatchCases) std::fprintf(f, "%s %s\n", c.entry, c.peer);
    std::fclose(f);
  }
  std::string out = testing_support::command_output(
      "/usr/bin/python3 " + testing_support::in_source("debugger/net/tests/host_match_oracle.py") + " < " + input);
  std::vector<std::string> answers;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    answers.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return answers;
}

// A list of ALLOW entries and DENY entries, as the server's reader makes it.
struct test_list {
  std::vector<std::string> allow, deny;
  bool allow_all = false, deny_all = false;

  int admits(const char* peer) {
    std::vector<char*> a, d;
    for (std::string& s : allow) a.push_back(s.data());
    for (std::string& s : deny) d.push_back(s.data());
    host_list list{allow_all, static_cast<uint32_t>(a.size()), a.data(), deny_all, static_cast<uint32_t>(d.size()),
                   d.data()};
    uint8_t allowed = 7;
    EXPECT_EQ(Manage_SafetyHost(peer, &list, &allowed), 0);
    return allowed;
  }
};

TEST(HostAccess, EntriesMatchPeersAsPythonsIpaddressDoes) {
  std::vector<std::string> oracle = oracle_answers();
  ASSERT_EQ(oracle.size(), std::size(kMatchCases));
  for (size_t i = 0; i < oracle.size(); ++i) {
    const entry_and_peer& c = kMatchCases[i];
    SCOPED_TRACE(std::string(c.entry) + " against " + c.peer);
    test_list list{{c.entry}, {}, false, true};
    EXPECT_EQ(std::to_string(list.admits(c.peer)), oracle[i]);
  }
}

TEST(HostAccess, ListRulesDecidePeersNoEntryNames) {
  struct rule_case {
    const char* name;
    test_list list;
    const char* peer;
    int admitted;
  } cases[] = {
      {"ALLOW=ALL admits whatever DENY holds", {{"ALL"}, {"10.0.0.5", "ALL"}, true, true}, "10.0.0.5", 1},
      {"DENY=ALL with an empty ALLOW", {{}, {"ALL"}, false, true}, "10.0.0.5", 0},
      {"DENY=ALL admits the ALLOW entry", {{"10.0.0.5"}, {"ALL"}, false, true}, "10.0.0.5", 1},
      {"DENY=ALL refuses the others", {{"10.0.0.5"}, {"ALL"}, false, true}, "10.0.0.6", 0},
      {"neither list has entries", {{}, {}, false, false}, "10.0.0.6", 1},
      {"a DENY list alone admits the others", {{}, {"10.0.0.5"}, false, false}, "10.0.0.6", 1},
      {"a DENY entry refuses", {{}, {"10.0.0.5"}, false, false}, "10.0.0.5", 0},
      {"an ALLOW list refuses peers it does not name", {{"10.0.0.5"}, {}, false, false}, "10.0.0.6", 0},
      {"the first list that matches decides", {{"10.0.0.*"}, {"10.0.0.5"}, false, false}, "10.0.0.5", 1},
      {"a name entry is resolved forward", {{"localhost"}, {}, false, false}, "127.0.0.1", 1},
      {"a name entry never matches through the peer's name", {{"localhost"}, {}, false, false}, "10.9.9.9", 0},
      {"an entry of no kind matches its own text", {{"no-such-host.invalid"}, {}, false, false},
       "no-such-host.invalid", 1},
  };
  for (rule_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.list.admits(c.peer), c.admitted);
  }
}

TEST(HostAccess, CheckHostClassifiesEachForm) {
  struct kind_case {
    std::string entry;
    int16_t result;
    uint8_t kind;
    const char* text1;
    const char* text2;
  } cases[] = {
      {"10.0.0.5", 1, kHostIPv4, "10.0.0.5", ""},
      {"010.0.0.0000000005", 1, kHostIPv4, "10.0.0.5", ""},
      {"10.0.0.200-10.0.1.10", 1, kHostIPv4Range, "10.0.0.200", "10.0.1.10"},
      {"192.168.1.", 1, kHostIPv4Wildcard, "", ""},
      {"192.168.*.*", 1, kHostIPv4Wildcard, "", ""},
      {"fe80::1%99", 1, kHostIPv6, "fe80::1%99", ""},
      {"2001:DB8::1", 1, kHostIPv6, "2001:db8::1", ""},
      {"2001:db8::1-2001:db8::9", 1, kHostIPv6Range, "2001:db8::1", "2001:db8::9"},
      {"fe80::*:1", 1, kHostIPv6Wildcard, "", ""},
      {"localhost", 1, kHostName, "localhost", ""},
      // A part 256 or of ten significant digits makes the entry a name.
      {"10.0.0.256", 0, 0, "", ""},
      {"10.0.0.1234567890", 0, 0, "", ""},
      {"10.0.0.5-", 0, 0, "", ""},
      {"10..0.5", 0, 0, "", ""},
      {"1.2.3.4.5.6.7.8.9", 0, 0, "", ""},
      {"fe80::*:1-fe80::2", 0, 0, "", ""},
      {std::string(300, '1'), 0, 0, "", ""},
      {"", 0, 0, "", ""},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.entry.substr(0, 40));
    uint8_t kind = 99;
    uint32_t a1 = 0, a2 = 0;
    char t1[1025] = {}, t2[1025] = {};
    ASSERT_EQ(Socket_CheckHost(c.entry.c_str(), &kind, &a1, t1, &a2, t2), c.result);
    if (c.result == 1) {
      EXPECT_EQ(kind, c.kind);
      EXPECT_STREQ(t1, c.text1);
      EXPECT_STREQ(t2, c.text2);
    }
  }
}

TEST(HostAccess, SafetyReadsTheConnectedPeersNumericAddress) {
  dbgnet_testing::init_layer();
  dbgnet_testing::listening_server server;
  ASSERT_EQ(server.result(), 0);
  dbgnet_testing::python_peer peer("connect 127.0.0.1 " + std::to_string(server.port()) + " hold");
  uint32_t socket = server.accept();
  char allow_entry[] = "127.0.0.2";
  char* allow[] = {allow_entry};
  host_list list{0, 1, allow, 0, 0, nullptr};
  uint8_t allowed = 7;
  EXPECT_EQ(Manage_Safety(socket, &list, &allowed), 0);
  EXPECT_EQ(allowed, 0);
  allow_entry[8] = '1';
  EXPECT_EQ(Manage_Safety(socket, &list, &allowed), 0);
  EXPECT_EQ(allowed, 1);
  Socket_Close(socket);
  allowed = 7;
  EXPECT_EQ(Manage_Safety(socket, &list, &allowed), 1);
  EXPECT_EQ(allowed, 7);
}

}  // namespace
