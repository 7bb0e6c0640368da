// The ISAM sequential driver's part of OPEN and CLOSE on the shared driver
// frame: the storage-class check, the concatenation read from the ASSIGN
// value, its FWA (an ACB and RPL per member), the checks of each opened
// member, the operation slots, CLOSE REEL/UNIT (no reels in the library),
// its main entry and its close of a file left open.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/sequential_driver.h"
#include "files/drivers/methods/loaded_sequential.h"

namespace isamdrivers {
namespace {

bool open_check(const Frame& frame, FileControlBlock* file) {
  return storage_class_allowed(frame, file) && recdrivers::take_sequential_members(frame, file, &file_texts());
}

// The checks of one opened member; the first failure ends them.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t unit) {
  auto* area = reinterpret_cast<IsamSequentialArea*>(header);
  check_library_file(frame, file, &area->members[unit].acb, 1, "NOT-ESDS  ");
}

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  static const recdrivers::SequentialEntries kEntries{QTR5VSQE_yrdinsq, QTR5VSQE_ywrotsq, QTR5VSQE_yrwiosq,
                                                      QTR5VSQE_yrdinunc};
  recdrivers::install_member_slots<IsamMember>(file, header, optional_absent, kEntries);
}

}  // namespace

const NativeDriver kIsamSequentialDriver = recdrivers::loaded_sequential_driver<IsamMember>(
    QTR5VSQE, QTR5VSQE_yclosee, check_attributes, install_slots, open_check, map_isam_open);

}  // namespace isamdrivers

int32_t QTR5VSQE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return isamdrivers::isam_main_entry(isamdrivers::kIsamSequentialDriver, area, code_or_file, list);
}

int32_t QTR5VSQE_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(isamdrivers::kIsamSequentialDriver, QTR5VISE, owner, area, code);
}

int32_t QTR5VSQE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(isamdrivers::isam_frame(area, 0), file);
}
