// The steps of one file's OPEN, between the entry and the work area's
// layout and control area.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {

// What the OPEN of one file lays out, decided before its work area exists.
struct OpenPlan {
  bool presentation = false;            // organisation 116 (else a print file, 124)
  bool run_unit = false;                // the file's blocks come from the run unit's memory
  std::string_view assign_name;         // as the work area keeps it
  uint32_t keys = 0;                    // key-table entries
  uint32_t item_36 = 0;                 // lengths of the variable items (0: none)
  uint32_t item_68 = 0;
  uint32_t item_96 = 0;
  uint32_t item_104 = 0;
  uint32_t item_108 = 0;
  uint32_t long_format_name = 0;        // the description's length when above 8
  char* buffer_104 = nullptr;           // the separately allocated item buffers
  char* buffer_108 = nullptr;
};

OpenPlan plan_open(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The buffers of the items of slots 104 and 108: false (result 39) when
// one cannot be had.
bool allocate_item_buffers(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, OpenPlan& plan);
void free_item_buffers(RCB* rcb, bool run_unit, char*& buffer_104, char*& buffer_108);
// The zero-filled work area, chained at the head of its list; null after a
// failure written into the file's status.
SpoolFileArea* allocate_work_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                                  char* extra);
// The header, the names, the key table and the item places.
void fill_work_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                    SpoolFileArea* work);
// A process lock's failure: 134 "ABANDONED ", 135 "THREAD-TIMEOUT", 136
// "THREAD=" and the system code.
void set_lock_failure(FileControlBlock* file, char* extra, int32_t lock_result, uint32_t error);

// The PSCA, its areas and extension, the resolved name and the default FCB
// text; false after a failure written into the file's status. The FCB text
// taken here is freed by release_open_fcb.
bool build_control_area(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const OpenPlan& plan,
                        SpoolFileArea* work, char* extra);
void release_open_fcb(RCB* rcb, SpoolFileArea* work);

}  // namespace spooldriver
