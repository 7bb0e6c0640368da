// The sort and merge engine's public face: the blocks a caller builds and
// the five entries it calls (librecordcollator.so, loaded by name).
//
// A caller opens a session with rnoxopen, which fills its SortEntryVector
// with the other entries; it then gives records with rnoxput (sort) or
// rnoxmrge (merge of presorted inputs), takes them back with rnoxget (sort)
// and ends with rnoxclse. Every entry writes a result code (below) into the
// caller's SortResultBlock and returns 0, 1 (end) or -1 (-2 from rnoxopen
// when nothing is held).
//
// Blocks that hold no addresses are byte-exact. Blocks that hold addresses
// (the entry vector, the key list's collating table, the result block's
// record addresses) keep their field order and the widths of the other
// fields, with native 8-byte addresses and natural alignment.
//
// Engine settings (process environment): RANOX_TMPDIR, else TEMP, else
// TMPDIR names the folder of the work file; RANOX_MEMORY the engine's memory
// budget in bytes (suffix K, M or G allowed; default 128M); a caller's
// memory size is a floor under it.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct SortResultBlock;

using SortRecordEntry = int32_t (*)(SortResultBlock* result);

// Filled by rnoxopen.
struct SortEntryVector {
  SortRecordEntry put;    // rnoxput
  SortRecordEntry get;    // rnoxget
  SortRecordEntry merge;  // rnoxmrge
};

// Written by the caller, only read by the engine.
#pragma pack(push, 1)
struct SortParameterBlock {
  uint8_t unused0[4];
  uint8_t kind;            // 's' sort, 'm' merge
  uint8_t format;          // 'f' fixed, 'v' variable ('r' refused)
  uint8_t options;         // bit 0 equal keys keep arrival order, bit 7 messages
  uint8_t unused7;
  uint8_t sort_check;      // must be 3 for a sort
  uint8_t unused9;
  uint8_t code_kind;       // 236, 237, 238 or 239
  uint8_t unused11;
  uint32_t record_length;  // 1 to 21,484 (the largest, for variable records)
  uint32_t merge_inputs;   // 1 to 16 for a merge, 0 for a sort
  uint32_t memory_size;    // a sort's memory in bytes, 0 = the engine chooses
  uint32_t memory_zero;    // must be 0 for a sort whose memory size is 0
};
#pragma pack(pop)
static_assert(sizeof(SortParameterBlock) == 28);
static_assert(offsetof(SortParameterBlock, code_kind) == 10);
static_assert(offsetof(SortParameterBlock, memory_zero) == 24);

inline constexpr uint8_t kSortOptionKeepOrder = 0x01;
inline constexpr uint8_t kSortOptionMessages = 0x80;

// One key of the caller's key list, most significant first.
struct SortKeyEntry {
  uint32_t offset;                 // from the start of the record, 0-based
  uint32_t length;                 // bytes; for type 193 the bit mask (1-255)
  uint8_t type;                    // key type code (161 ... 214)
  uint8_t order;                   // 0x10 ascending, 0x20 descending
  uint16_t unused;
  const uint8_t* collating_table;  // type 202: 256 weights, valid until close
};

struct SortKeyList {
  uint32_t count;  // 1 to 64
  SortKeyEntry keys[64];
};
static_assert(sizeof(SortKeyEntry) == 24 && offsetof(SortKeyEntry, collating_table) == 16);
static_assert(offsetof(SortKeyList, keys) == 8);

// The caller's block, passed to every entry.
struct SortResultBlock {
  uint32_t unused0;
  uint32_t result;              // result code of the last call
  uint32_t input_count;         // records accepted so far
  uint32_t output_count;        // records handed out so far
  const void* record;           // given to rnoxput/rnoxmrge, returned by rnoxget
  uint32_t record_length;       // given to rnoxput/rnoxmrge, returned by rnoxget
  uint8_t record_type;          // 0x10 a record, 0x11 end of input or output
  uint8_t unused25;
  int16_t merge_input;          // given to rnoxmrge, replaced by the input wanted next
  const void* merge_record;     // rnoxmrge's output record, null while none is ready
  uint32_t merge_record_length;
  uint32_t handle;              // session handle: 0 before rnoxopen and after rnoxclse
};

static_assert(sizeof(SortResultBlock) == 48);
static_assert(offsetof(SortResultBlock, record) == 16 && offsetof(SortResultBlock, merge_input) == 30 &&
              offsetof(SortResultBlock, handle) == 44);
static_assert(sizeof(SortEntryVector) == 24);

inline constexpr uint8_t kSortRecord = 0x10;
inline constexpr uint8_t kSortEnd = 0x11;

// Result codes.
enum SortResultCode : uint32_t {
  kSortOk = 0,
  kSortSessionLive = 51,       // the result block holds a live session's handle
  kSortNoMemory = 52,          // no session slot or memory
  kSortMemoryWordSet = 53,     // bytes 24-27 set without a memory size
  kSortBadInputCount = 54,     // merge inputs of a sort, too many, work area too large
  kSortBadParameter = 56,      // kind, format, record length, blocks refused
  kSortBadKey = 59,            // key list refused
  kSortRelativeFormat = 62,    // format 'r'
  kSortUnknownHandle = 100,
  kSortPutOutOfOrder = 101,
  kSortGetOutOfOrder = 102,
  kSortMergeOutOfOrder = 103,
  kSortNullRecord = 110,
  kSortBadLength = 111,
  kSortBadSortCheck = 112,     // byte 8 of a sort not 3
  kSortWrongInput = 113,       // a merge record for another input than asked for
  kSortNotInOrder = 114,       // a merge input or run out of order
  kSortWorkFileOpen = 208,
  kSortWorkFileFull = 212,
  kSortWorkFileCreate = 214,
  kSortWorkFileIo = 224,
  kSortEngineFailure = 250,
};

__attribute__((visibility("default"))) int32_t rnoxopen(uint32_t interface_word, SortEntryVector* entries,
                                                        const SortParameterBlock* parameters,
                                                        SortResultBlock* result, const SortKeyList* keys,
                                                        void* extra1, void* extra2);
__attribute__((visibility("default"))) int32_t rnoxput(SortResultBlock* result);
__attribute__((visibility("default"))) int32_t rnoxget(SortResultBlock* result);
__attribute__((visibility("default"))) int32_t rnoxmrge(SortResultBlock* result);
__attribute__((visibility("default"))) int32_t rnoxclse(uint32_t interface_word, SortEntryVector* entries,
                                                        const SortParameterBlock* parameters,
                                                        SortResultBlock* result);

}  // extern "C"
