// The group controls GRPS (start collecting the values of a group's
// member fields) and GRPB (print each collected value once over the rows
// its group took). The group of the record name must be in the form; the
// form model does not mark member fields yet, so no field becomes a
// member: GRPS finds none ("24" 0x30B1) and GRPB finds no started group
// ("24" 0x3090).
#include <cstring>

#include "forms/engine/media/medium_scan.h"
#include "forms/engine/records/control_records.h"
#include "forms/engine/records/records.h"

namespace formengine {
namespace {

// zqccm410_GrpsCheck: the group the record names, in a form of groups.
int32_t group_check(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec, const char* routine) {
  media::PMACSTBL* medium = current_access_table(s);
  if (medium == nullptr || !group_layout(s)) return control_failed(ctx, "32", 0x30B2, __LINE__, routine);
  uint8_t converted[32] = {};
  size_t produced = 0;
  if (!control_to_system(s, forms::control_field(*ctlrec, 2), 8, converted, sizeof converted, &produced))
    produced = 0;
  char name[9] = {};
  std::memset(name, ' ', 8);
  std::memcpy(name, converted, produced < 8 ? produced : 8);
  void* found = nullptr;
  if (media::search_name(&found, medium, name, 0) != 0) return control_failed(ctx, "24", 0x30B0, __LINE__, routine);
  return 0;
}

}  // namespace

int32_t zqcwr331_grpsstart(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  constexpr const char* kName = "zqcwr331_grpsstart";
  if (group_check(ctx, s, ctlrec, kName) != 0) return -1;
  return control_failed(ctx, "24", 0x30B1, __LINE__, kName);
}

int32_t zqcwr332_grpsbreak(ZqErrCtx* ctx, Zelct* s, forms::ZelpCtlRec* ctlrec) {
  constexpr const char* kName = "zqcwr332_grpsbreak";
  if (group_check(ctx, s, ctlrec, kName) != 0) return -1;
  return control_failed(ctx, "24", 0x3090, __LINE__, kName);
}

}  // namespace formengine
