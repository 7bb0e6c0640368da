// filekeeper: the in-process file manager.
//
// Callers (the record drivers, the file utility, the C file API) talk to the
// file manager with request messages built in a buffer they own, and read the
// answer the file manager builds over the request in the same buffer. This
// header is the contract: the message layout, the parameter ids, the function
// and result codes, and the exported entries. The on-disk layout of indexed
// files is in indexed_format.h beside it.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// FmMessage: one request or answer in a caller's buffer (numbers little-endian)
//
//   type          1 byte     kFmRequest or kFmResponse
//   total length  1/3/7      bytes of all parameters that follow
//   parameters    ...        id (1 byte), length field, value bytes; repeated
//
// A length field is one byte for a value below 255; 0xFF and 16 bits for a
// value up to 65,534; 0xFF 0xFF 0xFF and 32 bits above that. The builders
// always start a message with the 3-byte total (0xFF 0x00 0x00) and only ever
// widen a field, moving what follows. The numeric value of a parameter is its
// first value bytes read little-endian (1, 2, 3 or the first 4 bytes).
// ---------------------------------------------------------------------------

inline constexpr uint8_t kFmRequest = 1;
inline constexpr uint8_t kFmResponse = 2;
inline constexpr int kFmParmIdCount = 54;  // ids 0..53

// Parameter ids (`FmParmId`). Ids 4, 15, 33 and 36-41 are not used.
enum FmParmId : uint8_t {
  kParmFunction = 0,        // FmFunctionCode, every request (at most 255)
  kParmResult = 1,          // FmResultCode, every response
  kParmInformation = 2,     // information code of a response
  kParmOrganization = 3,    // FmOrganization (OPEN request and answer)
  kParmFileId = 5,          // file id, 4 bytes (OPEN answer, later requests)
  kParmAssignName = 6,      // file name as written in ASSIGN (OPEN)
  kParmLiteralName = 7,     // file name taken literally; resolved name in answers
  kParmNoSearch = 8,        // present: the name is not searched for (OPEN)
  kParmMinRecord = 9,
  kParmMaxRecord = 10,
  kParmMinBlockBytes = 11,
  kParmBlockBytes = 12,
  kParmMinBlockRecords = 13,
  kParmBlockRecords = 14,
  kParmRecordForm = 16,
  kParmAttribute = 17,
  kParmKeyList = 18,        // 4 bytes per key segment (indexed OPEN)
  kParmModeOrCodeSet = 19,  // REGISTER: client mode; OPEN: record code set
  kParmCollating = 20,
  kParmCloseOptions = 21,   // 0x01 ask for information 7, 0x20 delete after close
  kParmOpenFlags = 22,
  kParmOpenRights = 23,
  kParmStartRelation = 24,
  kParmReadOptions = 25,
  kParmWriteOptions = 26,
  kParmAdvancing = 27,
  kParmDeleteOptions = 28,
  kParmRewriteOptions = 29,
  kParmRecordLength = 30,
  kParmRecordNumber = 31,
  kParmKeyOfReference = 32,
  kParmClientLevel = 34,
  kParmClientOption = 35,
  kParmDefaultBlock = 42,
  kParmDefaultRecordForm = 43,
  kParmTabStops = 44,
  kParmGrowth = 45,
  kParmRecordCompression = 46,
  kParmKeyCompression = 47,
  kParmHeaderFlags = 48,
  kParmLongestLine = 49,
  kParmPageLength = 50,
  kParmWrapWidth = 51,
  kParmPrintOptions = 52,
  kParmLineCodeSet = 53,
};

// Function codes (`FmFunctionCode`, parameter 0).
enum FmFunctionCode : uint8_t {
  kFnOpen = 1,
  kFnClose = 3,
  kFnCloseUnit = 4,
  kFnDeleteRandom = 5,
  kFnDeleteSequential = 6,
  kFnStart = 7,
  kFnReadRandom = 9,
  kFnReadNext = 10,
  kFnRewriteRandom = 11,
  kFnRewriteSequential = 12,
  kFnUnlock = 13,
  kFnWriteRandom = 14,
  kFnWriteSequential = 15,
  kFnRegister = 16,
  kFnUnregister = 17,
  kFnReadPrevious = 18,
};
inline constexpr int kFmFunctionSlots = 19;  // codes 0..18 have a slot

// File organizations (`FmOrganization`, parameter 3).
enum FmOrganization : uint8_t {
  kOrgSequential = 2,
  kOrgRelative = 4,
  kOrgIndexed = 6,
  kOrgPositional = 8,
};

// Result codes (`FmResultCode`): low byte the I/O status as two hex digits,
// byte 1 the detail; status-30 codes carry more detail in bytes 2 and 3.
using FmResultCode = uint32_t;
inline constexpr FmResultCode kFmOk = 0;
inline constexpr FmResultCode kFmBadParameter = 0x0090;   // missing or invalid parameter
inline constexpr FmResultCode kFmFileNotFound = 0x35;
inline constexpr FmResultCode kFmOpenOtherOrganization = 0x139;
inline constexpr FmResultCode kFmNotSupported = 0x490;
inline constexpr FmResultCode kFmRegisterRefused = 0x690;
inline constexpr FmResultCode kFmOpenConflict = 0x693;
inline constexpr FmResultCode kFmMessageTooLong = 0x990;
inline constexpr FmResultCode kFmBadClient = 0x1090;
inline constexpr FmResultCode kFmNotRegistered = 0x1190;
inline constexpr FmResultCode kFmNoMemoryForOpen = 0x6094;
inline constexpr FmResultCode kFmMemoryFault = 0x010130;   // no memory, or a damaged cell
inline constexpr FmResultCode kFmTerminated = 0x020130;    // a wait ended by the termination flag
inline constexpr FmResultCode kFmPermanentClass = 0x30;

// Information codes (parameter 2).
inline constexpr FmResultCode kFmInfoCreated = 5;
inline constexpr FmResultCode kFmInfoClosed = 7;

// REWRITE and DELETE options (parameters 29 and 28): a record another OPEN
// holds locked is answered as locked at once instead of waited for.
inline constexpr uint32_t kFmChangeNoWait = 0x02;

// The client level the file manager answers in; older clients get status-30
// codes without their bytes 2 and 3 folded into byte 1.
inline constexpr uint32_t kFmCurrentClientLevel = 5;

// A client of the file manager. Opaque: the file manager checks every handle
// it is given against its list of live clients before it looks inside.
struct FmClient;

#define FILEKEEPER_API extern "C" __attribute__((visibility("default")))

// ----- Messages (one current message per process; hold the mutex) ---------
FILEKEEPER_API void InitReqMsgBuild(uint8_t* buffer, uint32_t capacity);
FILEKEEPER_API void InitRespMsgBuild();
FILEKEEPER_API bool InitMsgScan(uint8_t* buffer, uint8_t expected_type, uint32_t capacity);
FILEKEEPER_API uint32_t FetMsgLen(uint8_t** cursor, uint32_t* width);
FILEKEEPER_API uint8_t* BldParmOvhd(uint8_t id, uint32_t value_length);
FILEKEEPER_API bool BldStrParm(uint8_t id, uint32_t length, const void* source);
FILEKEEPER_API bool BldFlagParm(uint8_t id, uint32_t length, const void* source);
FILEKEEPER_API bool BldNumParm(uint8_t id, uint32_t number);
FILEKEEPER_API bool BldErrOrInfoParm(uint8_t id, FmResultCode code);
FILEKEEPER_API bool AppStrParm(uint8_t id, uint32_t count, const void* source);
FILEKEEPER_API bool TruncStrParm(uint8_t id, uint32_t count);
FILEKEEPER_API bool DelStrParm(uint8_t id);
FILEKEEPER_API bool ScanParmType(uint8_t id, uint32_t* length, uint8_t** value, uint32_t* number);
FILEKEEPER_API bool ScanErrOrInfoCode(uint8_t id, FmResultCode* code);

// ----- Entry, clients and the process-wide mutex ----------------------------
// Returns 0, 0x990 or 0x1090; the operation's own result is parameter 1 of
// the answer. `search_list` is a NUL-terminated list of folders separated by
// the separator character, or null.
FILEKEEPER_API FmResultCode FileManager(FmClient* client, void* record_area, uint8_t* buffer,
                                        uint32_t capacity, const char* search_list);
// The answer to a READ sent without a message (FileManagerReadInSequence,
// FileManagerReadByKey):
// the result and information codes as a scan of the message answer gives
// them (information 0 when the answer has none) and, on success, the length
// of the record delivered.
struct FmReadAnswer {
  FmResultCode result;
  FmResultCode information;
  uint32_t length;
};
// READ next (function 10) or previous (18) without building a message: the
// short path of a scan. Answers exactly what FileManager answers for the
// request that carries the function, the file id, the record length and the
// read options, and returns 1; returns 0 and does nothing where the request
// must go as a message (a file whose requests are logged, an organization
// without the short path, a client that is not registered or not of the
// current level, an unknown file id).
FILEKEEPER_API int32_t FileManagerReadInSequence(FmClient* client, uint32_t file_id, uint8_t function,
                                                 void* record_area, uint32_t record_length, uint32_t read_options,
                                                 FmReadAnswer* answer);
// READ by key (function 9) without building a message: the short path of
// random reads. `key_description` is the key of reference's description
// list (parameter 32: key number, then offset and length of each component)
// of `key_description_length` bytes. Answers and declines as
// FileManagerReadInSequence does.
FILEKEEPER_API int32_t FileManagerReadByKey(FmClient* client, uint32_t file_id, void* record_area,
                                            uint32_t record_length, uint32_t read_options,
                                            const uint8_t* key_description, uint32_t key_description_length,
                                            FmReadAnswer* answer);
// The answer to a WRITE or REWRITE sent without a message
// (FileManagerWriteInSequence, FileManagerWriteByKey, FileManagerRewrite):
// the result and information codes as a scan of the message answer gives
// them (information 0 when the answer has none).
struct FmWriteAnswer {
  FmResultCode result;
  FmResultCode information;
};
// WRITE of a sequential file (function 15) without building a message: the
// short path of a report's lines. `advancing` is the value of parameter 27
// (0x181 for a request without it). Answers and declines as
// FileManagerReadInSequence does.
FILEKEEPER_API int32_t FileManagerWriteInSequence(FmClient* client, uint32_t file_id, void* record_area,
                                                  uint32_t record_length, uint32_t advancing,
                                                  FmWriteAnswer* answer);
// WRITE by key (function 14) of an indexed file without building a message:
// the record and its length. Answers and declines as
// FileManagerReadInSequence does.
FILEKEEPER_API int32_t FileManagerWriteByKey(FmClient* client, uint32_t file_id, void* record_area,
                                             uint32_t record_length, FmWriteAnswer* answer);
// REWRITE by key (function 11) or of the current record (12) of an indexed
// file without building a message: the record, its length and the REWRITE
// options (the value of parameter 29). Answers and declines as
// FileManagerReadInSequence does.
FILEKEEPER_API int32_t FileManagerRewrite(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                                          uint32_t record_length, uint32_t rewrite_options, FmWriteAnswer* answer);
// DELETE by key (function 5) or of the current record (6) of an indexed file
// without building a message: the record area (the prime key is taken from
// it, as from the request without a record length: the area holds the
// file's longest record) and the DELETE options (the value of parameter
// 28). The result goes into `result`, as the scan of the message answer
// gives it (a DELETE answers no information). Answers and declines as
// FileManagerReadInSequence does.
FILEKEEPER_API int32_t FileManagerDelete(FmClient* client, uint32_t file_id, uint8_t function, void* record_area,
                                         uint32_t delete_options, FmResultCode* result);
FILEKEEPER_API FmClient* InitFileManager();
FILEKEEPER_API FmResultCode TermFileManager(FmClient* client);
FILEKEEPER_API void ForceTermFileManager();
FILEKEEPER_API FmResultCode SetSeparator(FmClient* client, char separator);
FILEKEEPER_API FmResultCode SetPoolSize(FmClient* client, uint32_t size);
// The pool this client's session asks for: when its REGISTER is the first
// of the process, the pool is built with the larger of this size and the
// SetPoolSize setting; otherwise the pool stays as it is. The process
// setting, and what later registrations build, are left unchanged.
FILEKEEPER_API FmResultCode SetSessionPoolSize(FmClient* client, uint32_t size);
// How long an indexed file held by one process (exclusive, or open in no
// other process) may keep changes in the buffer pool only: the first change
// to end once this many milliseconds have passed since the file was last
// whole on disk writes the header and every changed block and ends the
// change journal, so a killed process loses at most the changes of the
// last interval. 0 makes every change whole on disk before it is answered,
// as for shared files. A relative file held by one process writes each
// change within it at once, and what its appends left in the last block at
// the same interval. Default 1,000; the setting is the process's.
FILEKEEPER_API void SetCheckpointInterval(uint32_t milliseconds);
// Start of the 4,096-byte range locked while a file is open exclusively.
FILEKEEPER_API uint64_t GetExclTableOffset();
// Error out: 0 owned, 0x80 owned after the previous owner ended holding it,
// 0x102 timed out, else the system error. Time-out -1 waits without limit.
FILEKEEPER_API bool LockMuObject(int32_t timeout_ms, uint32_t* error);
FILEKEEPER_API bool UnlockMuObject(uint32_t* error);
// The operating-system handle of an open file (-1 for an unknown file id).
FILEKEEPER_API intptr_t GetFileHandleByCOBFS(uint32_t file_id);

// ----- Termination flag: set, it ends every wait of the file manager --------
FILEKEEPER_API void SysSetTermination();
FILEKEEPER_API void SysResetTermination();
FILEKEEPER_API uint32_t SysTestTermination();

// ----- Logged system calls ---------------------------------------------------
// The file calls, shaped as the original system's, each writing a record of
// its arguments before and of its result after the call into the operation
// log of the current file. They return what the plain call returns and leave
// its error in place.
FILEKEEPER_API uint32_t _Karnell_CreateFile(const char* name, uint32_t access, uint32_t share,
                                            void* security, uint32_t disposition,
                                            uint32_t attributes, uint32_t template_file);
FILEKEEPER_API int32_t _Karnell_CloseHandle(uint32_t handle);
FILEKEEPER_API int32_t _Karnell_ReadFile(uint32_t handle, void* buffer, uint32_t count,
                                         uint32_t* done, void* overlapped);
FILEKEEPER_API int32_t _Karnell_WriteFile(uint32_t handle, const void* buffer, uint32_t count,
                                          uint32_t* done, void* overlapped);
FILEKEEPER_API uint32_t _Karnell_SetFilePointer(uint32_t handle, int32_t distance_low,
                                                int32_t* distance_high, uint32_t method);
FILEKEEPER_API int32_t _Karnell_LockFile(uint32_t handle, uint32_t offset_low, uint32_t offset_high,
                                         uint32_t length_low, uint32_t length_high);
FILEKEEPER_API int32_t _Karnell_UnlockFile(uint32_t handle, uint32_t offset_low,
                                           uint32_t offset_high, uint32_t length_low,
                                           uint32_t length_high);
// `overlapped` points to two words: the range's offset, low and high.
FILEKEEPER_API int32_t _Karnell_LockFileEx(uint32_t handle, uint32_t flags, uint32_t reserved,
                                           uint32_t length_low, uint32_t length_high,
                                           void* overlapped);
FILEKEEPER_API int32_t _Karnell_UnlockFileEx(uint32_t handle, uint32_t reserved,
                                             uint32_t length_low, uint32_t length_high,
                                             void* overlapped);
FILEKEEPER_API int32_t _Karnell_FlushFileBuffers(uint32_t handle);
