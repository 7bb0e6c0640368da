// The sequential driver of Btrieve files is not built yet. Its entry exists
// because recdrivers binds the library only with every entry of its row: an
// OPEN or CLOSE through it answers 107 "UNSUPPORT " for each listed file, so
// that no program mistakes such a file for one that works; codes 3 and 4
// end the run unit as every driver does.

#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/native/native_frame.h"
#include "files/drivers/recdrivers.h"
#include "files/drivers/results/driver_results.h"

namespace btreedriver {
namespace {

constexpr int32_t kUnusedDriverEnd = 550;

int32_t unsupported(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  auto code = static_cast<int32_t>(code_or_file);
  recdrivers::Frame frame = recdrivers::frame_through(area, code, QTR5VISB);
  if (code == DRIVER_CLOSE_UNIT || code == DRIVER_NOT_USED) frame.end_run_unit(1, kUnusedDriverEnd);
  if (code != DRIVER_OPEN && code != DRIVER_CLOSE) return 0;
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    recdrivers::clear_status(list->files[i]);
    recdrivers::fail(list->files[i], 107, "UNSUPPORT ");
    frame.report(list->files[i]);
  }
  return -1;
}

}  // namespace
}  // namespace btreedriver

int32_t QTR5VSQB(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return btreedriver::unsupported(area, code_or_file, list);
}
