// The record operations of the Btrieve indexed driver are not built yet.
// OPEN installs their entries by open mode and access mode all the same, so
// that the slots of an open file are the ones they will stay; until then a
// READ, WRITE, REWRITE, DELETE or START through them answers 107
// "UNSUPPORT " (reported), and no program mistakes it for one that worked.

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/btrieve/indexed_driver.h"

namespace btreedriver {
namespace {

int32_t not_built(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  recdrivers::Frame frame = recdrivers::frame_through(area, 0, access_through_slot_39);
  if (auto* work = static_cast<FileWorkArea*>(file->work_area)) recdrivers::begin_operation(file, work);
  return recdrivers::refuse_operation(frame, file, 107, "UNSUPPORT ");
}

}  // namespace
}  // namespace btreedriver

#define BTRIEVE_RECORD_ENTRY(name) \
  int32_t name(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) { return btreedriver::not_built(area, file); }

BTRIEVE_RECORD_ENTRY(QTR5VIDB_yrdinsq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_yrdindy)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_yrdinrn)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ystinsq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ywrotsq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ywrotdy)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ywrotrn)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ywrexsq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_yrwiosq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_yrwiody)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ydliosq)
BTRIEVE_RECORD_ENTRY(QTR5VIDB_ydliody)
