// The embedded SQL library (libembsql.so, entry QTR9ODBC) and the records it
// shares with the SQL entry dispatcher (libdbgate.so) and with compiled code:
// the process's and the thread's SQL state, the statement block, its result
// items and its connect operands.
//
// The records keep the original field order and the widths of every field
// that is not an address or a handle; addresses and handles are native. The
// offsets in the comments are those of the 32-bit original.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// QTR9ODBC and QTR9SQLI request codes.
inline constexpr int32_t kSqlStatement = 0;
inline constexpr int32_t kSqlRunUnitEnd = 4;
inline constexpr int32_t kSqlProgramCancelled = 8;
inline constexpr int32_t kSqlRefreshBase = 12;
inline constexpr int32_t kSqlObjectEnded = 16;
inline constexpr int32_t kSqlProcessEnd = 20;

// Statement codes that the entry itself routes.
inline constexpr int32_t kSqlConnect = 81;
inline constexpr int32_t kSqlSetConnection = 82;
inline constexpr int32_t kSqlDisconnect = 83;
inline constexpr int32_t kSqlCommit = 31;
inline constexpr int32_t kSqlRollback = 32;
inline constexpr int32_t kSqlWhenever = 29;

// Connection scopes (SqlProcessState.scope).
inline constexpr int32_t kSqlProcessScope = 0;
inline constexpr int32_t kSqlThreadScope = 1;
inline constexpr int32_t kSqlObjectScope = 2;

inline constexpr int kSqlConnectionsPerScope = 128;
inline constexpr int kSqlObjectEntriesPerBlock = 100;

// SqlThreadState.code_set of a program whose alphanumeric data are UTF-8.
inline constexpr uint8_t kSqlUtf8CodeSet = 2;

struct SqlConnectionEntry;
struct SqlObjectBlock;

// One per process (PCB.embedded_sql), allocated zero-filled by dbgate.
struct SqlProcessState {
  void* module;                         // 0   embsql, written by dbgate
  void* environment;                    // 4   ODBC environment, null until the first statement
  int32_t current;                      // 8   current connection of process scope, -1 none
  int32_t connection_count;             // 12
  uint8_t reserved_16[44];              // 16
  void* statements;                     // 60  statement table of programs without identification
  SqlConnectionEntry* connections;      // 64  connection table of process scope
  SqlObjectBlock* objects;              // 68  object-instance directory
  char16_t default_name[128];           // 72  default connection of process scope, empty = none
  uint8_t reserved_328[12];             // 328
  int32_t scope;                        // 340 kSql*Scope
  uint8_t library_kind;                 // 344 3, written by dbgate
  uint8_t format_level;                 // 345 of the program of the last statement (dbgate)
  uint8_t reserved_346[2];              // 346
  int32_t indicator_mode;               // 348 1, or 0 for OLD_OPERATION
  uint8_t reserved_352[4];              // 352
};

// One per thread that runs SQL (RCB.embedded_sql[0]), allocated zero-filled
// by dbgate from run-unit memory.
struct SqlThreadState {
  uint8_t reserved_0[4];                // 0
  void* environment;                    // 4   copy of the process's, null until the first statement
  int32_t current;                      // 8   current connection of this thread, -1 none
  int32_t connection_count;             // 12  connections of thread scope
  char* statement_text;                 // 16  32,776 bytes
  char* upper_text;                     // 20  32,776 bytes
  char16_t* wide_text;                  // 24  32,776 bytes
  char* message_buffers[2];             // 28  1,632 bytes each
  void* parameter_data;                 // 36
  void* column_data;                    // 40
  void* indicators;                     // 44
  void* return_value;                   // 48
  void* return_indicator;               // 52
  uint8_t reserved_56[4];               // 56
  void* statements;                     // 60  statement table of programs with identification
  SqlConnectionEntry* connections;      // 64  connection table of thread scope
  uint8_t reserved_68[4];               // 68
  char16_t default_name[128];           // 72  default connection of thread scope
  uint8_t reserved_328[4];              // 328
  void* work_area_base;                 // 332 of the calling program (dbgate)
  uint8_t reserved_336[9];              // 336
  uint8_t format_level;                 // 345 of the calling program (dbgate)
  uint8_t code_set;                     // 346 low 5 bits of the program's code-set byte (dbgate)
  uint8_t reserved_347[5];              // 347
  uint32_t binary_flags;                // 352 per-column binary flags of the current fetch
};

// A text a record points to: length, then the address.
struct SqlNameRecord {
  uint16_t length;
  uint16_t reserved;
  const char* text;
};

// The static statement record (statement-block field at offset 8).
struct SqlStaticStatement {
  uint16_t length;
  uint16_t reserved;
  const char* text;
  uint8_t count_kind;                   // 0xC0: the row count is taken from a variable
  uint8_t reserved_9[3];
  uint32_t array_size;
  uint32_t count_attributes;            // type code in its last byte
  uint32_t count_offset;                // from the data base
};

// A host variable (descriptor table, statement-block field at offset 28,
// numbered from 1): the item's address (an array's first element), its
// length in bytes (text items, with a varying item's prefix) or scale and
// digits (numeric items: byte 0 the scale in its low 7 bits, byte 1 the
// digits), its storage length, and its type code.
struct SqlHostVariable {
  void* address;
  uint8_t length_or_scale[2];
  uint8_t storage;
  uint8_t type;
};

// The host-variable reference list (statement-block field at offset 24): a
// 4-byte count, then one entry per reference in statement order, 16 bytes
// from compiler format level 66 on, 12 bytes below.
inline constexpr uint8_t kSqlReferenceOutput = 0x80;   // the item receives a column
inline constexpr uint8_t kSqlLongReferenceLevel = 66;
struct SqlHostReference {
  uint8_t flags;
  uint8_t reserved[3];
  uint32_t variable;                    // descriptor number
  uint32_t indicator;                   // descriptor number, 0 = none
  uint32_t indicator_offset;            // lowest bit ignored
};
struct SqlShortHostReference {
  uint32_t flags;                       // first byte as SqlHostReference.flags
  uint32_t variable;
  uint32_t indicator;
};

// The record that tells dbgate which SQL interface compiled the statement.
struct SqlInterfaceRecord {
  uint32_t word_0;
  uint8_t level;                        // 4   2: embedded SQL over ODBC
};

// Result items (statement-block field at offset 56): a count, then entries.
enum SqlItemKind : int32_t {
  kSqlItemState = 1,                    // SQLSTATE, 5 characters
  kSqlItemMessage = 2,                  // SQLMSG
  kSqlItemCode = 3,                     // SQLCODE, 4-byte signed binary
  kSqlItemProgram = 4,                  // program identification
  kSqlItemErrd = 6,                     // SQLERRD, six 4-byte binaries
  kSqlItemWord = 7,                     // statement word, one 4-byte binary
};
inline constexpr uint8_t kSqlBigEndianItem = 37;
struct SqlResultItem {
  int32_t kind;                         // SqlItemKind
  uint16_t length;
  uint8_t reserved;
  uint8_t attribute;                    // kSqlBigEndianItem: binary stored big-endian
  void* address;
};
struct SqlResultItemList {
  int32_t count;
  SqlResultItem items[1];               // `count` entries
};

// Connect operands (statement-block field at offset 52).
enum SqlOperandKind : int32_t {
  kSqlOperandServer = 1,                // TO server
  kSqlOperandName = 2,                  // AS name
  kSqlOperandUser = 3,                  // USER user/password
  kSqlOperandDefault = 4,               // TO DEFAULT
  kSqlOperandAll = 5,
  kSqlOperandCurrent = 6,
};
struct SqlConnectOperand {
  int32_t kind;                         // SqlOperandKind
  uint16_t length;
  uint16_t reserved;
  const char* text;                     // program's code set
};
struct SqlConnectOperandList {
  uint16_t reserved;
  uint16_t count;
  SqlConnectOperand operands[1];        // `count` entries
};

// One per SQL statement, built by compiled code; read-only to embsql except
// for the items it points to.
struct SqlStatementBlock {
  int32_t code;                         // 0
  int32_t dynamic_text;                 // 4   the text comes from a host variable
  const SqlStaticStatement* static_statement;  // 8
  const SqlNameRecord* cursor;          // 12  null when no cursor is named
  uint8_t reserved_16[8];               // 16
  const void* host_references;          // 24
  const void* host_descriptors;         // 28
  uint8_t reserved_32[4];               // 32
  int32_t statement_id;                 // 36
  uintptr_t prepared_key;               // 40
  uint8_t reserved_44[8];               // 44
  const SqlConnectOperandList* connect_operands;  // 52
  SqlResultItemList* result_items;      // 56
  const SqlInterfaceRecord* interface_record;  // 60
  const SqlNameRecord* procedure_name;  // 64
  const int32_t* object_key;            // 68  null outside object methods
};

// A statement option kept for the statement handles of a connection, and a
// behaviour option read by the host-variable conversions.
struct SqlOptionSlot {
  uint16_t present;
  uint16_t option;
  uint32_t value;
};

// One entry of a scope's connection table; free while the name is empty.
struct SqlConnectionEntry {
  uint8_t in_use;
  int32_t use_count;                    // statements running on it (shared scopes, multi-thread)
  void* connection;                     // ODBC connection handle
  char16_t name[128];
  char16_t server[128];
  char16_t data_source[64];
  char16_t user[64];
  char16_t password[64];                // only while the connection lives
  void* lock;                           // lock object of a shared connection
  uint16_t cursor_commit_behavior;
  uint16_t cursor_rollback_behavior;
  uint16_t manual_commit;
  SqlOptionSlot statement_options[3];
  SqlOptionSlot behaviour_options[3];
  void* kept_statements;                // embsql's statements run at once kept prepared, null when none
};

struct SqlObjectEntry {
  int32_t key;                          // 0 = free
  int32_t current;
  int32_t connection_count;
  SqlConnectionEntry* connections;
  char16_t default_name[128];
};
struct SqlObjectBlock {
  SqlObjectEntry entries[kSqlObjectEntriesPerBlock];
  SqlObjectBlock* next;
};

// The entry of a SQL library: (state, request, argument).
typedef intptr_t (*SqlLibraryEntry)(void* first, int32_t request, void* third);

__attribute__((visibility("default"))) intptr_t QTR9ODBC(void* first, int32_t request, void* third);

}  // extern "C"

static_assert(offsetof(SqlProcessState, scope) > offsetof(SqlProcessState, default_name));
static_assert(sizeof(SqlProcessState) >= 356 && sizeof(SqlThreadState) >= 356);
