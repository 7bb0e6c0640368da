// The listing of every file family's result for every code an ACB can show
// after a failed OPEN: one line a code and family, ordered by code and then
// by family, so that the families' answers to one code stand together.
// Two test programs print it (the file drivers, and the text print driver
// with its own fixture); each compares the lines of its own families with
// the checked-in listing, and OPEN_RESULTS_UPDATE_GOLDEN=1 rewrites them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/tree_paths.h"

namespace open_results_listing {

// The families in the listing's order.
inline const std::vector<std::string>& families() {
  static const std::vector<std::string> names = {
      "native-indexed",     "native-relative",   "native-sequential", "native-alternate",
      "handler-sequential", "handler-indexed",   "handler-relative",  "isam-indexed",
      "isam-relative",      "btrieve-indexed",   "btrieve-sequential", "loaded-alternate",
      "pipe",               "text-print",
  };
  return names;
}

// The codes of the listing in its order: none, one no table knows, and
// every code of the 0x7F range an OPEN can show.
inline std::vector<int32_t> codes() {
  std::vector<int32_t> all = {0, 0x3339};
  for (int32_t code = 0x7F01; code <= 0x7F31; ++code) all.push_back(code);
  return all;
}

inline std::string hex4(int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code));
  return text;
}

// One line: the code, the family, its answer to an INPUT OPEN and, where
// they differ from it, its answers to OUTPUT and to INPUT of an OPTIONAL
// file.
inline std::string line(int32_t code, const std::string& family, const std::string& input,
                        const std::string& output, const std::string& optional_input) {
  std::string text = hex4(code) + " " + family;
  text.resize(std::max<size_t>(text.size(), 24), ' ');
  text += input;
  if (output != input) text += " | OUTPUT " + output;
  if (optional_input != input) text += " | OPTIONAL INPUT " + optional_input;
  return text;
}

inline std::string golden_path() {
  return testing_support::in_source("files/drivers/results/tests/golden/open_results.txt");
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string text; std::getline(in, text);) lines.push_back(text);
  return lines;
}

inline std::string family_of(const std::string& text) {
  std::istringstream words(text);
  std::string code, family;
  words >> code >> family;
  return family;
}

inline bool listed_by(const std::vector<std::string>& own, const std::string& text) {
  return std::find(own.begin(), own.end(), family_of(text)) != own.end();
}

inline size_t rank(const std::string& text) {
  const auto& all = families();
  return static_cast<size_t>(std::find(all.begin(), all.end(), family_of(text)) - all.begin());
}

// Compares the lines of the families `own` with the golden listing's (or
// puts them into it).
inline void expect_listing(const std::vector<std::string>& own, const std::vector<std::string>& printed) {
  std::vector<std::string> golden = read_lines(golden_path());
  if (std::getenv("OPEN_RESULTS_UPDATE_GOLDEN") != nullptr) {
    std::erase_if(golden, [&](const std::string& text) { return listed_by(own, text); });
    golden.insert(golden.end(), printed.begin(), printed.end());
    std::stable_sort(golden.begin(), golden.end(), [](const std::string& a, const std::string& b) {
      if (a.substr(0, 4) != b.substr(0, 4)) return a.substr(0, 4) < b.substr(0, 4);
      return rank(a) < rank(b);
    });
    std::ofstream out(golden_path());
    for (const std::string& text : golden) out << text << '\n';
    return;
  }
  std::vector<std::string> expected;
  for (const std::string& text : golden) {
    if (listed_by(own, text)) expected.push_back(text);
  }
  ASSERT_EQ(printed.size(), expected.size());
  for (size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], expected[i]);
}

}  // namespace open_results_listing
