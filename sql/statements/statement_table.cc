/*
 * Stores statements in linked blocks of fixed entries, one chain per thread and one for the
 * process. A StatementTable picks the chain and, for the process's in a multi-thread run, takes
 * the SQL lock for its lifetime. An entry goes from free to reserved, then holds a statement, and
 * is free again once clear_entry has zeroed it. Entries never move while their block exists, so a
 * pointer to one outlives the StatementTable that gave it.
 */
#include "sql/statements/statement_table.h"

#include <sql.h>

#include <cstring>

#include "sql/diagnostics/result_items.h"
#include "sql/host/columns.h"
#include "sql/host/parameters.h"
#include "sql/runtime/texts.h"

namespace embsql {
namespace {

// Returns the address of the field, not its value, so that reserve() can attach a first block and
// free_statement_table can reset it.
SqlStatementTableBlock** first_block(const Request& request, bool process_table) {
  void** field = process_table ? &request.process->statements : &request.thread->statements;
  return reinterpret_cast<SqlStatementTableBlock**>(field);
}

}  // namespace

StatementTable::StatementTable(const Request& request)
    : StatementTable(request, !has_item(request.block, kSqlItemProgram)) {}

StatementTable::StatementTable(const Request& request, bool process_table, bool lock)
    : request_(request), process_(process_table), lock_(request.pcb) {
  if (lock && process_ && request.multi_thread()) lock_.take();
}

bool scope_uses_process_table(const Request& request) { return request.process->scope != kSqlThreadScope; }

SqlStatementEntry* StatementTable::find(const std::function<bool(const SqlStatementEntry&)>& match) {
  for (SqlStatementTableBlock* block = *first_block(request_, process_); block != nullptr; block = block->next) {
    for (SqlStatementEntry& entry : block->entries) {
      if (match(entry)) return &entry;
    }
  }
  return nullptr;
}

// The visitor may clear the entry it is given, as drop_entry does, because the blocks and their
// links stay as they are.
void StatementTable::for_each(const std::function<void(SqlStatementEntry&)>& visit) {
  for (SqlStatementTableBlock* block = *first_block(request_, process_); block != nullptr; block = block->next) {
    for (SqlStatementEntry& entry : block->entries) visit(entry);
  }
}

SqlStatementEntry* StatementTable::reserve() {
  SqlStatementTableBlock** link = first_block(request_, process_);
  // `link` ends on the null pointer that closes the chain, whether that is the table's own field
  // or the last block's `next`, so one assignment attaches the new block in both cases.
  for (; *link != nullptr; link = &(*link)->next) {
    for (SqlStatementEntry& entry : (*link)->entries) {
      if (entry.statement == nullptr && entry.reserved == 0 && entry.closed_by_transaction == 0) {
        entry.reserved = 1;
        return &entry;
      }
    }
  }
  // When 100 entries are taken, the 101st request adds a block and gets its first entry. Only
  // `reserved` is set there, so the memory must come zeroed for `next` to be null and the other 99
  // entries to be free.
  const size_t size = sizeof(SqlStatementTableBlock);
  *link = static_cast<SqlStatementTableBlock*>(process_ ? process_memory(request_.pcb, size)
                                                        : thread_memory(request_.rcb, size));
  (*link)->entries[0].reserved = 1;
  return &(*link)->entries[0];
}

// Does not drop the statement: an entry that still owns a handle has to go through drop_entry, or
// zeroing it loses the handle.
void clear_entry(SqlStatementEntry& entry) {
  forget_cursor_columns(entry.columns);
  delete entry.parameters;
  std::memset(&entry, 0, sizeof entry);
}

void drop_entry(SqlStatementEntry& entry) {
  // The statement goes first, while the columns and parameters bound to it still exist.
  if (entry.statement != nullptr) SQLFreeStmt(entry.statement, SQL_DROP);
  clear_entry(entry);
}

BoundParameters* bound_parameters(SqlStatementEntry& entry) {
  if (entry.parameters == nullptr) entry.parameters = new BoundParameters;
  return entry.parameters;
}

void free_statement_table(const Request& request, bool process_table) {
  SqlStatementTableBlock** first = first_block(request, process_table);
  for (SqlStatementTableBlock* block = *first; block != nullptr;) {
    // Read before the block is freed, since `next` lies inside it.
    SqlStatementTableBlock* next = block->next;
    if (process_table) free_process_memory(request.pcb, block);
    else free_thread_memory(request.rcb, block);
    block = next;
  }
  *first = nullptr;
}

void record_owner(const Request& request, SqlStatementEntry& entry) {
  const std::u16string owner = program_name(request);
  store_name(entry.owner, kOwnerNameUnits, owner);
  // An entry without a program name is marked unowned, and drop_program_statements passes it over.
  entry.owned = owner.empty() ? 0 : 1;
}

std::u16string program_name(const Request& request) {
  std::u16string name;
  const SqlResultItemList* list = request.block != nullptr ? request.block->result_items : nullptr;
  for (int32_t i = 0; list != nullptr && i < list->count; ++i) {
    const SqlResultItem& item = list->items[i];
    if (item.kind != kSqlItemProgram || item.address == nullptr) continue;
    if (request.wide()) {
      // The item's length is in bytes: 16 bytes make 8 UTF-16 units.
      name.assign(static_cast<const char16_t*>(item.address), item.length / 2);
    } else {
      name = ansi_to_utf16(request.pcb, std::string_view(static_cast<const char*>(item.address), item.length));
    }
    break;
  }
  while (!name.empty() && (name.back() == u' ' || name.back() == u'\0')) name.pop_back();
  // Cut to 159 units, which leaves room for a closing NUL in the 160 of the entry's owner field.
  if (name.size() >= kOwnerNameUnits) name.resize(kOwnerNameUnits - 1);
  return name;
}

}  // namespace embsql
