// `ZelpOpenEx` and `ZelpOpenPPEx`: the open of a job's sessions.
#include <cstring>
#include <vector>

#include "forms/engine/distribution/dis_calls.h"
#include "forms/engine/distribution/printer_info_lists.h"
#include "forms/engine/ex_entries/ex_layer.h"
#include "forms/engine/result/error_context.h"

using namespace formengine;

namespace {

constexpr int32_t kPrinterInfoMemory = 10;

struct OpenContext {
  const char* caller_file;
  int32_t pp;
};

intptr_t open_session(const distribution::OpenTarget& target, forms::ZelpOpenBlk* open,
                      forms::ZelpCtlRec* control, void* context) {
  const auto* job = static_cast<const OpenContext*>(context);
  return ZelpOpenLib(open, control, target.file, target.table, job->caller_file, job->pp);
}

intptr_t report(ZqErrCtx* ctx, forms::ZelpCtlRec* ctlrec, uint32_t code, const char* text, uint32_t value) {
  set_error(ctx, code, text, value);
  Zqccm_ReportResult(ctlrec, ctx);
  return -1;
}

intptr_t open_job(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file, void* table,
                  int32_t pp) {
  if (ctlrec == nullptr) return -1;
  if (openblk == nullptr) return ZelpOpenLib(openblk, ctlrec, file, table, file, pp);
  ZqErrCtx ctx{};
  Zqccm_ErrInit(&ctx);
  ctx.api_message = "OPEN error.";
  if (*forms::open_field(*openblk, 40) != 0) return report(&ctx, ctlrec, result_code("99", 0x0010), nullptr, 0);

  int32_t kind = 0;
  int32_t error = 0;
  PrintInfTbl* info = zqcop002_pflopen(openblk, file, table, &kind, &error);
  if (info == nullptr) {
    const bool memory = kind == 2 || (kind == 3 && error == kPrinterInfoMemory);
    if (memory) return report(&ctx, ctlrec, result_code("21", 0x0012), nullptr, static_cast<uint32_t>(error));
    return report(&ctx, ctlrec, result_code("C3", 0x3010), kind == 3 ? file : nullptr, static_cast<uint32_t>(error));
  }
  distribution::PrinterInfoHold hold{info, kind};

  std::vector<distribution::OpenTarget> targets;
  if (!distribution::read_list(info, "DISTRIBUTE", kEngineKind, &targets, &error))
    return report(&ctx, ctlrec, result_code("C4", 0x3011), nullptr, static_cast<uint32_t>(error));
  if (targets.empty()) {
    distribution::set_destination_index(*openblk, -1);
    targets.push_back({file, table, kEngineKind, -1});
  }

  uint32_t alloc_error = 0;
  distribution::ZQDisCtl* block =
      distribution::allocate_block(static_cast<uint16_t>(targets.size()), &alloc_error);
  if (block == nullptr) return report(&ctx, ctlrec, result_code("21", 0x0015), "ExZqMemSpget", alloc_error);

  OpenContext job{file, pp};
  if (!distribution::open_destinations(block, openblk, ctlrec, targets.data(), block->count, open_session, &job,
                                       engine_layer())) {
    distribution::free_block(block);
    return -1;
  }
  return reinterpret_cast<intptr_t>(block);
}

}  // namespace

FORMENGINE_API intptr_t ZelpOpenEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                   void* table) {
  return open_job(openblk, ctlrec, file, table, 0);
}

FORMENGINE_API intptr_t ZelpOpenPPEx(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                     void* table) {
  return open_job(openblk, ctlrec, file, table, 1);
}
