// The Btrieve sequential driver's part of OPEN and CLOSE on the shared
// driver frame: the concatenation read from the ASSIGN value, its FWA (an
// ACB and RPL per member, with the access method's parts), the checks of
// each opened member, the operation slots, CLOSE REEL/UNIT (Btrieve keeps
// no reels), its main entry and its close of a file left open. UNLOCK
// releases Btrieve's record locks (request 88).

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/sequential_driver.h"

namespace btreedriver {
namespace {

using recdrivers::Frame;

bool open_check(const Frame& frame, FileControlBlock* file) {
  return recdrivers::take_sequential_members(frame, file, &file_texts());
}

// The checks of one opened member; the first failure ends them. Btrieve
// keeps the fixed part of variable records as the file's record length,
// so only fixed records have their length compared.
void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t unit) {
  auto* area = reinterpret_cast<BtrieveSequentialArea*>(header);
  recdrivers::check_opened_file(frame, file, &area->members[unit].acb, 1, "NOT-ESDS  ", false);
}

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  static const recdrivers::SequentialEntries kEntries{QTR5VSQB_yrdinsq, QTR5VSQB_ywrotsq, QTR5VSQB_yrwiosq,
                                                      QTR5VSQB_yrdinunc};
  recdrivers::install_member_slots<BtrieveMember>(file, header, optional_absent, kEntries);
}

}  // namespace

const recdrivers::NativeDriver kBtrieveSequentialDriver = recdrivers::loaded_sequential_driver<BtrieveMember>(
    QTR5VSQB, QTR5VSQB_yclosee, check_attributes, install_slots, open_check, map_btrieve_sequential_open);

}  // namespace btreedriver

using btreedriver::kBtrieveSequentialDriver;

int32_t QTR5VSQB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return recdrivers::loaded_main_entry(kBtrieveSequentialDriver, btreedriver::access_through_slot_39, area,
                                       code_or_file, list, true);
}

int32_t QTR5VSQB_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(kBtrieveSequentialDriver, btreedriver::access_through_slot_39, owner, area,
                                     code);
}

int32_t QTR5VSQB_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_sequential(recdrivers::frame_through(area, 0, btreedriver::access_through_slot_39),
                                            file);
}
