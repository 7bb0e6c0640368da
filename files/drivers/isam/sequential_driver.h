// The sequential driver of files kept in the database ISAM library
// (QTR5VSQE): files of kind ESDS, a concatenation read member after
// member. Its file work area holds one ACB and RPL per member (one for a
// plain file) and the record-number key area every RPL names.
#pragma once

#include <cstdint>

#include "files/drivers/indexed/indexed_work_area.h"
#include "files/drivers/isam/driver_common.h"
#include "files/drivers/methods/loaded_sequential.h"

namespace isamdrivers {

// FileWorkArea.position_flags
inline constexpr uint16_t kSequentialPositionValid = recdrivers::kMemberPositionValid;
inline constexpr uint16_t kSequentialRecordPosition = recdrivers::kMemberRecordPosition;

using IsamMember = recdrivers::IndexedUnit;  // an ACB and its RPL
using IsamSequentialArea = recdrivers::LoadedSequentialArea<IsamMember>;

inline IsamSequentialArea* isam_sequential_area(const FileControlBlock* file) {
  return static_cast<IsamSequentialArea*>(file->work_area);
}

// The frame's description of the driver.
extern const NativeDriver kIsamSequentialDriver;

}  // namespace isamdrivers
