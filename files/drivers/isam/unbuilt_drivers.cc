// The relative driver of the database ISAM library is not built yet. Its
// entry exists because recdrivers binds the library only with every entry
// of its row; an OPEN or CLOSE through it answers 107 "UNSUPPORT " for each
// listed file, so that no program mistakes such a file for one that works,
// and the rest is the indexed driver's protocol.

#include "files/drivers/isam/indexed_driver.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {
namespace {

int32_t unsupported(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  if (code_or_file != DRIVER_OPEN && code_or_file != DRIVER_CLOSE) return QTR5VIDE(area, code_or_file, list);
  Frame frame = isam_frame(area, static_cast<int32_t>(code_or_file));
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    recdrivers::clear_status(list->files[i]);
    recdrivers::fail(list->files[i], 107, "UNSUPPORT ");
    frame.report(list->files[i]);
  }
  return -1;
}

}  // namespace
}  // namespace isamdrivers

int32_t QTR5VRLE(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return isamdrivers::unsupported(area, code_or_file, list);
}
