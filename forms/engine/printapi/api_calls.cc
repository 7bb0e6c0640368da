// The print API's calls after the open: the handle check ("03" when the
// handle is not a live distribution block, "CC" while another call runs on
// it), then the call sent to every destination.
#include "forms/engine/printapi/destination_layer.h"
#include "forms/engine/printapi/printapi.h"

using distribution::HandleCheck;
using distribution::Operation;
using distribution::ZQDisCtl;
using printapi::destination_layer;

namespace {

// The block of the handle for the length of one call.
class Entered {
 public:
  Entered(intptr_t handle, forms::ZelpCtlRec* control) {
    if (control == nullptr) return;
    switch (distribution::enter_block(handle, &block_)) {
      case HandleCheck::kBlock: return;
      case HandleCheck::kBusy: distribution::set_status(*control, "CC"); return;
      default: distribution::set_status(*control, "03"); return;
    }
  }
  ~Entered() {
    if (block_ != nullptr) distribution::leave_block(block_);
  }
  ZQDisCtl* block() const { return block_; }
  void forget() { block_ = nullptr; }

 private:
  ZQDisCtl* block_ = nullptr;
};

int32_t request(intptr_t handle, forms::ZelpCtlRec* control, void* argument, Operation op) {
  Entered entered(handle, control);
  if (entered.block() == nullptr) return -1;
  bool page_end = false;
  return distribution::distribute_request(entered.block(), op, control, argument, destination_layer(), &page_end);
}

}  // namespace

PRINTAPI_API int32_t ZelpRead(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  Entered entered(handle, ctlrec);
  if (entered.block() == nullptr) return -1;
  bool buffered = true;
  const int32_t result = distribution::distribute_read(entered.block(), ctlrec, data, destination_layer(), &buffered);
  if (!buffered) distribution::set_status(*ctlrec, "21");
  return result;
}

PRINTAPI_API int32_t ZelpWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* data) {
  return request(handle, ctlrec, data, Operation::kWrite);
}
PRINTAPI_API int32_t ZelpPgctl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* page) {
  return request(handle, ctlrec, page, Operation::kPgctl);
}
PRINTAPI_API int32_t ZelpChgovl(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* overlay) {
  return request(handle, ctlrec, overlay, Operation::kChgovl);
}
PRINTAPI_API int32_t ZelpLWrite(intptr_t handle, forms::ZelpCtlRec* ctlrec, void* line) {
  return request(handle, ctlrec, line, Operation::kLWrite);
}

PRINTAPI_API int32_t ZelpClose(intptr_t handle, forms::ZelpCtlRec* ctlrec) {
  Entered entered(handle, ctlrec);
  ZQDisCtl* block = entered.block();
  if (block == nullptr) return -1;
  entered.forget();
  return distribution::close_and_free(block, ctlrec, destination_layer());
}

PRINTAPI_API int32_t ZelpHwnd(intptr_t handle, void* window) {
  return distribution::window_entry(handle, window, destination_layer());
}
