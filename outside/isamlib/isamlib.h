// The database ISAM library isamlib: sessions with a database reached over
// ODBC (unixODBC), and ISAM files kept as tables of that database. A session
// is started by kvdb_start on a 64-byte context that the caller allocates
// zero-filled; every kvdb_ entry then takes that context in place of a file
// handle. The connection string is the platform setting
// COBPLAT_ISAMLIB_CONNECTION (default: the SQLite ODBC driver on the file
// "isamlib.sqlite" in the current folder). Lock files go to the folder the
// setting COBPLAT_ISAMLIB_LOCKS names (default: the temporary folder).
#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/isamcore/isam_interface.h"

#define ISAMLIB_API extern "C" __attribute__((visibility("default")))

extern "C" {

// The session context as this library and the ISAM drivers use it.
struct KvdbSessionContext {
  uint8_t open_mark;      // 0: set to 1 by the caller before every open or build
  uint8_t reserved0;
  int16_t code_set_kind;  // 2: 4 Unicode, 2 EBCDIC-type, 1 other
  int32_t file_handle;    // 4: left by open and build; set by the caller before every other call
  int32_t session;        // 8: this library's number of the session
  int32_t operation;      // 12: the caller's operation kind (1 open, 2 build, 3 close, ...)
  int32_t record_length;  // 16
  int32_t error;          // 20: the error number of the last call
  uint8_t reserved1[3];
  char status;            // 27: the status byte of the last call
  char mark[4];           // 28: "KVDB" once kvdb_start has filled the context
  uint8_t reserved2[32];
};
static_assert(sizeof(KvdbSessionContext) == 64);
static_assert(offsetof(KvdbSessionContext, file_handle) == 4);
static_assert(offsetof(KvdbSessionContext, record_length) == 16);
static_assert(offsetof(KvdbSessionContext, error) == 20);
static_assert(offsetof(KvdbSessionContext, status) == 27);

// The request block of kvdb_sub: the request code, then 28 bytes of zeros.
struct KvdbRequest {
  int32_t code;
  uint8_t reserved[28];
};
// Request codes this library serves.
inline constexpr int32_t kKvdbBegin = 1;     // start a transaction
inline constexpr int32_t kKvdbCommit = 2;    // commit it
inline constexpr int32_t kKvdbRollback = 3;  // roll it back

}  // extern "C"

// Session entries: 0, or an error number (kIsamCannotConnect, kIsamFilesOpen,
// kIsamBadRequest, kIsamNoTransaction, kIsamNotOpen for a context that
// holds no session).
ISAMLIB_API int32_t kvdb_start(void* context);
ISAMLIB_API int32_t kvdb_end(void* context);
ISAMLIB_API int32_t kvdb_sub(void* context, const KvdbRequest* request, int32_t first, int32_t second);

// File entries: a non-negative value (open and build: the file handle, also
// left in the context) or -1 with the error number and status byte in the
// context.
ISAMLIB_API int32_t kvdb_isbuild(void* context, const char* name, int32_t record_length, const IsamKeyDescription* key,
                                 int32_t mode);
ISAMLIB_API int32_t kvdb_isopen(void* context, const char* name, int32_t mode, int32_t keys,
                                const IsamKeyDescription* const* key_list);
ISAMLIB_API int32_t kvdb_isclose(void* context);
ISAMLIB_API int32_t kvdb_isindexinfo(void* context, void* buffer, int32_t index);
ISAMLIB_API int32_t kvdb_isaddindex(void* context, const IsamKeyDescription* key);
ISAMLIB_API int32_t kvdb_isread(void* context, char* record, int32_t mode);
ISAMLIB_API int32_t kvdb_iswrite(void* context, const char* record);
ISAMLIB_API int32_t kvdb_isrewrite(void* context, const char* record);
ISAMLIB_API int32_t kvdb_isrewcurr(void* context, const char* record);
ISAMLIB_API int32_t kvdb_isdelete(void* context, const char* record);
ISAMLIB_API int32_t kvdb_isdelcurr(void* context);
ISAMLIB_API int32_t kvdb_isstart(void* context, const IsamKeyDescription* key, int32_t key_length,
                                 const char* key_area, int32_t mode);
