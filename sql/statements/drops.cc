// Statements dropped when their program is cancelled, their storage is
// given back, their object is deleted, their thread or the process ends.
#include <cstring>
#include <vector>

#include "sql/entry/executors.h"
#include "sql/runtime/texts.h"
#include "sql/statements/statement_table.h"

namespace embsql {
namespace {

constexpr uint8_t kWideEntryLevel = 64;

// Copies the bytes out instead of casting the pointer, so the address may have any alignment; T
// must be trivially copyable.
template <typename T>
T read_at(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Offsets of an offset list: a count, then 4-byte offsets, or from format
// level 64 on 8-byte entries (keep flag, 3 bytes, offset). Kept items are
// skipped when `skip_kept`.
std::vector<uint32_t> offsets_of(const Request& request, const uint8_t* list, bool skip_kept) {
  std::vector<uint32_t> offsets;
  if (list == nullptr) return offsets;
  const int32_t count = read_at<int32_t>(list);
  const bool wide = request.process->format_level >= kWideEntryLevel;
  for (int32_t i = 0; i < count; ++i) {
    // For i = 2 a narrow entry, and so its offset, lies at list + 12; a wide entry lies at list +
    // 20 with its offset at list + 24. A zero or negative count never gets here and gives an empty
    // result.
    const uint8_t* entry = list + 4 + static_cast<size_t>(i) * (wide ? 8 : 4);
    if (wide && skip_kept && entry[0] != 0) continue;
    offsets.push_back(read_at<uint32_t>(wide ? entry + 4 : entry));
  }
  return offsets;
}

void drop_keyed(const Request& request, bool process_table, uintptr_t key) {
  StatementTable table(request, process_table);
  table.for_each([key](SqlStatementEntry& e) {
    // The key may be PREPARE's key or the statement's identifier, which is widened without its
    // sign: identifier -1 matches 0xFFFFFFFF. One key can match several entries, so the walk goes
    // on after a hit.
    if (e.statement != nullptr && (e.key == key || static_cast<uintptr_t>(static_cast<uint32_t>(e.identifier)) == key)) {
      drop_entry(e);
    }
  });
}

void drop_all(const Request& request, bool process_table) {
  StatementTable table(request, process_table);
  table.for_each([](SqlStatementEntry& e) {
    // An entry with closed_by_transaction set may hold no statement, yet reserve() passes it over
    // until it is cleared.
    if (e.statement != nullptr || e.closed_by_transaction != 0) drop_entry(e);
  });
}

}  // namespace

void drop_program_statements(const Request& request, const char* program) {
  if (program == nullptr || request.thread == nullptr) return;
  Request utf8 = request;
  std::u16string name;
  {
    // The name is UTF-8 whatever the program's code set.
    const uint8_t code_set = request.thread->code_set;
    // The copied request still points to the same thread state, so the former code set must be put
    // back after the conversion, or it would stay changed for the thread's later work.
    request.thread->code_set = kSqlUtf8CodeSet;
    name = program_text_to_utf16(utf8, program);
    request.thread->code_set = code_set;
  }
  StatementTable table(request, false);
  table.for_each([&name](SqlStatementEntry& e) {
    // Entries without an owner have an empty owner name; the test of `owned` keeps an empty
    // program name from matching them.
    if (e.statement != nullptr && e.owned == 1 && up_to_nul(e.owner, kOwnerNameUnits) == name) drop_entry(e);
  });
}

void drop_storage_statements(const Request& request, const void* list_holder) {
  if (list_holder == nullptr || request.thread == nullptr) return;
  const auto* list = read_at<const uint8_t*>(static_cast<const uint8_t*>(list_holder));
  const auto base = reinterpret_cast<uintptr_t>(request.thread->work_area_base);
  // A work area at 0x10000 and an offset of 0x40 give the key 0x10040. A null list inside the
  // holder gives no offsets.
  for (uint32_t offset : offsets_of(request, list, false)) drop_keyed(request, false, base + offset);
}

void drop_object_statements(const Request& request, const void* list) {
  if (list == nullptr) return;
  const auto* at = static_cast<const uint8_t*>(list);
  const int32_t pairs = read_at<int32_t>(at + 4);
  // The pair count is at byte 4 and the pairs start at byte 8, each a base address and a pointer
  // to its offset list: with 8-byte pointers the second pair is at byte 24.
  const uint8_t* pair = at + 8;
  for (int32_t i = 0; i < pairs; ++i, pair += 2 * sizeof(void*)) {
    const auto base = read_at<uintptr_t>(pair);
    const auto* offsets = read_at<const uint8_t*>(pair + sizeof(void*));
    for (uint32_t offset : offsets_of(request, offsets, true)) drop_keyed(request, true, base + offset);
  }
}

void drop_thread_statements(const Request& request) {
  // Statements are dropped before the blocks are freed, because free_statement_table releases
  // memory only and the handles are reachable only through the entries.
  drop_all(request, false);
  // A single-thread run releases the process's connections with the
  // thread's: their statements go first.
  if (!request.multi_thread() && request.process->scope == kSqlProcessScope) drop_all(request, true);
  free_statement_table(request, false);
  SqlThreadState* thread = request.thread;
  // Going through the addresses of the fields lets each be set to null once released, so a
  // repeated call frees nothing twice.
  for (void** buffer : {&thread->parameter_data, &thread->column_data, &thread->indicators, &thread->return_value,
                        &thread->return_indicator}) {
    if (*buffer != nullptr) free_thread_memory(request.rcb, *buffer);
    *buffer = nullptr;
  }
}

// Leaves the table's blocks in place; free_process_statement_table has to come after this, as it
// drops no statements itself.
void drop_process_statements(const Request& request) {
  if (request.process->scope != kSqlThreadScope) drop_all(request, true);
}

void free_process_statement_table(const Request& request) { free_statement_table(request, true); }

}  // namespace embsql
