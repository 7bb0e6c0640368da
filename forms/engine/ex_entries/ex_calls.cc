// The engine's distribution entries after the open: the handle check, then
// the call sent to every session of the block.
#include <cstring>

#include "forms/engine/ex_entries/ex_layer.h"
#include "forms/engine/result/error_context.h"

using namespace formengine;
using distribution::Destination;
using distribution::HandleCheck;
using distribution::Operation;
using distribution::ZQDisCtl;

namespace {

int32_t call_session(Operation op, const Destination& d, forms::ZelpCtlRec* control, void* argument) {
  switch (op) {
    case Operation::kRead: return ZelpReadLib(d.handle, control, argument);
    case Operation::kWrite: return ZelpWriteLib(d.handle, control, argument);
    case Operation::kPgctl: return ZelpPgctlLib(d.handle, control, argument);
    case Operation::kChgovl: return ZelpChgovlLib(d.handle, control, argument);
    case Operation::kLWrite: return ZelpLWriteLib(d.handle, control, argument);
  }
  return -1;
}

int32_t cancel_session(const Destination& d, forms::ZelpCtlRec* control) { return ZelpCancelLib(d.handle, control); }
int32_t close_session(const Destination& d, forms::ZelpCtlRec* control) { return ZelpCloseLib(d.handle, control); }
int32_t window_session(const Destination& d, void* window) { return ZelpHwndLib(d.handle, window); }

// A "92" from one session cancels every session of the job.
void cancel_job(ZQDisCtl* block, uint16_t, forms::ZelpCtlRec* control) {
  distribution::distribute_to_all(block, control, cancel_session, false);
}

constexpr distribution::Layer kLayer{call_session, cancel_job, close_session, window_session, true};

// Enters the block of the handle, or reports why not: "03" with the detail
// of the entry's family, "CC" while another call runs on the block.
class ExFrame {
 public:
  ExFrame(const char* message, uint16_t wrong_detail, forms::ZelpCtlRec* control)
      : message_(message), wrong_detail_(wrong_detail), control_(control) {}
  ~ExFrame() {
    if (block_ != nullptr) distribution::leave_block(block_);
  }
  ZQDisCtl* enter(intptr_t handle) {
    if (control_ == nullptr) return nullptr;
    switch (distribution::enter_block(handle, &block_)) {
      case HandleCheck::kBlock: return block_;
      case HandleCheck::kNullHandle: fail(result_code("03", 0x3031)); break;
      case HandleCheck::kNotBlock: fail(result_code("03", wrong_detail_)); break;
      case HandleCheck::kBusy: fail(result_code("CC", 0x3030)); break;
    }
    return nullptr;
  }
  void fail(uint32_t code) {
    ZqErrCtx ctx{};
    Zqccm_ErrInit(&ctx);
    ctx.api_message = message_;
    set_error(&ctx, code);
    Zqccm_ReportResult(control_, &ctx);
  }
  // The block is gone (closed): nothing to leave.
  void forget() { block_ = nullptr; }

 private:
  const char* message_;
  uint16_t wrong_detail_;
  forms::ZelpCtlRec* control_;
  ZQDisCtl* block_ = nullptr;
};

// The last session ended a page and nothing failed: "I0" 0x3090.
int32_t report_page_end(forms::ZelpCtlRec* control) {
  distribution::set_status(*control, "I0");
  const uint32_t code = result_code("I0", 0x3090);
  std::memcpy(forms::control_field(*control, 84), &code, sizeof code);
  control->error_text = nullptr;
  std::memset(forms::control_field(*control, 176), 0, 4);
  return -1;
}

int32_t request(intptr_t handle, forms::ZelpCtlRec* control, void* argument, Operation op) {
  ExFrame frame("WRITE error.", 0x3033, control);
  ZQDisCtl* block = frame.enter(handle);
  if (block == nullptr) return -1;
  bool page_end = false;
  const int32_t result = distribution::distribute_request(block, op, control, argument, kLayer, &page_end);
  return page_end ? report_page_end(control) : result;
}

}  // namespace

namespace formengine {
const distribution::Layer& engine_layer() { return kLayer; }
}  // namespace formengine

FORMENGINE_API int32_t ZelpReadEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  ExFrame frame("READ error.", 0x3032, ctlrec);
  ZQDisCtl* block = frame.enter(handle);
  if (block == nullptr) return -1;
  bool buffered = true;
  const int32_t result = distribution::distribute_read(block, ctlrec, data, kLayer, &buffered);
  if (!buffered) {
    frame.fail(result_code("21", 0x0015));
    return -1;
  }
  return result;
}

FORMENGINE_API int32_t ZelpWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  return request(handle, ctlrec, data, Operation::kWrite);
}
FORMENGINE_API int32_t ZelpPgctlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* page) {
  return request(handle, ctlrec, page, Operation::kPgctl);
}
FORMENGINE_API int32_t ZelpChgovlEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* overlay) {
  return request(handle, ctlrec, overlay, Operation::kChgovl);
}
FORMENGINE_API int32_t ZelpLWriteEx(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line) {
  return request(handle, ctlrec, line, Operation::kLWrite);
}

FORMENGINE_API int32_t ZelpCloseEx(intptr_t handle, forms::ZelpCtlRec* ctlrec) {
  ExFrame frame("CLOSE error.", 0x3034, ctlrec);
  ZQDisCtl* block = frame.enter(handle);
  if (block == nullptr) return -1;
  frame.forget();
  return distribution::close_and_free(block, ctlrec, kLayer);
}

FORMENGINE_API int32_t ZelpCancelEx(intptr_t handle, forms::ZelpCtlRec* ctlrec) {
  ExFrame frame("CANCEL error.", 0x3035, ctlrec);
  ZQDisCtl* block = frame.enter(handle);
  if (block == nullptr) return -1;
  return distribution::distribute_to_all(block, ctlrec, cancel_session, false);
}

FORMENGINE_API int32_t ZelpHwndEx(intptr_t handle, void* window) {
  return distribution::window_entry(handle, window, kLayer);
}
