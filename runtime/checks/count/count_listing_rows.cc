/*
 * Turns text and columns into the lines that SYSCOUNT reads. Rows are built as plain strings at
 * one-based columns, and names are read from the checked table copies and converted where their
 * code set needs it. Each finished text is then wrapped with its length and spacing and passed
 * through the QTR1SSCT vector, singly as a listing row or as a set of page headings.
 */
#include <algorithm>
#include <cstring>

#include "runtime/checks/count/count_listing.h"
#include "runtime/checks/text_forms.h"

namespace runchecks {
namespace {

struct DashRange {
  size_t first;
  size_t last;
};

// A line's text with its 16-bit length in front, as SYSCOUNT reads it.
struct CountedLine {
  // The line points into this object's own storage, so a copied or moved CountedLine would point
  // at the old one. Text beyond 65535 bytes is cut to fit the 16-bit length.
  CountedLine(const std::string& text, uint8_t spacing, uint16_t keep_with_next)
      : storage(2 + std::min<size_t>(text.size(), UINT16_MAX), '\0') {
    uint16_t length = static_cast<uint16_t>(storage.size() - 2);
    std::memcpy(storage.data(), &length, 2);
    std::memcpy(storage.data() + 2, text.data(), length);
    line = {reinterpret_cast<const uint8_t*>(storage.data()), 0, spacing, 1, keep_with_next};
  }
  std::string storage;
  LISTING_LINE line;
};

intptr_t word(const void* p) { return reinterpret_cast<intptr_t>(p); }

}  // namespace

// Columns start at 1: a 3-byte field at 47 fills offsets 46 to 48. Later fields overwrite earlier
// ones.
ListingRow& ListingRow::at(size_t column, std::string_view field) {
  size_t from = column - 1;
  if (text_.size() < from + field.size()) text_.resize(from + field.size(), ' ');
  text_.replace(from, field.size(), field);
  return *this;
}

ListingRow& ListingRow::ending_at(size_t last_column, std::string_view field) {
  // A 3-byte field ending at 16 starts at 14; the field must not be longer than last_column.
  return at(last_column + 1 - field.size(), field);
}

std::string rule_row(ListingLayout layout) {
  static const std::vector<DashRange> statements = {{5, 16}, {19, 48}, {51, 65}, {68, 75}};
  static const std::vector<DashRange> verbs = {{5, 24}, {27, 41}, {43, 57}, {59, 66}, {69, 83}, {85, 92}};
  static const std::vector<DashRange> programs = {{5, 34}, {37, 51}, {53, 67}, {69, 76}, {79, 93}, {95, 102}};
  const auto& ranges = layout == ListingLayout::kStatements ? statements
                       : layout == ListingLayout::kVerbs    ? verbs
                                                            : programs;
  std::string row(kNameLineBytes, ' ');
  // Both ends are included, so {5, 16} gives 12 dashes from offset 4.
  for (const DashRange& r : ranges) row.replace(r.first - 1, r.last - r.first + 1, r.last - r.first + 1, '-');
  return row;
}

std::string listing_name(std::string_view name, uint8_t code_set) {
  bool in_ansi = code_set == CODE_SET_MAKER || code_set == CODE_SET_ANSI || code_set == CODE_SET_MAKER_LATIN;
  if (!in_ansi) return std::string(name);
  return ansi_to_utf8(name).value_or(std::string(name));
}

std::string_view counted_name(const CopiedTable& table, const uint8_t* place) {
  // The length byte is checked before it is used to check the name. The view points into the copy
  // and is valid only while the entry exists.
  uint8_t length = *table.inside(place, 1);
  return std::string_view(reinterpret_cast<const char*>(table.inside(place, 1 + uint64_t{length}) + 1), length);
}

bool ListingWriter::put(const std::string& text, uint16_t keep_with_next) {
  CountedLine counted(text, first_ ? 255 : 1, keep_with_next);
  first_ = false;
  LISTING_LINE* list[] = {&counted.line};
  return rcb_->pcb->vector.QTR1SSCT(word(rcb_), SSCT_WRITE, word(list), 0, 0, 0, 0, 0) == 0;
}

bool send_headings(RCB* rcb, const std::vector<std::pair<std::string, uint8_t>>& lines) {
  std::vector<CountedLine> counted;
  // Reserving keeps the vector from moving its elements, which would break their inner pointers.
  counted.reserve(lines.size());
  for (const auto& [text, spacing] : lines) counted.emplace_back(text, spacing, 0);
  std::vector<LISTING_LINE*> list;
  for (CountedLine& c : counted) list.push_back(&c.line);
  // The heading list ends with a null pointer.
  list.push_back(nullptr);
  return rcb->pcb->vector.QTR1SSCT(word(rcb), SSCT_HEADINGS, word(list.data()), 0, 0, 0, 0, 0) == 0;
}

}  // namespace runchecks
