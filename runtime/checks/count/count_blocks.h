// The COUNT blocks of a run unit: the control block (CNTC), one entry per
// counted program, class or prototype method (CNTE) with its counters and
// its own copies of the program's tables, and one entry per program unit
// (CNTI) with its verb counts.
#pragma once

#include <cstdint>

#include "runtime/checks/little_endian.h"
#include "runtime/checks/runchecks.h"

namespace runchecks {

inline constexpr uint32_t kVerbEntries = 255;

struct VERB_COUNT_ENTRY {
  uint64_t active_rows;                 // rows of the verb executed at least once
  uint64_t total_rows;
  uint64_t executions;
};

struct COUNT_SUMS {
  uint64_t active_verbs;
  uint64_t total_verbs;
  uint64_t executions;
};

struct CNTI_ENTRY {
  CNTI_ENTRY* next;
  CNTI_ENTRY** previous;                // the link that points here
  char tag[4];                          // "CNTI"
  char kind;                            // 'E', 'I', 'C', 'M', 'P'
  VERB_COUNT_ENTRY* verbs;              // kVerbEntries, by internal verb code minus 1
  const uint8_t* verb_codes;            // its slice of the verb-code array
  const uint8_t* statements;            // its statement-position list
  const uint8_t* groups;                // its group list
  uint32_t group_count;
  uint32_t rows;
  const uint8_t* name;                  // its counted name in the copied range table
  COUNT_SUMS sums;
  char trailer[4];                      // "ECNT"
};

// A table copied out of the program, with its length.
struct TABLE_COPY {
  uint8_t* bytes;
  uint32_t length;
};

struct CNTE_ENTRY {
  CNTE_ENTRY* next;
  CNTE_ENTRY** previous;                // the link that points here (the list head for the first)
  char tag[4];                          // "CNTE"
  char state;                           // 'U' in use, 'E' ended
  char end;                             // 'C' cancelled, 'I' initial program ended
  uint64_t* counters;
  uint32_t counter_count;               // N
  TABLE_COPY debug_header;
  TABLE_COPY statement_table;
  const uint8_t* name_cursor;           // in the copied procedure-name list
  char kind;                            // 'E', 'C', 'P'
  uint8_t code_set;
  uint16_t name_length;
  char name[PROGRAM_NAME_BYTES];
  uint16_t class_name_length;
  char class_name[PROGRAM_NAME_BYTES];
  CNTI_ENTRY* units;
  uint32_t unit_count;
  COUNT_SUMS sums;
  char trailer[4];                      // "ECNT"
  TABLE_COPY range_table;
  TABLE_COPY group_table;
  // The four copies follow, each padded to a multiple of 4 bytes.
};

struct CNTC_BLOCK {
  char tag[4];                          // "CNTC"
  DBGC_BLOCK* control;
  char date[10];                        // YYYY-MM-DD
  char time[8];                         // HH:MM:SS
  CNTE_ENTRY* active;
  uint32_t active_count;
  CNTE_ENTRY* ended;
  CNTE_ENTRY* ended_tail;
  uint32_t ended_count;
  char event;                           // 'O' entry, 'P' print, 'C' close
  char subject;                         // 'E', 'C', 'P', 'R'
  char end_kind;                        // 'C', 'I', 'R' or blank
  uint16_t name_length;
  char name[PROGRAM_NAME_BYTES];
  uint16_t class_name_length;
  char class_name[PROGRAM_NAME_BYTES];
  COUNT_SUMS sums;
  char trailer[4];                      // "ECNT"
};

// Thrown by a read that would leave its copied table.
struct Damaged {};

// A bounds-checked view of one copied table.
class CopiedTable {
 public:
  explicit CopiedTable(const TABLE_COPY& copy) : bytes_(copy.bytes), length_(copy.length) {}
  bool holds(uint64_t offset, uint64_t size) const { return offset <= length_ && size <= length_ - offset; }
  const uint8_t* at(uint64_t offset, uint64_t size) const {
    if (!holds(offset, size)) throw Damaged{};
    return bytes_ + offset;
  }
  // `size` bytes at `place`, which must lie inside the copy.
  const uint8_t* inside(const uint8_t* place, uint64_t size) const {
    if (place < bytes_) throw Damaged{};
    return at(static_cast<uint64_t>(place - bytes_), size);
  }
  uint32_t word(uint64_t offset) const { return read_at<uint32_t>(at(offset, 4)); }
  uint16_t half(uint64_t offset) const { return read_at<uint16_t>(at(offset, 2)); }
  uint8_t byte(uint64_t offset) const { return *at(offset, 1); }

 private:
  const uint8_t* bytes_;
  uint32_t length_;
};

// Internal error details and damage codes of COUNT.
inline constexpr int32_t kDetailCountNotStarted = 101;
inline constexpr int32_t kDetailCountBadRequest = 102;
inline constexpr int32_t kDetailInitialNotFound = 103;
inline constexpr int32_t kDetailCountUnlinked = 106;
inline constexpr uint8_t kDamagedCountControl = 10;
inline constexpr uint8_t kDamagedCountEntry = 12;
inline constexpr uint8_t kDamagedCountUnit = 14;
inline constexpr uint8_t kDamagedCountTables = 16;

// Makes the program's entry from the control area and appends it to the
// active list; null when storage is short (message 705 issued). Tables
// that break their own bounds end the run with 704.
CNTE_ENTRY* make_count_entry(RCB* rcb, CNTC_BLOCK* block, const PROGRAM_CONTROL_AREA* area, char kind);
// Frees the entry's units and counters and moves it to the ended list.
void retire_count_entry(RCB* rcb, CNTC_BLOCK* block, CNTE_ENTRY* entry, char end);
// Frees every block of the run unit's COUNT.
void release_count_blocks(RCB* rcb, CNTC_BLOCK* block);
// The abnormal end 704 for a damaged COUNT block or table.
[[noreturn]] void damaged_count_block(RCB* rcb, DBGC_BLOCK* control, uint8_t code);

}  // namespace runchecks
