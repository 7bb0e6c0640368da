// What the statement entries share: the blocks a call works on, the calls
// into the core through the routine vector, and the failure codes.
#pragma once

#include <cstdint>

#include "sort/sortstatements.h"

namespace sortstatements {

// Failure codes of the work area's status (the sort library's own result
// codes pass through unchanged).
inline constexpr int32_t kStatusReturnAfterEnd = 4;
inline constexpr int32_t kStatusFailedFile = 2;
inline constexpr int32_t kStatusNoMemory = 92;
inline constexpr int32_t kStatusLockError = 93;
inline constexpr int32_t kStatusLockTimeout = 94;
inline constexpr int32_t kStatusLockAbandoned = 95;
inline constexpr int32_t kStatusAlreadyActive = 96;
inline constexpr int32_t kStatusNoLibrary = 97;
inline constexpr int32_t kStatusNoRelease = 98;
inline constexpr int32_t kStatusNoReturn = 99;

// Interface words of rnoxopen and rnoxclse.
inline constexpr uint32_t kInterfaceEbcdic = 0x11300000;
inline constexpr uint32_t kInterfaceOther = 0x11100000;

// One call of an entry: the program's control area and statement block.
struct Statement {
  PROGRAM_CONTROL_AREA* area;
  SortStatementBlock* block;

  PCB* pcb() const { return area->pcb; }
  RCB* rcb() const { return area->rcb; }
  SortWorkArea* work() const { return block->work_area; }
  uint8_t code_set() const { return area->code_set & 0x1F; }
  bool ebcdic() const { return code_set() == CODE_SET_MAKER || code_set() == CODE_SET_MAKER_LATIN; }
  bool unicode() const { return code_set() == CODE_SET_UNICODE; }
  const SortRecordDescription& record() const { return *block->record_description; }
  const SortKeyDescription& keys() const { return *block->key_description; }
  bool status_mode() const { return (record().flags & kSortStatusMode) != 0; }
  bool own_area() const { return (record().flags & kSortOwnRecordArea) != 0; }
  bool fixed() const { return (record().flags & kSortFixedLength) != 0; }
  // The sort status is 16: an earlier failure of this statement in status mode.
  bool failed_before() const {
    return status_mode() && block->status_area != nullptr && block->status_area->sort_status == 16;
  }
  void set_sort_status(int16_t status) const {
    if (block->status_area != nullptr) block->status_area->sort_status = status;
  }
  SortLibraryBinding* binding() const { return static_cast<SortLibraryBinding*>(pcb()->sort_library); }
};

// Run-unit memory, zero-filled; null when short.
void* run_unit_memory(RCB* rcb, uint32_t size);
void free_run_unit_memory(RCB* rcb, void* block);

// Lock 22 through QTR1SSYC request 3 or 5: 0, or the failure status
// (93, 94, 95); `error` receives the lock service's error code.
int32_t take_statement_lock(PCB* pcb, uint32_t* error);
int32_t release_statement_lock(PCB* pcb, uint32_t* error);

// The failure report: failure flag, sort status 16, the message; then, out
// of status mode (or after 95), the lock's release and the abnormal end.
// `lock_error` is the lock service's code for status 93.
void report_failure(const Statement& s, int32_t status, uint32_t lock_error = 0);

// The sort library, bound once per process (under lock 22 or in a
// single-thread run): 0, or status 92 or 97 (the binding record then
// describes the failure until the report releases it).
int32_t bind_sort_library(const Statement& s);
void release_failed_binding(PCB* pcb);

// The key list for rnoxopen; null when memory is short.
SortKeyList* build_key_list(const Statement& s, bool registry_library);
// The engine's key type for one item of the program's key description.
uint8_t key_type_code(uint8_t item_type, bool is_unsigned, uint8_t code_set, bool registry_library,
                      bool big_endian, bool collating_table);
uint8_t key_order_code(uint8_t order);

// The run unit's list of active statements, closed when it ends.
void enlist_active(const Statement& s);
void delist_active(RCB* rcb, SortWorkArea* work);

}  // namespace sortstatements
