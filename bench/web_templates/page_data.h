// The page both sides write: 200 template lines, one of them the row of a
// repeat block of 10,000 rows of 5 names, and the values of every row.
#pragma once

#include <string>

namespace bench_page {

inline constexpr int kRows = 10000;
inline constexpr int kNames = 5;
inline constexpr int kLinesBefore = 97;  // + START, row, END + 100 after = 200
inline constexpr int kLinesAfter = 100;

inline std::string name(int column) { return "C" + std::to_string(column + 1); }
inline std::string value(int row, int column) {
  return "row " + std::to_string(row) + " column " + std::to_string(column + 1);
}
inline std::string static_line(int line) {
  return "<p class=\"static\">Static line " + std::to_string(line) + " of the page</p>\n";
}

// The template with the row written by `field` for each name, between the
// block's opening and closing lines.
template <typename Field>
std::string page_template(const std::string& open, const std::string& close, Field&& field) {
  std::string page;
  for (int i = 0; i < kLinesBefore; ++i) page += static_line(i);
  page += open;
  page += "<tr>";
  for (int c = 0; c < kNames; ++c) page += "<td>" + field(name(c)) + "</td>";
  page += "</tr>\n";
  page += close;
  for (int i = 0; i < kLinesAfter; ++i) page += static_line(kLinesBefore + i);
  return page;
}

}  // namespace bench_page
