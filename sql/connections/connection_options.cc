/*
 * Turns a server's settings in the information file into ODBC options. Each table row pairs a key
 * with an option number and a way to read its value; apply_connection_options walks the tables
 * before the connect, setting connection options on the handle at once and storing statement and
 * behaviour options in the entry's slots. Trace settings are held back in HeldTrace, and
 * apply_trace sets them after the connection is open. A rejected option is reported but does not
 * stop the connect.
 */
#include "sql/connections/connection_options.h"

#include <sql.h>
#include <sqlext.h>

#include <iterator>

#include "sql/diagnostics/report.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

enum class ValueKind { kNamed, kNumber, kText };

struct OptionKey {
  std::u16string_view key;
  uint16_t option;
  ValueKind kind;
  // The value table for kNamed rows; other kinds leave it null with a count of 0.
  const NamedValue* names;
  size_t count;
};

constexpr NamedValue kAccessModes[] = {{u"READ_ONLY", 1}, {u"READ_WRITE", 0}};
constexpr NamedValue kCommitModes[] = {{u"MANUAL", 0}, {u"AUTO", 1}};
constexpr NamedValue kIsolations[] = {
    {u"READ_UNCOMMITTED", 1}, {u"READ_COMMITTED", 2}, {u"REPEATABLE_READ", 4}, {u"SERIALIZABLE", 8}};
constexpr NamedValue kTraces[] = {{u"off", 0}, {u"on", 1}};
constexpr NamedValue kCursorLibraries[] = {{u"USE_IF_NEEDED", 0}, {u"USE_ODBC", 1}, {u"USE_DRIVER", 2}};
constexpr NamedValue kSnapshot[] = {{u"SNAPSHOT", 32}};
constexpr NamedValue kOffOn[] = {{u"OFF", 0}, {u"ON", 1}};
// The reverse of kOffOn: here ON is 0 and OFF is 1, so exchanging the two tables would invert a
// setting.
constexpr NamedValue kOnOff[] = {{u"ON", 0}, {u"OFF", 1}};
constexpr NamedValue kConcurrencies[] = {{u"READ_ONLY", 1}, {u"LOCK", 2}, {u"ROWVER", 3}, {u"VALUES", 4}};
constexpr NamedValue kCursorTypes[] = {
    {u"FORWARD_ONLY", 0}, {u"STATIC", 3}, {u"KEYSET_DRIVEN", 1}, {u"DYNAMIC", 2}};

#define NAMED(key, option, names) OptionKey{key, option, ValueKind::kNamed, names, std::size(names)}
#define NUMBER(key, option) OptionKey{key, option, ValueKind::kNumber, nullptr, 0}

constexpr uint16_t kCommitOption = SQL_AUTOCOMMIT;
constexpr uint16_t kCursorLibraryOption = SQL_ODBC_CURSORS;
constexpr uint16_t kCursorTypeOption = SQL_CURSOR_TYPE;

const OptionKey kConnectionOptions[] = {
    NAMED(u"@SQL_ACCESS_MODE", SQL_ACCESS_MODE, kAccessModes),
    NAMED(u"@SQL_COMMIT_MODE", kCommitOption, kCommitModes),
    NAMED(u"@SQL_ISOLATION", SQL_TXN_ISOLATION, kIsolations),
    NUMBER(u"@SQL_LOGIN_TIMEOUT", SQL_LOGIN_TIMEOUT),
    NAMED(u"@SQL_TRACE", SQL_OPT_TRACE, kTraces),
    OptionKey{u"@SQL_TRACEFILE", SQL_OPT_TRACEFILE, ValueKind::kText, nullptr, 0},
    NAMED(u"@SQL_ODBC_CURSORS", kCursorLibraryOption, kCursorLibraries),
    NAMED(u"@SQL_SS_ISOLATION", 1227, kSnapshot),
    NAMED(u"@SQL_ODBC_MARS", 1224, kOffOn),
    NAMED(u"@SQL_AUTO_CURSOR_CLOSE", 1204, kOnOff),
};

const OptionKey kStatementOptions[] = {
    NAMED(u"@SQL_CONCURRENCY", SQL_CONCURRENCY, kConcurrencies),
    NUMBER(u"@SQL_QUERY_TIMEOUT", SQL_QUERY_TIMEOUT),
    NAMED(u"@SQL_CURSOR_TYPE", kCursorTypeOption, kCursorTypes),
};

// These numbers are not ODBC options and overlap them (SQL_QUERY_TIMEOUT is also 0), so they are
// kept in a slot array of their own.
const OptionKey kBehaviourOptions[] = {
    NAMED(u"@SQL_DATATYPE_X_BINARY", 0, kOffOn),
    NAMED(u"@SQL_MULTIPLE_ROWS", 1, kOffOn),
    NAMED(u"@SQL_MULTIPLE_UPDATE", 2, kOffOn),
};

#undef NAMED
#undef NUMBER

MatchedValue value_of(const OptionKey& key, std::u16string_view text) {
  // A number always counts as matched; only named values can fail to match.
  if (key.kind == ValueKind::kNumber) return MatchedValue{true, number_value(text)};
  return match_named_value(text, key.names, key.count);
}

bool set_option(const Request& request, void* connection, uint16_t option, SQLULEN value, const std::u16string* text) {
  SQLRETURN result;
  // ODBC receives the text as a pointer inside an integer, so the converted copy is declared out
  // here, where it outlives the call.
  std::string narrow;
  if (request.wide()) {
    result = SQLSetConnectOptionW(connection, option, text ? reinterpret_cast<SQLULEN>(text->c_str()) : value);
  } else {
    if (text) narrow = utf16_to_driver(request.pcb, *text);
    result = SQLSetConnectOption(connection, option, text ? reinterpret_cast<SQLULEN>(narrow.c_str()) : value);
  }
  if (!SQL_SUCCEEDED(result)) report(request, result, 0, false, connection, nullptr);
  return SQL_SUCCEEDED(result);
}

// Takes the first free of three slots and drops the value when none is left. The callers stay
// within that: each table has three rows, and the added static cursor type replaces a row that was
// not given.
void add_slot(SqlOptionSlot* slots, uint16_t option, uint32_t value) {
  for (int i = 0; i < 3; ++i) {
    if (!slots[i].present) {
      slots[i] = SqlOptionSlot{1, option, value};
      return;
    }
  }
}

}  // namespace

void apply_connection_options(const Request& request, const InformationFile& file, std::u16string_view server,
                              void* connection, SqlConnectionEntry& entry, HeldTrace& trace) {
  bool cursor_library = false;
  for (const OptionKey& key : kConnectionOptions) {
    std::u16string text = file.optional_value(server, key.key);
    if (text.empty()) {
      // Without a commit mode the connection runs with automatic commit off.
      if (key.option == kCommitOption && set_option(request, connection, kCommitOption, SQL_AUTOCOMMIT_OFF, nullptr)) {
        entry.manual_commit = 1;
      }
      continue;
    }
    if (key.kind == ValueKind::kText) {
      trace.file = text;
      continue;
    }
    MatchedValue value = value_of(key, text);
    if (key.option == SQL_OPT_TRACE) {
      trace.trace = true;
      trace.value = value.value;
      continue;
    }
    if (key.option == kCursorLibraryOption && value.value == SQL_CUR_USE_ODBC) {
      // A wide request skips the ODBC cursor library altogether, and so does not get the static
      // cursor type added below either.
      if (request.wide()) continue;
      cursor_library = true;
    }
    bool set = set_option(request, connection, key.option, value.value, nullptr);
    if (key.option == kCommitOption && set && value.value == SQL_AUTOCOMMIT_OFF) entry.manual_commit = 1;
  }
  bool cursor_type_given = false;
  for (const OptionKey& key : kStatementOptions) {
    std::u16string text = file.optional_value(server, key.key);
    if (text.empty()) continue;
    // The key counts as given even when its value takes no slot: FORWARD_ONLY is 0 and is not
    // stored, yet it keeps the static type from being added.
    cursor_type_given = cursor_type_given || key.option == kCursorTypeOption;
    MatchedValue value = value_of(key, text);
    if (value.value != 0) add_slot(entry.statement_options, key.option, value.value);
  }
  if (cursor_library && !cursor_type_given) add_slot(entry.statement_options, kCursorTypeOption, SQL_CURSOR_STATIC);
  for (const OptionKey& key : kBehaviourOptions) {
    std::u16string text = file.optional_value(server, key.key);
    if (text.empty()) continue;
    MatchedValue value = value_of(key, text);
    // Unlike the statement options, a matched 0 is stored, so OFF can be told apart from a key
    // that is absent.
    if (value.matched) add_slot(entry.behaviour_options, key.option, value.value);
  }
}

void apply_trace(const Request& request, void* connection, const HeldTrace& trace) {
  // The file goes first, so that tracing does not start in some other file.
  if (!trace.file.empty()) set_option(request, connection, SQL_OPT_TRACEFILE, 0, &trace.file);
  if (trace.trace) set_option(request, connection, SQL_OPT_TRACE, trace.value, nullptr);
}

}  // namespace embsql
