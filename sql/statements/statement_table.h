// The statement table: prepared statements and open cursors between
// statements, in blocks of 100 entries. Programs with a program
// identification item use their thread's table, others the process's,
// whose every access is made under the SQL lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sql/runtime/services.h"

namespace embsql {

inline constexpr int kStatementEntriesPerBlock = 100;
inline constexpr int kCursorNameUnits = 36;
inline constexpr int kOwnerNameUnits = 160;

struct CursorColumns;
struct BoundParameters;

enum : uint8_t { kOwnTextCursor = 1, kPreparedCursor = 2 };

struct SqlStatementEntry {
  uintptr_t key;                        // PREPARE's key, 0 for a cursor opened from its own text
  void* connection;
  void* statement;                      // null: the entry holds no statement
  char16_t cursor[kCursorNameUnits];    // as the program wrote it
  int32_t identifier;
  int32_t open;                         // -1 while an open cursor
  uint8_t kind;                         // kOwnTextCursor, kPreparedCursor
  uint8_t owned;                        // the owner name is set
  uint8_t reserved;                     // PREPARE or OPEN is filling the entry
  char16_t owner[kOwnerNameUnits];
  uint16_t closed_by_transaction;
  CursorColumns* columns;               // bound by FETCH, null until then and after CLOSE
  uint8_t drops_kept;                   // a prepared text that may change the schema or the session
  BoundParameters* parameters;          // bound by EXECUTE or OPEN, null until then
};

struct SqlStatementTableBlock {
  SqlStatementEntry entries[kStatementEntriesPerBlock];
  SqlStatementTableBlock* next;
};

// The table a statement uses, with the SQL lock held while it is the
// process's.
class StatementTable {
 public:
  explicit StatementTable(const Request& request);
  // `lock` false: the caller already holds the SQL lock.
  StatementTable(const Request& request, bool process_table, bool lock = true);
  // An entry for which `match` holds, or null.
  SqlStatementEntry* find(const std::function<bool(const SqlStatementEntry&)>& match);
  // A free entry, reserved; a block is added when all are taken.
  SqlStatementEntry* reserve();
  void for_each(const std::function<void(SqlStatementEntry&)>& visit);

 private:
  const Request& request_;
  bool process_;
  SqlLock lock_;
};

// The table of the scope's connections: the thread's in thread scope,
// else the process's.
bool scope_uses_process_table(const Request& request);

// SQLFreeStmt drop on the entry's statement, then the entry cleared (its
// kept columns and parameters freed).
void drop_entry(SqlStatementEntry& entry);
void clear_entry(SqlStatementEntry& entry);
// Frees the blocks of the thread's or the process's table.
void free_statement_table(const Request& request, bool process_table);

// The program identification item as UTF-16 without trailing blanks; empty
// when the statement has none.
std::u16string program_name(const Request& request);
// What the entry's statement has bound as parameters, made on first use.
BoundParameters* bound_parameters(SqlStatementEntry& entry);
// The owner name and owner byte of an entry from the statement's item.
void record_owner(const Request& request, SqlStatementEntry& entry);

}  // namespace embsql
