// The SQL entry dispatcher (libdbgate.so): QTR9SQLI, kept in routine vector
// slot 37, which loads the embedded SQL library (embsql, entry QTR9ODBC in
// slot 40) and the gateway of EBCDIC-type programs (dpcgateway, entry
// QTR9DPC in slot 42), and the record it keeps for the gateway.
//
// The records hold addresses: their named fields keep the original order
// with native 8-byte addresses; the rest of each belongs to the library it
// is made for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"
#include "sql/embsql.h"

extern "C" {

// The process's and the thread's SQL state, the statement block and the
// request codes are embsql's (sql/embsql.h): dbgate allocates the states
// and writes the fields named there.

// One per run unit of EBCDIC-type programs (RCB.embedded_sql[1]), 188 bytes.
struct DpcRunUnitContext {
  uint8_t kind;                 // 5
  void* module;                 // dpcgateway
  uint8_t format_level;
  uint8_t rest[171];
};
static_assert(sizeof(DpcRunUnitContext) >= 188);

__attribute__((visibility("default"))) int32_t QTR9SQLI(void* first, int32_t request, void* third);

}  // extern "C"
