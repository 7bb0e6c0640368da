// The host list file reader: keywords, values with continuations and line
// ends of either kind, characters of more than one byte, a keyword twice,
// and files a user may get wrong (a backslash at the end, NUL bytes, a 1 MiB
// line); and the single-host list of -h.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "debugger/server/host_list_file.h"
#include "testing/temp_dir.h"

namespace {

using namespace dbgserver;

struct read_list {
  int16_t result;
  std::vector<std::string> allow, deny;
  bool allow_all = false, deny_all = false;
};

read_list read_text(const std::string& text) {
  host_list* list = nullptr;
  read_list out{read_host_list_text(text.data(), text.size(), &list), {}, {}};
  if (out.result == 0) {
    for (uint32_t i = 0; i < list->allow_count; ++i) out.allow.push_back(list->allow[i]);
    for (uint32_t i = 0; i < list->deny_count; ++i) out.deny.push_back(list->deny[i]);
    out.allow_all = list->allow_all;
    out.deny_all = list->deny_all;
    free_host_list(list);
  }
  return out;
}

using words = std::vector<std::string>;

TEST(HostListFile, ValuesBecomeEntries) {
  struct file_case {
    const char* name;
    std::string text;
    int16_t result;
    words allow, deny;
  } cases[] = {
      {"two values", "ALLOW=10.0.0.1 10.0.0.2\nDENY=ALL\n", 0, {"10.0.0.1", "10.0.0.2"}, {"ALL"}},
      {"a continuation joins the next line", "ALLOW=a \\\nb\tc\n", 0, {"a", "b", "c"}, {}},
      {"a continuation before CR LF", "ALLOW=a\\\r\nb\r\nDENY=c\r\n", 0, {"ab"}, {"c"}},
      {"a backslash before another character stays", "ALLOW=a\\b\n", 0, {"a\\b"}, {}},
      {"a continuation at the end of the file", "ALLOW=a \\", 0, {"a", "\\"}, {}},
      {"a keyword inside a word is text", "xALLOW=a\nDENY=b", 0, {}, {"b"}},
      {"a long word ending in a keyword is text", "XXXXXXXALLOW=a", 0, {}, {}},
      {"lowercase keywords are text", "allow=a\n", 0, {}, {}},
      {"text after a value's line is ignored", "ALLOW=a\nsome words\n", 0, {"a"}, {}},
      {"a keyword after a tab", "x\tDENY=d", 0, {}, {"d"}},
      {"a value ends at a NUL", std::string("ALLOW=a\0b c\n", 12), 0, {"a"}, {}},
      {"ALLOW twice", "ALLOW=a\nALLOW=b\n", 1, {}, {}},
      {"DENY twice", "DENY=a\n DENY=b\n", 1, {}, {}},
      {"an empty file", "", 0, {}, {}},
  };
  for (const file_case& c : cases) {
    SCOPED_TRACE(c.name);
    read_list got = read_text(c.text);
    ASSERT_EQ(got.result, c.result);
    EXPECT_EQ(got.allow, c.allow);
    EXPECT_EQ(got.deny, c.deny);
  }
}

TEST(HostListFile, AllSetsItsListsFlagAndStaysAnEntry) {
  read_list got = read_text("ALLOW=ALL x\nDENY=y\n");
  EXPECT_TRUE(got.allow_all);
  EXPECT_FALSE(got.deny_all);
  EXPECT_EQ(got.allow, (words{"ALL", "x"}));
}

TEST(HostListFile, LongLinesAndFilesThatCannotBeOpened) {
  testing_support::TempDir folder;
  const std::string path = folder.file("hosts");
  std::ofstream(path) << "ALLOW=" << std::string(1 << 20, 'a') << " b\n";
  host_list* list = nullptr;
  ASSERT_EQ(read_host_list_file(path.c_str(), &list), 0);
  ASSERT_EQ(list->allow_count, 2u);
  EXPECT_EQ(std::string(list->allow[0]).size(), 1u << 20);
  free_host_list(list);
  EXPECT_EQ(read_host_list_file(folder.file("missing").c_str(), &list), kHostListNoFile);
  EXPECT_EQ(read_host_list_file(folder.path().c_str(), &list), kHostListNoFile);
}

TEST(HostListFile, SingleHostListAdmitsItsWordsAlone) {
  host_list* list = nullptr;
  ASSERT_EQ(host_list_from_name("127.0.0.1 ::1 localhost", &list), 0);
  EXPECT_EQ(list->allow_count, 3u);
  EXPECT_EQ(list->deny_all, 1);
  EXPECT_EQ(list->allow_all, 0);
  free_host_list(list);
  for (const char* refused : {"10.0.0.1-10.0.0.2", "10.0.*.1", "fe80::*:1", "no-such-host.invalid", "", " "})
    EXPECT_EQ(host_list_from_name(refused, &list), 1) << refused;
}

}  // namespace
