// The pieces of the COUNT listing: rows built column by column, the rules
// that head and close the sections, listing names in UTF-8, and the lines
// handed to SYSCOUNT one by one or as a heading set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/checks/count/count_blocks.h"

namespace runchecks {

// QTR7CNTH requests.
inline constexpr int32_t kHeadStatements = 0;
inline constexpr int32_t kHeadVerbs = 4;
inline constexpr int32_t kHeadPrograms = 8;
inline constexpr int32_t kHeadSummary = 12;
// QTR7CNTP requests.
inline constexpr int32_t kPrintProgram = 0;
inline constexpr int32_t kPrintRunUnit = 4;
inline constexpr int32_t kListingFailed = 16;
inline constexpr int32_t kDetailBadPrintRequest = 104;
inline constexpr int32_t kDetailBadHeadingRequest = 105;

inline constexpr size_t kNameLineBytes = 120;
inline constexpr size_t kShortRowBytes = 101;
inline constexpr size_t kFigureRowBytes = 102;
inline constexpr size_t kStatementTotalBytes = 200;

// The three column layouts (the run-unit summary shares the program one).
enum class ListingLayout { kStatements, kVerbs, kPrograms };

// A row of blanks with fields placed at columns (1 first); a field that
// reaches past the end lengthens the row.
class ListingRow {
 public:
  explicit ListingRow(size_t length) : text_(length, ' ') {}
  ListingRow& at(size_t column, std::string_view field);
  // Right-aligned so that the field ends at `last_column`.
  ListingRow& ending_at(size_t last_column, std::string_view field);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The rule of a layout: 120 characters with the layout's dashes.
std::string rule_row(ListingLayout layout);

// A name as the listing shows it: converted from the ANSI code page to
// UTF-8 for the code sets whose names are in it, unchanged otherwise.
std::string listing_name(std::string_view name, uint8_t code_set);
// A counted name (length byte, bytes) inside a copied table.
std::string_view counted_name(const CopiedTable& table, const uint8_t* place);

// Hands rows to SYSCOUNT (request 12). The first row after `start_section`
// starts a section (spacing byte 255), every other row has spacing 1.
class ListingWriter {
 public:
  explicit ListingWriter(RCB* rcb) : rcb_(rcb) {}
  void start_section() { first_ = true; }
  // False once SYSCOUNT refused a row.
  bool put(const std::string& text, uint16_t keep_with_next = 0);
  bool put(const ListingRow& row, uint16_t keep_with_next = 0) { return put(row.text(), keep_with_next); }

 private:
  RCB* rcb_;
  bool first_ = true;
};

// A heading set (text and spacing code) as SYSCOUNT's page headings
// (request 4); false when it refuses them.
bool send_headings(RCB* rcb, const std::vector<std::pair<std::string, uint8_t>>& lines);

}  // namespace runchecks
