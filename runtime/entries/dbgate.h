// The SQL entry dispatcher (libdbgate.so): QTR9SQLI, kept in routine vector
// slot 37, and the records it keeps for the embedded SQL library (embsql,
// entry QTR9ODBC in slot 40) and for the gateway of EBCDIC-type programs
// (dpcgateway, entry QTR9DPC in slot 42).
//
// The records hold addresses: their named fields keep the original order
// with native 8-byte addresses; the rest of each belongs to the library it
// is made for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"

extern "C" {

// QTR9SQLI request codes.
inline constexpr int32_t kSqlStatement = 0;
inline constexpr int32_t kSqlRunUnitEnd = 4;
inline constexpr int32_t kSqlProgramCancelled = 8;
inline constexpr int32_t kSqlRefreshBase = 12;
inline constexpr int32_t kSqlObjectEnded = 16;
inline constexpr int32_t kSqlProcessEnd = 20;

// The descriptor a statement block points to; dbgate forwards only
// statements of interface level 2.
struct SqlStatementDescriptor {
  uint8_t interface_level;
};
struct SqlStatementBlock {
  const SqlStatementDescriptor* descriptor;
};

// One per process (PCB.embedded_sql), 356 bytes of process memory.
struct SqlLibraryBlock {
  void* module;                 // embsql, null while not loaded
  uint8_t marker;               // 3
  uint8_t format_level;         // of the program of the last statement
  uint8_t rest[346];
};
// One per run unit (RCB.embedded_sql[0]), 356 bytes of run-unit memory.
struct SqlRunUnitContext {
  void* work_area_base;         // of the program of the last statement
  uint8_t code_set;             // PROGRAM_CODE_SET
  uint8_t format_level;
  uint8_t rest[346];
};
// One per run unit of EBCDIC-type programs (RCB.embedded_sql[1]), 188 bytes.
struct DpcRunUnitContext {
  uint8_t kind;                 // 5
  void* module;                 // dpcgateway
  uint8_t format_level;
  uint8_t rest[171];
};
static_assert(sizeof(SqlLibraryBlock) >= 356 && sizeof(SqlRunUnitContext) >= 356 && sizeof(DpcRunUnitContext) >= 188);

typedef intptr_t (*SqlLibraryEntry)(void* first, int32_t request, void* third);

__attribute__((visibility("default"))) int32_t QTR9SQLI(void* first, int32_t request, void* third);

}  // extern "C"
