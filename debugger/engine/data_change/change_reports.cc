#include "debugger/engine/data_change/change_reports.h"

namespace debugengine {

int chg_evaluate_reports(const uint32_t* thread, const change_reports& out) {
  *out.dce = nullptr;
  *out.dte = nullptr;
  return dchk_evaluate_all(thread, out.dce);
}

}  // namespace debugengine
