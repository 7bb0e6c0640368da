// The stand-alone ISAM library isamlib2, as the ISAM access method and
// drivers call it: open and build in a thread-safe form (thr_, status
// variables in the caller's IsamThreadArea) and a single-thread form (_ex,
// status variables in the library's own table, found through is_gvtblp),
// and record entries that take the file handle open or build returned.
// Every file is one SQLite database at the name given, with a lock file
// "<name>.lock" beside it for the file and record locks, and, while an open
// for exclusive use has changes not yet committed, its change log
// "<name>.changes".
#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/isamcore/isam_interface.h"

#define ISAMLIB2_API extern "C" __attribute__((visibility("default")))

extern "C" {

// A run unit's area of status variables (76 bytes).
struct IsamThreadArea {
  uint8_t reserved0[23];
  uint8_t open_mark;       // 23: set to 1 before every open or build
  int32_t record_number;   // 24
  int32_t record_length;   // 28
  int32_t error;           // 32
  uint8_t reserved1[3];
  char status;             // 39
  uint8_t reserved2[8];
  int16_t code_set_kind;   // 48: 4 Unicode, 2 EBCDIC-type, 1 other
  uint8_t reserved3[16];
  uint8_t thread_mark;     // 66: set to 1 before every open or build in multi-thread mode
  uint8_t reserved4[9];
};
static_assert(sizeof(IsamThreadArea) == 76);
static_assert(offsetof(IsamThreadArea, record_number) == 24);
static_assert(offsetof(IsamThreadArea, record_length) == 28);
static_assert(offsetof(IsamThreadArea, error) == 32);
static_assert(offsetof(IsamThreadArea, status) == 39);
static_assert(offsetof(IsamThreadArea, code_set_kind) == 48);
static_assert(offsetof(IsamThreadArea, thread_mark) == 66);

// What is_gvtblp answers: pointers to the single-thread status variables.
struct IsamVariableTable {
  void* entry[8];
};
inline constexpr int kIsamTableError = 0;         // int32_t
inline constexpr int kIsamTableRecordNumber = 1;  // int32_t
inline constexpr int kIsamTableRecordLength = 2;  // int32_t
inline constexpr int kIsamTableStatus = 6;        // char

}  // extern "C"

ISAMLIB2_API int32_t thr_isbuild(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                    IsamThreadArea* area);
ISAMLIB2_API int32_t isbuild_ex(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                   IsamThreadArea* area);
ISAMLIB2_API int32_t thr_isbuildg(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                     IsamThreadArea* area);
ISAMLIB2_API int32_t isbuildg_ex(const char* name, int32_t record_length, const IsamKeyDescription* key, int32_t mode,
                    IsamThreadArea* area);
ISAMLIB2_API int32_t thr_isopen2(const char* name, int32_t mode, int32_t keys, const IsamKeyDescription* const* key_list,
                    IsamThreadArea* area);
ISAMLIB2_API int32_t isopen2_ex(const char* name, int32_t mode, int32_t keys, const IsamKeyDescription* const* key_list,
                   IsamThreadArea* area);
ISAMLIB2_API int32_t isclose(int32_t handle);
ISAMLIB2_API int32_t isindexinfo(int32_t handle, void* buffer, int32_t index);
ISAMLIB2_API int32_t isaddindex(int32_t handle, const IsamKeyDescription* key);
ISAMLIB2_API IsamVariableTable* is_gvtblp();
ISAMLIB2_API int32_t isread(int32_t handle, char* record, int32_t mode);
ISAMLIB2_API int32_t iswrite(int32_t handle, const char* record);
ISAMLIB2_API int32_t iswrtrecg(int32_t handle, int32_t record_number, const char* record);
ISAMLIB2_API int32_t isrewrite(int32_t handle, const char* record);
ISAMLIB2_API int32_t isrewcurr(int32_t handle, const char* record);
ISAMLIB2_API int32_t isrewrec(int32_t handle, int32_t record_number, const char* record);
ISAMLIB2_API int32_t isdelete(int32_t handle, const char* record);
ISAMLIB2_API int32_t isdelcurr(int32_t handle);
ISAMLIB2_API int32_t isdelrec(int32_t handle, int32_t record_number);
ISAMLIB2_API int32_t isstart(int32_t handle, const IsamKeyDescription* key, int32_t key_length, const char* key_area, int32_t mode);

