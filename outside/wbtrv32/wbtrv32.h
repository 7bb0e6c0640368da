// The Btrieve interface library wbtrv32, as the Btrieve access method and
// drivers call it: one call entry taking an operation, a 128-byte position
// block, a data buffer with its length, a key buffer with its length and a
// key number, answering a Btrieve status. Files are SQLite databases at the
// names given, with a lock file "<name>.lock" beside each for the file and
// record locks. The entry names are this library's own.
#pragma once

#include <cstddef>
#include <cstdint>

#define WBTRV32_API extern "C" __attribute__((visibility("default")))

extern "C" {

// Operations (record operations may add a lock bias).
enum BtrieveOperation : int32_t {
  kBtrOpen = 0,
  kBtrClose = 1,
  kBtrInsert = 2,
  kBtrUpdate = 3,
  kBtrDelete = 4,
  kBtrGetEqual = 5,
  kBtrGetNext = 6,
  kBtrGetPrevious = 7,
  kBtrGetGreater = 8,
  kBtrGetGreaterOrEqual = 9,
  kBtrGetLess = 10,
  kBtrGetLessOrEqual = 11,
  kBtrGetFirst = 12,
  kBtrGetLast = 13,
  kBtrCreate = 14,
  kBtrStat = 15,
  kBtrStepNext = 24,
  kBtrUnlock = 27,
};
// Lock biases: single-record lock waiting, not waiting; multiple-record
// locks waiting, not waiting. A waiting lock waits at most the platform
// setting COBPLAT_ISAM_BUSY_TIMEOUT milliseconds.
inline constexpr int32_t kBtrSingleWait = 100;
inline constexpr int32_t kBtrSingleNoWait = 200;
inline constexpr int32_t kBtrMultipleWait = 300;
inline constexpr int32_t kBtrMultipleNoWait = 400;

// Open modes (the key number of Open).
inline constexpr int8_t kBtrNormal = 0;
inline constexpr int8_t kBtrReadOnly = -2;
inline constexpr int8_t kBtrExclusive = -4;
// Key numbers of Unlock.
inline constexpr int8_t kBtrUnlockSingle = 0;
inline constexpr int8_t kBtrUnlockMultiple = -2;

enum BtrieveStatus : int32_t {
  kBtrOk = 0,
  kBtrInvalidOperation = 1,
  kBtrIoError = 2,             // a damaged or foreign file
  kBtrFileNotOpen = 3,         // the position block holds no open file
  kBtrKeyNotFound = 4,
  kBtrDuplicateKey = 5,
  kBtrInvalidKeyNumber = 6,
  kBtrInvalidPositioning = 8,  // no current record
  kBtrEndOfFile = 9,
  kBtrNotModifiable = 10,      // a key without the modifiable flag would change
  kBtrInvalidFileName = 11,
  kBtrFileNotFound = 12,
  kBtrMustCreate = 17,         // the file exists but holds no Btrieve file yet: create it
  kBtrDiskFull = 18,
  kBtrDataBufferTooShort = 22, // a record longer than the buffer; nothing is written
  kBtrPageSizeError = 24,
  kBtrInvalidKeyCount = 26,    // no keys where keys are needed, or too many segments
  kBtrInvalidKeyPosition = 27,
  kBtrInvalidRecordLength = 28,
  kBtrInvalidKeyLength = 29,
  kBtrAccessDenied = 46,       // a change through a read-only open
  kBtrRecordLocked = 84,
  kBtrFileLocked = 85,         // another open has the file for exclusive use
  kBtrIncompatibleMode = 88,   // exclusive use refused: others have the file open
};

// The file layout of Create and Stat: a header, then one entry per
// key segment (the segments of a key follow each other, all but its last
// flagged segmented).
#pragma pack(push, 1)
struct BtrieveFileLayout {
  uint16_t record_length;  // fixed length, or the fixed part of variable records
  uint16_t page_size;
  uint16_t indexes;
  uint32_t records;        // Stat: the number of records
  uint16_t file_flags;
  uint16_t reserved;
  uint16_t allocation;
};
struct BtrieveKeySegment {
  uint16_t position;       // from 1
  uint16_t length;
  uint16_t flags;
  uint32_t unique_values;  // Stat: the number of distinct values of the key
  uint8_t extended_type;
  uint8_t null_value;
  uint16_t reserved;
  uint8_t manual_number;
  uint8_t acs_number;
};
#pragma pack(pop)
static_assert(sizeof(BtrieveFileLayout) == 16);
static_assert(sizeof(BtrieveKeySegment) == 16);
static_assert(offsetof(BtrieveFileLayout, records) == 6);
static_assert(offsetof(BtrieveFileLayout, file_flags) == 10);
static_assert(offsetof(BtrieveKeySegment, extended_type) == 10);

inline constexpr uint16_t kBtrVariableLength = 0x0001;  // file flag
inline constexpr uint16_t kBtrDuplicates = 0x0001;      // key flags
inline constexpr uint16_t kBtrModifiable = 0x0002;
inline constexpr uint16_t kBtrSegmented = 0x0010;
inline constexpr uint16_t kBtrDescendingKey = 0x0040;
inline constexpr uint16_t kBtrExtendedType = 0x0100;

// Extended types the library orders by value; any other orders by bytes.
enum BtrieveExtendedType : uint8_t {
  kBtrString = 0,
  kBtrInteger = 1,
  kBtrFloat = 2,
  kBtrDecimal = 5,
  kBtrNumeric = 8,
  kBtrUnsignedBinary = 14,
  kBtrNumericTrailingSign = 17,
};

inline constexpr int kBtrPositionBlockSize = 128;
inline constexpr int kBtrMostSegments = 119;
inline constexpr int kBtrLongestKey = 255;

}  // extern "C"

// Ordinal 1: the call entry.
WBTRV32_API int32_t btrieve_call(int32_t operation, void* position_block, void* data_buffer, uint32_t* data_length,
                                 void* key_buffer, uint8_t key_length, int8_t key_number);
// Ordinal 2: the same; the client identifier is accepted and not used.
WBTRV32_API int32_t btrieve_call_with_client(int32_t operation, void* position_block, void* data_buffer,
                                             uint32_t* data_length, void* key_buffer, uint8_t key_length,
                                             int8_t key_number, void* client_id);
// Ordinal 3: closes every file the process has open and frees their locks.
WBTRV32_API int32_t btrieve_stop();
