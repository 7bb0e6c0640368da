// The ISAM relative driver's part of OPEN and CLOSE on the shared driver
// frame: its checks before anything is made, its FWA (the native relative
// one), the checks of the opened library file, the operation slots with
// the record numbers behind them, its main entry and its close of a file
// left open.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/isam/relative_driver.h"

namespace isamdrivers {
namespace {

using recdrivers::fail;

// EXTEND's ACB options word 1: input as well, to find the last record.
constexpr uint32_t kExtendAcbWord = 0x93040004;

// isamlib keeps no relative files: such a file is refused before any
// library call. Nor may a file of the process-wide storage classes be
// used in a multithreaded run, whether or not a database session exists.
bool open_check(const Frame& frame, FileControlBlock* file) {
  if (!storage_class_allowed(frame, file, false)) return false;
  if (isamlib_serves(frame.pcb)) {
    fail(file, 107, "UNSUPPORT ");
    return false;
  }
  return true;
}

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  recdrivers::prepare_relative_blocks(frame, file, header, kExtendAcbWord);
}

void check_attributes(const Frame& frame, FileControlBlock* file, FileWorkArea* header, uint32_t) {
  check_library_file(frame, file, &reinterpret_cast<RelativeWorkArea*>(header)->acb, ACB_TYPE_RRDS, "NOT-RRDS  ");
}

constexpr recdrivers::RelativeEntries kIsamEntries{
    QTR5VRLE_yrdinsq, QTR5VRLE_yrdindy, QTR5VRLE_yrdinrn, QTR5VRLE_ywrotsq, QTR5VRLE_ywrotdy, QTR5VRLE_yrwiosq,
    QTR5VRLE_yrwiody, QTR5VRLE_ydliosq, QTR5VRLE_ydliody, QTR5VRLE_ystinsq, QTR5VRLE_yrdinunc, QTR5VRLE_ystinunc,
};

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  recdrivers::install_relative_slots(file, kIsamEntries, optional_absent);
  recdrivers::start_relative_numbers(file, reinterpret_cast<RelativeWorkArea*>(header));
  header->position_flags = static_cast<uint16_t>((header->position_flags & ~kFirstWriteDone) |
                                                 kRecordPosition);
}

NativeDriver make_driver() {
  NativeDriver driver =
      recdrivers::relative_driver_over(QTR5VRLE, QTR5VRLE_yclosee, prepare_blocks, check_attributes, install_slots);
  driver.open_check = open_check;
  driver.map_open = map_isam_relative_open;
  driver.map_close = map_isam_close;
  driver.close_failure_text = isam_error_text;
  return driver;
}

}  // namespace

const NativeDriver kIsamRelativeDriver = make_driver();

}  // namespace isamdrivers

int32_t QTR5VRLE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return isamdrivers::isam_main_entry(isamdrivers::kIsamRelativeDriver, area, code_or_file, list);
}

int32_t QTR5VRLE_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(isamdrivers::kIsamRelativeDriver, QTR5VISE, owner, area, code);
}

// Exported for the slot table's sake, never installed: EXTEND uses the
// sequential WRITE.
int32_t QTR5VRLE_ywrexsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }

int32_t QTR5VRLE_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_keyed(isamdrivers::isam_frame(area, 0), file);
}

int32_t QTR5VRLE_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::start_absent_keyed(isamdrivers::isam_frame(area, 0), file);
}
