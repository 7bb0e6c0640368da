// Every keyword of the value tables (yes/no, enumerations, numbers, texts)
// through the entries: its default on a new table, and each accepted or
// rejected value both as a file line and through ZelpEnvWrite, read back
// with ZelpEnvRead. The cases are data (keyword_values.tsv).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forms/engine/printerinfo/table_operations.h"
#include "forms/engine/printerinfo/tests/entry_fixture.h"
#include "testing/tree_paths.h"

namespace {

using printerinfo_testing::Entries;

struct Case {
  std::string keyword, value, answer, code;
  int32_t out;
  bool is_default() const { return value == "-"; }
};

std::vector<Case> cases() {
  std::vector<Case> all;
  std::ifstream file(testing_support::in_source("forms/engine/printerinfo/tests/keyword_values.tsv"));
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cut(line);
    for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(cell);
    cells.resize(5);
    all.push_back({cells[0], cells[1], cells[3], cells[4], std::stoi(cells[2])});
  }
  return all;
}

class KeywordValues : public Entries {
 protected:
  void check(const Case& c, const char* how) {
    EXPECT_EQ(read(c.keyword.c_str()), c.answer) << how << " " << c.keyword << " " << c.value;
    if (c.code == "-") return;
    int32_t ignored = 0;
    const int32_t index = printerinfo::pinf_keyword_index(table_, c.keyword.c_str(), &ignored);
    ASSERT_GE(index, 0) << c.keyword;
    EXPECT_EQ(table_->codes[index], std::stoi(c.code)) << how << " " << c.keyword << " " << c.value;
  }
};

TEST_F(KeywordValues, DefaultsAcceptedAndRejectedValues) {
  const std::vector<Case> all = cases();
  ASSERT_GT(all.size(), 900u);
  for (const Case& c : all) {
    if (c.is_default()) {
      ASSERT_NE(open(""), nullptr);
      check(c, "default");
      continue;
    }
    ASSERT_NE(open_text(c.keyword + " \"" + c.value + "\"\n"), nullptr);
    EXPECT_EQ(out_, c.out) << "line " << c.keyword << " " << c.value;
    check(c, "line");
    ASSERT_NE(open(""), nullptr);
    EXPECT_EQ(write(c.keyword.c_str(), c.value.c_str()), c.out) << "write " << c.keyword << " " << c.value;
    check(c, "write");
  }
}

}  // namespace
