/*
 * Puts the driver's cursor names in place of the program's in statement texts, since the driver
 * knows only its own. One function searches the text for WHERE CURRENT OF and looks the name up in
 * the statement table; the other gets the driver's name from its caller and exchanges the end of
 * the text. Both handle wide and narrow texts and leave the text alone when no cursor matches.
 */
#include "sql/statements/cursor_names.h"

#include <algorithm>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/diagnostics/result_items.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

// Only ASCII letters change and the length stays the same, so a position found in the result is
// also valid in the original text.
template <typename Char>
std::basic_string<Char> upper_case(const std::basic_string<Char>& text) {
  std::basic_string<Char> upper = text;
  for (Char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 'a' + 'A');
  }
  return upper;
}

template <typename Char>
size_t find_word(const std::basic_string<Char>& text, const char* word, size_t from) {
  std::basic_string<Char> needle(word, word + std::char_traits<char>::length(word));
  return text.find(needle, from);
}

// The position and length of the cursor name after " OF ", or length 0.
template <typename Char>
std::pair<size_t, size_t> current_of_name(const std::basic_string<Char>& text) {
  const std::basic_string<Char> upper = upper_case(text);
  const size_t where = find_word(upper, " WHERE ", 0);
  if (where == std::basic_string<Char>::npos) return {0, 0};
  // Starts on the space that ends " WHERE ", as one space may close one word and open the next. In
  // " WHERE CURRENT OF C1" the words are found at 0, 6 and 14, and the name starts at 18.
  const size_t current = find_word(upper, " CURRENT ", where + 6);
  if (current == std::basic_string<Char>::npos) return {0, 0};
  const size_t of = find_word(upper, " OF ", current + 8);
  if (of == std::basic_string<Char>::npos) return {0, 0};
  size_t start = of + 4;
  while (start < text.size() && text[start] == ' ') ++start;
  size_t end = start;
  while (end < text.size() && text[end] != ' ' && end - start < kCursorNameUnits) ++end;
  return {start, end - start};
}

}  // namespace

int translate_where_current_of(const Request& request, StatementTable& table, StatementText& text) {
  auto [start, length] = text.wide ? current_of_name(text.utf16) : current_of_name(text.narrow);
  // In a narrow text the name limit counts bytes and can fall inside a character, so the length is
  // reduced to whole UTF-8 characters before the conversion.
  if (!text.wide) length = whole_utf8_characters(std::string_view(text.narrow).substr(start), length);
  if (length == 0) return 0;
  const std::u16string name =
      text.wide ? text.utf16.substr(start, length) : driver_to_utf16(request.pcb, text.narrow.substr(start, length));
  const bool has_program = has_item(request.block, kSqlItemProgram);
  // Without the program's name the owner of a cursor cannot be told. With no statement in the
  // table there is nothing to confuse, and the text passes unchanged.
  if (!has_program && table.find([](const SqlStatementEntry& e) { return e.statement != nullptr; }) != nullptr) {
    report_own(request, kCurrentOfWithoutProgram);
    return -1;
  }
  const std::u16string owner = program_name(request);
  SqlStatementEntry* cursor = table.find([&](const SqlStatementEntry& e) {
    // The owner is compared as well, so a cursor of the same name opened by another program is not
    // taken.
    return e.open == -1 && e.statement != nullptr && up_to_nul(e.cursor, kCursorNameUnits) == name &&
           up_to_nul(e.owner, kOwnerNameUnits) == owner;
  });
  // Not an error: the name may be one the driver knows itself, and the driver decides.
  if (cursor == nullptr) return 0;
  const std::u16string driver_name = driver_cursor_name(request, cursor->connection, cursor->statement);
  if (driver_name.empty()) return 0;
  if (text.wide) text.utf16.replace(start, length, driver_name);
  else text.narrow.replace(start, length, utf16_to_driver(request.pcb, driver_name));
  return 0;
}

void replace_trailing_cursor(const Request& request, StatementText& text, const std::u16string& driver_name) {
  const SqlNameRecord* cursor = request.block->cursor;
  if (cursor == nullptr || driver_name.empty()) return;
  const std::string_view program(cursor->text, cursor->length);
  if (text.wide) {
    // Converted to the encoding of the text first, so that the comparison is exact.
    const std::u16string name = program_text_to_utf16(request, program);
    if (name.empty() || !text.utf16.ends_with(name)) return;
    // Replaces by position from the end, so the same word earlier in the text, as a column name
    // for example, is not touched.
    text.utf16.replace(text.utf16.size() - name.size(), name.size(), driver_name);
  } else {
    const std::string name = program_text_to_driver(request, program);
    if (name.empty() || !text.narrow.ends_with(name)) return;
    text.narrow.replace(text.narrow.size() - name.size(), name.size(), utf16_to_driver(request.pcb, driver_name));
  }
}

}  // namespace embsql
