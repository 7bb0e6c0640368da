// Names matched against search patterns, and a folder searched: folders,
// links and other entries are told apart from regular files.
#include "platform/os/files/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "testing/temp_dir.h"

namespace platform::os {
namespace {

// The matcher is tried on bare strings here, so no folder has to hold these names.
TEST(FileSearchTest, PatternsMatchAsTheSearchDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The pattern "*.*" takes README although it has no dot, while "?" wants exactly one character,
  // so "a?c" refuses "ac". For "*a*b" on "xxaybzb" the match must go on past the first b, since
  // "zb" still follows it, and end on the last one.
  const Case cases[] = {
      {"*.*", "README", true},     {"*.*", "a.b.c", true},      {"*", "", true},
      {"*.txt", "a.txt", true},    {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},        {"*a*b", "xxaybzb", true},   {"*a*b", "xxaybz", false},
      {"data", "data", true},      {"data", "Data", false},     {"**x", "x", true},
      {"?", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
  EXPECT_TRUE(has_wildcards("a*"));
  EXPECT_TRUE(has_wildcards("a?"));
  EXPECT_FALSE(has_wildcards("a.b"));
}

TEST(FileSearchTest, EntriesTellRegularFilesFromTheRest) {
  testing_support::TempDir dir;
  std::ofstream(dir.file("a.dat")) << "a";
  std::ofstream(dir.file("b.txt")) << "b";
  ASSERT_EQ(mkdir(dir.file("c.dat").c_str(), 0700), 0);
  // The link's target is a regular file, yet the entry is expected as not regular, because it is
  // judged by itself.
  ASSERT_EQ(symlink(dir.file("a.dat").c_str(), dir.file("d.dat").c_str()), 0);
  FileSearch search(dir.path().string(), "*.dat");
  std::vector<std::pair<std::string, bool>> found;
  FoundEntry entry;
  while (search.next(entry) == SearchStep::kFound) found.emplace_back(entry.name, entry.regular_file);
  // A folder lists its entries in no fixed order.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{{"a.dat", true}, {"c.dat", false}, {"d.dat", false}}));
  // The loop has already met the end once; asking again must give the same answer.
  EXPECT_EQ(search.next(entry), SearchStep::kNoMoreFiles);

  // A folder that cannot be read shows only at the first step, not at construction.
  FileSearch missing(dir.file("none"), "*");
  EXPECT_EQ(missing.next(entry), SearchStep::kFailed);
}

}  // namespace
}  // namespace platform::os
