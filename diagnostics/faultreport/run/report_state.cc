#include "diagnostics/faultreport/report_state.h"

namespace faultreport {
namespace {

ReportState* current_state = nullptr;

}  // namespace

ReportState& report_state() {
  // Outside a run (a library call of a test) the texts still need a state.
  static ReportState outside_a_run;
  return current_state != nullptr ? *current_state : outside_a_run;
}

void set_report_state(ReportState* state) { current_state = state; }

}  // namespace faultreport
