// Statements run at once whose prepared form is kept on their connection,
// so that the next run of the same text executes it again instead of
// preparing the text anew, as a program that prepared the statement once
// would. What keeps this invisible to the program:
//  - only static texts whose first word is INSERT, UPDATE or DELETE (and
//    not SQLite's "OR" conflict clause, which can leave a failed
//    statement's earlier rows changed) and that gave no result columns
//    are kept: a failed one changes nothing, so it can be run again;
//  - a statement is kept only when its options and its preparation
//    succeeded without a warning, since a later run would not repeat one;
//  - it is run again only on the same connection, with the same text and
//    with parameters of the same types, sizes and digits;
//  - the drivers prepare a kept form again themselves when the tables it
//    names change (SQLite, PostgreSQL), so that it fails where a fresh run
//    fails, with the same diagnostic; a run that fails drops the kept form;
//  - a run that fails because the driver lost the prepared form (before
//    anything ran: HY010 or S1010 function sequence, 26000 no such prepared
//    statement, 0A000 a cached plan the server refuses) is prepared and run
//    afresh, and the program sees only that run's outcome; any other
//    failure is the statement's own and is reported as it is, since a
//    second run could repeat what the first changed before it failed (a
//    trigger's work under SQLite's RAISE(FAIL));
//  - a statement that may change the schema or the session (any text that
//    is not a SELECT, INSERT, UPDATE, DELETE, WITH or VALUES, run at once or
//    executed after PREPARE, and every CALL) drops the connection's kept
//    forms before it runs; so do COMMIT and ROLLBACK when the driver's
//    cursor behaviour deletes prepared statements, and DISCONNECT and every
//    release of the connection.
// The kept forms of a connection are guarded as its other ODBC work is:
// by the connection lock of a shared scope in a multi-thread run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sql/host/parameters.h"
#include "sql/statements/statement_text.h"

namespace embsql {

// The most kept forms of one connection; the one run least recently goes
// first when another is kept.
inline constexpr size_t kKeptPerConnection = 16;

struct KeptStatement {
  StatementText text;
  size_t hash = 0;
  void* statement = nullptr;
  BoundParameters parameters;
  uint64_t last_run = 0;
};

enum class TextEffect {
  kKeepable,      // INSERT, UPDATE, DELETE: may be kept
  kLeavesKept,    // SELECT, WITH, VALUES and the other DML forms
  kDropsKept,     // anything else: may change the schema or the session
};
TextEffect text_effect(const StatementText& text);

// The kept form of the text on the connection, or null; a narrow text may
// be given as it stands.
KeptStatement* find_kept(SqlConnectionEntry& entry, const StatementText& text);
KeptStatement* find_kept(SqlConnectionEntry& entry, std::string_view narrow);
// Keeps `statement`, prepared from `text` and bound as `parameters`.
void keep_statement(SqlConnectionEntry& entry, StatementText&& text, void* statement, BoundParameters&& parameters);
// The failed execution of `statement` failed because the driver no longer
// has its prepared form (the first diagnostic record says so); the record
// stays for the report.
bool lost_prepared_form(void* statement);
// Drops one kept form (SQLFreeStmt drop).
void drop_kept(SqlConnectionEntry& entry, KeptStatement* kept);
// Drops every kept form of the connection.
void drop_kept_statements(SqlConnectionEntry& entry);

}  // namespace embsql
