// The relative and line-sequential drivers over the external handler are
// not built yet. Their entries exist so that recdrivers binds the library
// (it binds a library only with every entry of its row); an OPEN through
// them fails with 107 "UNSUPPORT " and every other request reports the
// same for each listed file, so no program mistakes such a file for one
// that works.

#include "files/drivers/handler/handler_frame.h"
#include "files/drivers/handler/handlerdrivers.h"

namespace handlerdrivers {
namespace {

constexpr int32_t kRequestNotServed = 550;

int32_t not_built(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  Frame frame = handler_frame(area, 0);
  if (code_or_file == DRIVER_CLOSE_OPEN_FILES) return 0;
  if (!recdrivers::is_driver_request(code_or_file) && code_or_file != 0 && code_or_file != 6) {
    return recdrivers::not_allowed(frame, reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  if (code_or_file != DRIVER_OPEN && code_or_file != DRIVER_CLOSE && code_or_file != DRIVER_UNLOCK &&
      code_or_file != DRIVER_CLOSE_UNIT) {
    frame.end_run_unit(1, kRequestNotServed);
  }
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    FileControlBlock* file = list->files[i];
    recdrivers::clear_status(file);
    recdrivers::fail(file, 107, "UNSUPPORT ");
    frame.report(file);
  }
  return -1;
}

}  // namespace
}  // namespace handlerdrivers

int32_t QTR5VRLF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::not_built(area, code_or_file, list);
}

int32_t QTR5PTXF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::not_built(area, code_or_file, list);
}
