/*
 * Settles which text a statement runs with and hands it to the driver manager.
 * build_statement_text takes the text from the static record or, through dynamic_text, from a host
 * variable, checks its length and converts it into the one form that the wide flag selects.
 * exec_direct and prepare_text read that same flag from the StatementText, so a text has to be
 * built before either is called. text_as_it_stands is the route without a copy, for static texts
 * that need no conversion. driver_cursor_name is separate: it asks the driver for a cursor's name
 * and quotes it where needed.
 */
#include "sql/statements/statement_text.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "sql/diagnostics/own_codes.h"
#include "sql/diagnostics/report.h"
#include "sql/host/host_binding.h"
#include "sql/host/item_data.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

constexpr int32_t kDynamicTextCode = 24;
constexpr SQLSMALLINT kCursorNameCharacters = 40;

// The host variable of the first reference: its text by the prefix rules.
int dynamic_text(const Request& request, std::string& text) {
  // The number sits at byte 8 and counts from 1, so 0 means that there is no reference; it is
  // tested before number - 1 is used as an index.
  const auto* list = static_cast<const uint8_t*>(request.block->host_references);
  const auto* descriptors = static_cast<const SqlHostVariable*>(request.block->host_descriptors);
  uint32_t number = 0;
  if (list != nullptr) std::memcpy(&number, list + 8, sizeof number);   // count, then flags, then the number
  HostBinding binding;
  if (number == 0 || descriptors == nullptr || !host_binding(descriptors[number - 1], false, binding) ||
      binding.form != HostForm::kText) {
    report_own(request, kUnsupportedHostType);
    return -1;
  }
  const auto* item = static_cast<const uint8_t*>(descriptors[number - 1].address);
  // Without a prefix the whole item is the text, trailing blanks included. With one, the prefix
  // gives the length, held to the capacity: a prefix of 120 on a 100-byte item yields 100 bytes.
  size_t bytes = binding.capacity;
  if (binding.prefix != 0) bytes = std::min<size_t>(read_prefix(item, binding), binding.capacity);
  text.assign(reinterpret_cast<const char*>(item + binding.prefix), bytes);
  return 0;
}

}  // namespace

int build_statement_text(const Request& request, StatementText& out) {
  // Declared outside the branch because the view in `text` may point into it until the conversion
  // below.
  std::string dynamic;
  std::string_view text;
  const SqlStaticStatement* record = request.block->static_statement;
  if (request.block->dynamic_text != 0 || request.block->code == kDynamicTextCode || record == nullptr) {
    if (dynamic_text(request, dynamic) < 0) return -1;
    text = dynamic;
  } else {
    text = std::string_view(record->text, record->length);
  }
  // Counts the program's bytes before conversion: 32775 pass, 32776 are refused.
  if (text.size() > kLongestStatementText) {
    report_own(request, kStatementTooLong);
    return -1;
  }
  out.wide = request.wide();
  if (out.wide) {
    out.utf16 = program_text_to_utf16(request, text);
  } else {
    out.narrow = program_text_to_driver(request, text);
  }
  return 0;
}

std::string_view text_as_it_stands(const Request& request) {
  const SqlStaticStatement* record = request.block->static_statement;
  // Must choose between static and dynamic text as build_statement_text does. Nothing is reported
  // here, even for a text over the limit.
  if (request.block->dynamic_text != 0 || request.block->code == kDynamicTextCode || record == nullptr ||
      request.wide() || record->length > kLongestStatementText) {
    return {};
  }
  const std::string_view text(record->text, record->length);
  // Without the cast, a signed char of 0x80 or above would be negative and pass as ASCII.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? text : std::string_view();
}

SQLRETURN exec_direct(void* statement, const StatementText& text) {
  if (text.wide) {
    // The length counts UTF-16 units, not bytes.
    return SQLExecDirectW(statement, (SQLWCHAR*)text.utf16.data(), static_cast<SQLINTEGER>(text.utf16.size()));
  }
  return SQLExecDirect(statement, (SQLCHAR*)text.narrow.data(), static_cast<SQLINTEGER>(text.narrow.size()));
}

SQLRETURN prepare_text(void* statement, const StatementText& text) {
  if (text.wide) {
    return SQLPrepareW(statement, (SQLWCHAR*)text.utf16.data(), static_cast<SQLINTEGER>(text.utf16.size()));
  }
  return SQLPrepare(statement, (SQLCHAR*)text.narrow.data(), static_cast<SQLINTEGER>(text.narrow.size()));
}

namespace {

std::u16string cursor_name_of(const Request& request, void* statement) {
  SQLSMALLINT length = 0;
  if (request.wide()) {
    SQLWCHAR name[kCursorNameCharacters] = {};
    if (!SQL_SUCCEEDED(SQLGetCursorNameW(statement, name, kCursorNameCharacters, &length))) return {};
    // The driver reports the full length even when it cut the name: for 50 characters, only the 39
    // in the buffer are taken.
    return std::u16string(reinterpret_cast<const char16_t*>(name), std::min<size_t>(length, kCursorNameCharacters - 1));
  }
  SQLCHAR name[kCursorNameCharacters] = {};
  if (!SQL_SUCCEEDED(SQLGetCursorName(statement, name, kCursorNameCharacters, &length))) return {};
  const std::string_view text(reinterpret_cast<const char*>(name), std::min<size_t>(length, kCursorNameCharacters - 1));
  return driver_to_utf16(request.pcb, text.substr(0, whole_utf8_characters(text, text.size())));
}

bool regular_name(const std::u16string& name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
}

}  // namespace

std::u16string driver_cursor_name(const Request& request, void* connection, void* statement) {
  std::u16string name = cursor_name_of(request, statement);
  if (name.empty() || regular_name(name)) return name;
  char quote[4] = {};
  SQLSMALLINT length = 0;
  // A blank is ODBC's answer for a driver without quoted identifiers; the name then stays
  // unquoted.
  if (!SQL_SUCCEEDED(SQLGetInfo(connection, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) ||
      length != 1 || quote[0] == ' ') {
    return name;
  }
  const char16_t mark = static_cast<unsigned char>(quote[0]);
  return mark + name + mark;
}

}  // namespace embsql
