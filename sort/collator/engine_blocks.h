// The four blocks through which the session layer drives the engine, and
// the engine's internal status codes. The session layer builds them from the
// caller's blocks; the engine checks them when it opens.
#pragma once

#include <cstdint>

namespace recordcollator {

enum EngineRequest : uint8_t { kRequestNext = 0, kRequestOpen = 1, kRequestEndOfInput = 2, kRequestClose = 4 };
enum EngineKind : uint8_t { kKindSort = 0, kKindMerge = 4 };

// Internal status of the I/O block.
enum EngineStatus : uint16_t {
  kStatusOk = 0,
  kStatusEnd = 1,
  kStatusBadBlock = 11,       // detail: 1 I/O, 2 master, 3 file, 4 key block
  kStatusNoMemory = 12,
  kStatusWrongState = 13,
  kStatusCountMismatch = 14,
  kStatusOutOfOrder = 15,
  kStatusCreateFailed = 20,
  kStatusDiskFull = 21,
  kStatusOpenFailed = 22,
  kStatusOpenFailedOther = 23,
  kStatusIoError = 24,
  kStatusSlotTooLarge = 25,
  kStatusWorkFileFailure = 900,
};

enum BlockDetail : uint32_t { kIoBlock = 1, kMasterBlock = 2, kFileBlock = 3, kKeyBlock = 4 };

// Work-file operations, the second detail word of a work-file failure.
enum WorkFileOperation : uint32_t { kOpOpen = 5, kOpClose = 6, kOpSeek = 19, kOpRead = 85, kOpWrite = 94 };

struct SortIoBlock {
  uint8_t request;           // EngineRequest
  uint8_t kind;              // EngineKind
  uint8_t third;             // must be below 2
  uint8_t open;              // set by the engine while it is open
  uint16_t merge_inputs;     // number of merge inputs
  uint16_t status;           // EngineStatus
  uint32_t detail;
  void* statistics;          // always null: no statistics are kept
  uint32_t detail2;          // the operation of a work-file failure
  uint32_t detail3;
  uint32_t input_count;
  uint32_t output_count;
  const uint8_t* record_in;  // the record given to the engine
  const uint8_t* record_out; // the record the engine hands out
  uint16_t merge_input;      // input number + 1, plus 0x100 when that input ended
  uint16_t merge_request;    // low byte: number + 1 of the input wanted next
};

struct SortMasterBlock {
  uint8_t keep_order;        // 0: equal keys keep arrival order; 1: not
  uint8_t messages;          // 1: show failures in a message box
  uint8_t memory_given;
  uint8_t work_file_mode;    // 2: the engine makes its own work file
  void* context;             // set by the engine while it is open
  uint32_t memory_sizes[3];  // the caller's memory size (capped) or 0
};

struct SortFileBlock {
  uint8_t variable;          // 0 fixed, 1 variable
  uint8_t code_kind;         // 0, 1, 2, 4 (236-239), 255 any other
  uint32_t record_length;    // engine record: plus 4 for variable records
  uint16_t work_file_count;  // always 0
  uint32_t work_file_parameters[6];
};

struct SortKeyBlockEntry {
  uint16_t kind;             // internal key kind
  uint8_t descending;
  uint8_t mode;              // 1 from the session layer; the character mode inside
  uint16_t offset;           // in the engine record
  uint16_t length;
  uint16_t reserved[2];
  const uint8_t* collating_table;  // kind 0x2000
  uint8_t mask;                    // kind 0x4000
};

struct SortKeyBlock {
  uint16_t count;
  uint8_t check_mode;        // 0, 1 or 3
  SortKeyBlockEntry keys[64];
};

inline constexpr uint32_t kMaxEngineRecord = 21492;
inline constexpr uint32_t kMaxSlot = 21492;
inline constexpr uint32_t kContextBytes = 8192;

}  // namespace recordcollator
