// `ZelpOpen` and `ZelpOpenPP`: one destination per entry of the printer
// information's distribution lists, "P" first, then "L", then "W".
#include <vector>

#include "forms/engine/distribution/printer_info_lists.h"
#include "forms/engine/ex_entries/ex_entries.h"
#include "forms/engine/printapi/destination_layer.h"
#include "forms/engine/printapi/printapi.h"
#include "forms/engine/webprintapi/webprintapi.h"

using namespace printapi;

namespace {

constexpr uint8_t kSingleRouted = 0;
constexpr uint8_t kListL = 1;
constexpr uint8_t kListW = 2;

intptr_t fail(forms::ZelpCtlRec* ctlrec, const char (&status)[3]) {
  distribution::set_status(*ctlrec, status);
  return -1;
}

intptr_t open_destination(const distribution::OpenTarget& target, forms::ZelpOpenBlk* open,
                          forms::ZelpCtlRec* control, void* context) {
  const bool pp = *static_cast<const bool*>(context);
  if (target.kind == kEngineKind)
    return pp ? ZelpOpenPPEx(open, control, target.file, target.table)
              : ZelpOpenEx(open, control, target.file, target.table);
  // The PP form has a route for single and "W" destinations only.
  if (pp && target.kind != kListL) return ZelpOpenPPDis(open, control, target.file, target.table, target.kind);
  return ZelpOpenDis(open, control, target.file, target.table, target.kind);
}

intptr_t open_job(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file, void* table, bool pp) {
  if (ctlrec == nullptr) return -1;
  if (openblk == nullptr) return fail(ctlrec, "26");
  int32_t kind = 0;
  int32_t error = 0;
  PrintInfTbl* info = zqcop002_pflopen(openblk, file, table, &kind, &error);
  if (info == nullptr) return fail(ctlrec, "C3");
  distribution::PrinterInfoHold hold{info, kind};

  std::vector<distribution::OpenTarget> targets;
  if (!distribution::read_list(info, "DISTRIBUTEP", kEngineKind, &targets, &error) ||
      !distribution::read_list(info, "DISTRIBUTEL", kListL, &targets, &error) ||
      !distribution::read_list(info, "DISTRIBUTEW", kListW, &targets, &error))
    return fail(ctlrec, "C4");
  const bool single = targets.empty();
  if (single) distribution::set_destination_index(*openblk, -1);

  uint32_t alloc_error = 0;
  distribution::ZQDisCtl* block =
      distribution::allocate_block(static_cast<uint16_t>(single ? 1 : targets.size()), &alloc_error);
  if (block == nullptr) return fail(ctlrec, "21");

  if (single) {
    const uint8_t route = QW_CheckSteal() == 1 ? kSingleRouted : kEngineKind;
    distribution::OpenTarget own{file, table, route, -1};
    const intptr_t handle = open_destination(own, openblk, ctlrec, &pp);
    if (handle == -1 || handle == 0) {
      distribution::free_block(block);
      return -1;
    }
    block->destinations[0] = distribution::Destination{handle, route};
    return reinterpret_cast<intptr_t>(block);
  }
  if (!distribution::open_destinations(block, openblk, ctlrec, targets.data(), block->count, open_destination, &pp,
                                       destination_layer())) {
    distribution::free_block(block);
    return -1;
  }
  return reinterpret_cast<intptr_t>(block);
}

}  // namespace

PRINTAPI_API intptr_t ZelpOpen(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                               void* table) {
  return open_job(openblk, ctlrec, file, table, false);
}

PRINTAPI_API intptr_t ZelpOpenPP(forms::ZelpOpenBlk* openblk, forms::ZelpCtlRec* ctlrec, const char* file,
                                 void* table) {
  return open_job(openblk, ctlrec, file, table, true);
}
