// Calling one destination of a job by its kind.
#include "forms/engine/printapi/destination_layer.h"

#include "forms/engine/ex_entries/ex_entries.h"
#include "forms/engine/webprintapi/webprintapi.h"

namespace printapi {
namespace {

using distribution::Destination;
using distribution::Operation;

int32_t call(Operation op, const Destination& d, forms::ZelpCtlRec* control, void* argument) {
  const bool engine = d.kind == kEngineKind;
  switch (op) {
    case Operation::kRead:
      return engine ? ZelpReadEx(d.handle, control, argument) : ZelpReadDis(d.handle, control, argument, d.kind);
    case Operation::kWrite:
      return engine ? ZelpWriteEx(d.handle, control, argument) : ZelpWriteDis(d.handle, control, argument, d.kind);
    case Operation::kPgctl:
      return engine ? ZelpPgctlEx(d.handle, control, argument) : ZelpPgctlDis(d.handle, control, argument, d.kind);
    case Operation::kChgovl:
      return engine ? ZelpChgovlEx(d.handle, control, argument)
                    : ZelpChgovlDis(d.handle, control, argument, d.kind);
    case Operation::kLWrite:
      return engine ? ZelpLWriteEx(d.handle, control, argument)
                    : ZelpLWriteDis(d.handle, control, argument, d.kind);
  }
  return -1;
}

// A "92" cancels only the destination that reported it.
void cancel(distribution::ZQDisCtl* block, uint16_t index, forms::ZelpCtlRec* control) {
  const Destination& d = block->destinations[index];
  if (d.kind == kEngineKind) ZelpCancelEx(d.handle, control);
  else ZelpCancelDis(d.handle, control, d.kind);
}

int32_t close(const Destination& d, forms::ZelpCtlRec* control) {
  return d.kind == kEngineKind ? ZelpCloseEx(d.handle, control) : ZelpCloseDis(d.handle, control, d.kind);
}

int32_t window(const Destination& d, void* window) {
  return d.kind == kEngineKind ? ZelpHwndEx(d.handle, window) : ZelpHwndDis(d.handle, window, d.kind);
}

constexpr distribution::Layer kLayer{call, cancel, close, window, false};

}  // namespace

const distribution::Layer& destination_layer() { return kLayer; }

}  // namespace printapi
