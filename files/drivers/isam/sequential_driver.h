// The sequential driver of files kept in the database ISAM library
// (QTR5VSQE): files of kind ESDS, a concatenation read member after
// member. Its file work area holds one ACB and RPL per member (one for a
// plain file) and the record-number key area every RPL names.
#pragma once

#include <cstdint>

#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/isam/driver_common.h"

namespace isamdrivers {

// FileWorkArea.position_flags
inline constexpr uint16_t kSequentialPositionValid = 0x8000;
inline constexpr uint16_t kSequentialRecordPosition = 0x4000;

using IsamMember = recdrivers::IndexedUnit;  // an ACB and its RPL

struct IsamSequentialArea {
  FileWorkArea header;                  // eye-catcher "VSEQ"
  uint16_t current_member;                // the member READ takes records from; only grows
  uint16_t member_count;
  uint32_t record_number;               // the RPLs' key area (key length 4), zero
  IsamMember* members;                  // behind this head, in the FWA
};

inline IsamSequentialArea* isam_sequential_area(const FileControlBlock* file) {
  return static_cast<IsamSequentialArea*>(file->work_area);
}

// The frame's description of the driver.
extern const NativeDriver kIsamSequentialDriver;

}  // namespace isamdrivers
