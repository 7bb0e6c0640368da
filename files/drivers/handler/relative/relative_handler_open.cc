// The relative driver over the external handler: its FWA (the native
// relative one: one ACB "RRDS" and its RPL), the option words by open mode
// and access mode, the operation slots with the record numbers behind them,
// its main entry and its close at run end. OPEN, CLOSE and UNLOCK run the
// shared driver frame with these steps and the handler's result tables.

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/relative/relative_handler.h"

namespace handlerdrivers {
namespace {

// EXTEND's ACB options word 1 at the handler.
constexpr uint32_t kExtendAcbWord = 0x93040004;

void prepare_blocks(const Frame& frame, FileControlBlock* file, FileWorkArea* header) {
  recdrivers::prepare_relative_blocks(frame, file, header, kExtendAcbWord);
}

// The handler checks what it opens itself.
void check_attributes(const Frame&, FileControlBlock*, FileWorkArea*, uint32_t) {}

constexpr recdrivers::RelativeEntries kHandlerEntries{
    QTR5VRLF_yrdinsq, QTR5VRLF_yrdindy, QTR5VRLF_yrdinrn, QTR5VRLF_ywrotsq, QTR5VRLF_ywrotdy, QTR5VRLF_yrwiosq,
    QTR5VRLF_yrwiody, QTR5VRLF_ydliosq, QTR5VRLF_ydliody, QTR5VRLF_ystinsq, QTR5VRLF_yrdinunc, QTR5VRLF_ystinunc,
};

void install_slots(FileControlBlock* file, FileWorkArea* header, bool optional_absent) {
  recdrivers::install_relative_slots(file, kHandlerEntries, optional_absent);
  recdrivers::start_relative_numbers(file, reinterpret_cast<RelativeWorkArea*>(header));
}

NativeDriver make_driver() {
  NativeDriver driver =
      recdrivers::relative_driver_over(QTR5VRLF, QTR5VRLF_yclosee, prepare_blocks, check_attributes, install_slots);
  driver.map_open = map_relative_open;
  driver.map_close = map_handler_close;
  return driver;
}

}  // namespace

const NativeDriver kRelativeHandlerDriver = make_driver();

}  // namespace handlerdrivers

int32_t QTR5VRLF(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  return handlerdrivers::handler_main_entry(handlerdrivers::kRelativeHandlerDriver, area, code_or_file, list);
}

int32_t QTR5VRLF_yclosee(void* owner, FileWorkArea* area, int32_t code) {
  return recdrivers::close_left_open(handlerdrivers::kRelativeHandlerDriver, QTR5VISF, owner, area, code);
}

// Exported for the slot table's sake, never installed: EXTEND uses the
// sequential WRITE.
int32_t QTR5VRLF_ywrexsq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }

int32_t QTR5VRLF_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::read_absent_keyed(handlerdrivers::handler_frame(area, 0), file);
}

int32_t QTR5VRLF_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  return recdrivers::start_absent_keyed(handlerdrivers::handler_frame(area, 0), file);
}
