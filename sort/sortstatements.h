// The SORT, MERGE, RELEASE and RETURN statements of compiled programs
// (libsortstatements.so): the blocks the compiled program builds and the
// five entries it calls, and the records the entries keep.
//
// Blocks that hold no addresses (the record, status and key descriptions)
// are byte-exact. Blocks that hold addresses (the statement block, the
// sort work area, the binding) keep their field order and the widths of the
// other fields, with native 8-byte addresses.
//
// A merge's input routine is not entered by a jump into the program's frame:
// the program hands over a function of (control area, statement block) that
// reads one record, calls QTR6MRGP (or QTR6SOMG with the end-of-input flag)
// and returns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/runcore.h"
#include "sort/recordcollator.h"

extern "C" {

struct SortStatementBlock;

using SortRecordsIn = int32_t (*)(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block, const void* record);
using SortRecordsOut = void* (*)(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block);
using SortMergeInputRoutine = void (*)(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block);

// SortRecordDescription.flags
inline constexpr uint8_t kSortStatusMode = 0x20;     // failures set the status to 16 and the program goes on
inline constexpr uint8_t kSortOwnRecordArea = 0x40;  // the program supplies its record area
inline constexpr uint8_t kSortFixedLength = 0x80;    // fixed-length records (clear: variable)

#pragma pack(push, 1)
struct SortRecordDescription {
  uint8_t flags;
  uint8_t unused1;
  int16_t entry_count;     // n, 8-byte entries from 0x0C (not read)
  uint32_t record_length;  // the largest
  uint8_t unused8[4];
  // n entries of 8 bytes, then the sort-file entry (SortFileEntry)
};
struct SortFileEntry {
  uint32_t memory_size;    // 0 = none
  char destination[8];     // name of the message destination
};
struct SortStatusArea {
  uint32_t memory_size;    // requested by the program, 0 = none
  uint8_t unused4[8];
  char destination[8];
  int16_t sort_status;     // 0 after a successful start in status mode, 16 after a failure
};
struct SortKeyDescription {
  uint8_t flags;           // kSortKey*
  uint8_t unused1;
  int16_t merge_inputs;
  int16_t key_count;
  uint8_t unused6[2];
  uint32_t items_offset;   // from the start of this description
};
struct SortKeyItem {
  uint32_t position;       // 1-based
  uint32_t length;
  uint8_t order;           // 0 ascending, 1 descending
  uint8_t item_type;
  uint8_t flags;           // 0x80 unsigned binary
  uint8_t unused11;
};
#pragma pack(pop)
static_assert(sizeof(SortRecordDescription) == 12 && sizeof(SortFileEntry) == 12);
static_assert(offsetof(SortStatusArea, destination) == 0x0C && offsetof(SortStatusArea, sort_status) == 0x14);
static_assert(sizeof(SortKeyDescription) == 12 && sizeof(SortKeyItem) == 12);

// SortKeyDescription.flags
inline constexpr uint8_t kSortKeyKeepOrder = 0x08;   // equal keys keep their input order
inline constexpr uint8_t kSortKeyReturn = 0x10;      // records leave through RETURN
inline constexpr uint8_t kSortKeyProgramInput = 0x20;  // RELEASE, or the merge-input routine
inline constexpr uint8_t kSortKeyInPlace = 0x40;     // a returned record may be handed out in place
inline constexpr uint8_t kSortKeyUnsigned = 0x80;    // SortKeyItem.flags

// A file that failed during the statement (USING or GIVING).
struct SortFailedFile {
  uint16_t name_length;
  const char* name;
};

// SortStatementBlock.flags
inline constexpr uint8_t kSortIsSort = 0x80;
inline constexpr uint8_t kSortActive = 0x40;
inline constexpr uint8_t kSortFailed = 0x20;
inline constexpr uint8_t kSortStartRequest = 0x08;
inline constexpr uint8_t kSortEndRequest = 0x04;
inline constexpr uint8_t kSortEndOfInput = 0x02;

struct SortWorkArea;

struct SortStatementBlock {
  SortRecordDescription* record_description;  // 0x00
  uint32_t word_04;                           // 0x04
  SortStatusArea* status_area;                // 0x08 null = none
  void* record_area;                          // 0x0C filled at start when the runtime supplies it
  SortKeyDescription* key_description;        // 0x10
  uint8_t flags;                              // 0x14 kSort*
  uint8_t merge_flags;                        // 0x15 0x80: a MERGE fed without the runtime's entries
  uint8_t unused16[10];                       // 0x16
  const uint8_t* collating_table;             // 0x20 256 weights, or null
  SortWorkArea* work_area;                    // 0x24 null before the first start
  uint32_t next_input;                        // 0x28 merge input wanted next, times 4
  uint32_t record_length;                     // 0x2C of the current record
  SortFailedFile* failed_file;                // 0x30 null = none
  SortRecordsIn records_in;                   // 0x34 QTR6RELS or QTR6MRGP
  uint32_t word_38;                           // 0x38
  SortRecordsOut records_out;                 // 0x3C QTR6RETN or QTR6MOUT
  uint32_t word_40;                           // 0x40
  uint32_t resume_unused;                     // 0x44 unused here (no jumps into the program)
  uint32_t word_48[2];                        // 0x48
  SortMergeInputRoutine merge_input_routine;  // 0x50
};

// SortWorkArea.state
inline constexpr int32_t kSortStateReleasing = 12;
inline constexpr int32_t kSortStateReturning = 4;
inline constexpr int32_t kSortStateEnded = 1;
// SortWorkArea.flags
inline constexpr uint8_t kSortNotOpen = 0x80;
inline constexpr uint8_t kSortReleaseArea = 0x40;

// One per active statement, in run-unit memory.
struct SortWorkArea {
  char eye_catcher[4];            // "SWA "
  uint8_t* record_buffer;         // record length bytes
  int32_t status;                 // 0, a failure code, or the sort library's result code
  int32_t state;                  // kSortState*
  uint8_t lock_held;
  uint8_t flags;                  // kSortNotOpen, kSortReleaseArea
  int32_t merge_end;              // last answer of the merge entry
  SortResultBlock* result_block;  // &result
  SortKeyList* key_list;
  SortEntryVector entries;
  SortParameterBlock parameters;
  SortResultBlock result;
  uint32_t* merge_input_list;     // a MERGE: count word, one word per input
  void* extra_zero;               // always null; with the list, the extras of rnoxopen
  uint32_t interface_word;        // given to rnoxopen and rnoxclse
  // The run unit's active statements, so that its end can close them.
  SortWorkArea* next_active;
  SortStatementBlock* block;
};

// SortLibraryBinding.flags
inline constexpr uint8_t kSortFromRegistry = 0x20;
inline constexpr uint8_t kSortBindingFailed = 0x80;

using SortOpenEntry = decltype(&rnoxopen);
using SortCloseEntry = decltype(&rnoxclse);

// One per process, in process memory, in the PCB's sort-library slot.
struct SortLibraryBinding {
  void* module;
  SortOpenEntry open;
  SortCloseEntry close;
  SortRecordEntry put;
  SortRecordEntry get;
  SortRecordEntry merge;
  uint8_t flags;                  // kSortFromRegistry, kSortBindingFailed
  uint8_t thread_safe;            // a registry library exporting rnoxthrsafe
  const char* error_text;         // names the library in message 613
  uint32_t system_error;          // of a failed load
  char error_storage[16];         // the last path part of a registry name
};

__attribute__((visibility("default"))) int32_t QTR6SOMG(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block);
__attribute__((visibility("default"))) int32_t QTR6RELS(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block,
                                                        const void* record);
__attribute__((visibility("default"))) void* QTR6RETN(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block);
__attribute__((visibility("default"))) int32_t QTR6MRGP(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block,
                                                        const void* record);
__attribute__((visibility("default"))) void* QTR6MOUT(PROGRAM_CONTROL_AREA* area, SortStatementBlock* block);

}  // extern "C"
