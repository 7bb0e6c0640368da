// COB_GET_FILEINF, COB_GET_KEYINF and COB_GET_FILENAME: the file information
// service of handlerdrivers, asked for the calling program's file. The
// calling program's control area is found through its run unit's current
// COBOL frame; without a run unit or frame the service answers for a caller
// it cannot place (no run unit).

#include "files/drivers/handler/handlerdrivers.h"
#include "runtime/entries/extfunctions.h"

namespace extfunctions {
namespace {

constexpr uint16_t kKeyAreaBytes = 7000;

// Nothing in `control_area` when the thread has no run unit or no frame.
bool calling_program(PROGRAM_CONTROL_AREA** control_area) {
  *control_area = nullptr;
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb != nullptr ? pcb->vector.QTR1GRCB(GRCB_QUERY) : nullptr;
  if (rcb == nullptr) return false;
  QTR0RTNA(rcb, control_area);
  return *control_area != nullptr;
}

int32_t ask(int32_t request, const FileControlBlock* file, FileInfoRequestBlock* block) {
  if (!calling_program(&block->control_area)) return CMFI_NO_RUN_UNIT;
  return QTR5CMFI(0, request, file, block);
}

}  // namespace
}  // namespace extfunctions

int32_t COB_GET_FILEINF(const FileControlBlock* file, HandlerFileRecord* record) {
  FileInfoRequestBlock block{};
  block.record = record;
  return extfunctions::ask(CMFI_FILE_INFORMATION, file, &block);
}

int32_t COB_GET_KEYINF(const FileControlBlock* file, uint8_t* area) {
  // The service takes the area's size from its first two bytes, big-endian.
  area[0] = static_cast<uint8_t>(extfunctions::kKeyAreaBytes >> 8);
  area[1] = static_cast<uint8_t>(extfunctions::kKeyAreaBytes & 0xFF);
  FileInfoRequestBlock block{};
  block.key_definitions = area;
  return extfunctions::ask(CMFI_KEY_DEFINITIONS, file, &block);
}

int32_t COB_GET_FILENAME(const FileControlBlock* file, char* name, int32_t* length) {
  FileInfoRequestBlock block{};
  block.name_length = *length;
  block.name = name;
  int32_t result = extfunctions::ask(CMFI_FILE_NAME, file, &block);
  if (result == CMFI_DONE) *length = block.name_length;
  return result;
}
