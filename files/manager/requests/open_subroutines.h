// The subroutines every organization's OPEN and CLOSE run: derive the
// operating-system mode from the open flags, share the process's FmFile of
// the same file or open (or create) the file, take the open-mode lock that
// announces the OPEN to other processes, register the FmOpen with its rights
// and build the OPEN answer; at CLOSE, end the file's use.
#pragma once

#include <cstdint>

#include "files/manager/filekeeper.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper {

// Open flags (parameter 22).
inline constexpr uint32_t kFlagSharedRecordLocks = 0x00006;
inline constexpr uint32_t kFlagExtend = 0x00020;
inline constexpr uint32_t kFlagExclusive = 0x00080;
inline constexpr uint32_t kFlagMustExist = 0x00100;
inline constexpr uint32_t kFlagMustBeNew = 0x00200;
inline constexpr uint32_t kFlagDeleteRight = 0x00400;
inline constexpr uint32_t kFlagReadRight = 0x00800;
inline constexpr uint32_t kFlagRewriteRight = 0x01000;
inline constexpr uint32_t kFlagWriteRight = 0x02000;
inline constexpr uint32_t kFlagRights = 0x03C00;
inline constexpr uint32_t kFlagSequentialAccess = 0x04000;
inline constexpr uint32_t kFlagRandomAccess = 0x08000;
inline constexpr uint32_t kFlagOutput = 0x10000;
inline constexpr uint32_t kFlagTemporary = 0x20000;
inline constexpr uint32_t kFlagSequentialInputOutput = 0x80000;

// Result flags of the common open.
inline constexpr uint32_t kOpenedNewFmFile = 0x20;
inline constexpr uint32_t kOpenedCreatedFile = 0x40;
inline constexpr uint32_t kOpenedDevice200 = 0x200;
inline constexpr uint32_t kOpenedDevice400 = 0x400;

// Bits of end_file_use.
inline constexpr uint32_t kEndKeepOpen = 0x01;
inline constexpr uint32_t kEndDelete = 0x02;

inline constexpr FmResultCode kFmOutputInUse = 0x590;
inline constexpr FmResultCode kFmNoRight = 0x790;
inline constexpr FmResultCode kFmNotADisk = 0x37;

// The OsFile mode byte of an OPEN with these flags.
uint8_t open_mode_of(uint32_t open_flags);

// Reads parameters 6, 7 and 8 of the current request. On success the current
// FmFile is set (shared or new). `working_name` (kMaxName bytes) receives the
// name used; `name_length` its length with the terminator.
FmResultCode common_open(uint32_t open_flags, char* working_name, const void* dispatcher,
                         uint8_t organization, uint32_t extra_length, uint32_t& result_flags,
                         uint32_t& name_length);
// The FmOpen of the current FmFile with the rights of the flags.
FmResultCode register_open(uint32_t open_flags, uint32_t record_length = 0, uint32_t key_length = 0,
                           uint32_t keys = 0, uint32_t data_length = 0);
// Appends parameters 3, 5 (a placeholder the frame replaces by the file id)
// and 23 to the answer being built.
void open_answer();
void failure_answer(FmResultCode code, FmResultCode information, const char* name, uint32_t length);
// The CLOSE side: adjusts the open-mode lock to the opens that remain, or
// closes (and with kEndDelete deletes) the file when none remains.
FmResultCode end_file_use(uint32_t bits);
FmResultCode full_sharing();
FmResultCode conflict_code(uint32_t open_flags);
FmResultCode numbered_code(FmResultCode code, uint32_t number);

}  // namespace filekeeper
