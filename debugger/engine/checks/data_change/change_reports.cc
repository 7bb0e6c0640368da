/*
 * Clears both outputs, then evaluates the data traces before the data checks; a shortage in the
 * traces leaves the checks unevaluated.
 */
#include "debugger/engine/checks/data_change/change_reports.h"

#include "debugger/engine/checks/data_traces/data_traces.h"

namespace debugengine {

int chg_evaluate_reports(const uint32_t* thread, const change_reports& out) {
  *out.dce = nullptr;
  *out.dte = nullptr;
  DTE* dte = nullptr;
  if (dtr_evaluate_all(thread, &dte) == 0) return 0;
  *out.dte = dte;
  return dchk_evaluate_all(thread, out.dce);
}

}  // namespace debugengine
