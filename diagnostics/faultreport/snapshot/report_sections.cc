#include "diagnostics/faultreport/snapshot/report_sections.h"

#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/snapshot/environment_sections.h"
#include "diagnostics/faultreport/snapshot/execution_environment.h"
#include "diagnostics/faultreport/snapshot/output_info.h"
#include "diagnostics/faultreport/snapshot/summary_section.h"
#include "diagnostics/faultreport/stack/stack_summary.h"
#include "diagnostics/faultreport/stack/thread_information.h"

namespace faultreport {
namespace {

using SectionWriter = int32_t (*)(const FailureEvent& event);

// The failing thread's stack as the detail section found it, for the stack
// summary and the stack dump that follow.
StackStart failing_stack;

int32_t summary_and_detail(const FailureEvent& event) {
  StackStart start;
  int32_t result = write_summary_and_detail(event, start);
  start.has_position = event.kind == kFailureException && event.where.address != 0;
  start.position = event.where;
  failing_stack = start;
  return result;
}

int32_t stack_summary(const FailureEvent&) {
  write_stack_summary(failing_stack);
  return 0;
}

int32_t stack_dump(const FailureEvent&) {
  write_stack_dump(failing_stack);
  return 0;
}

int32_t thread_information(const FailureEvent& event) {
  write_thread_information(event.kind == kFailureNoResponse ? 0 : event.thread_id);
  return 0;
}

template <int32_t (*Write)()>
int32_t without_event(const FailureEvent&) {
  return Write();
}

struct Section {
  SectionWriter write;  // null: the section has no writer in this build
  bool with_no_response;
  uint32_t run_flag;  // marked in the state when it ran
};

// Positions 1-10 of "OutputInfo": summary and detail, system information,
// command line and environment, execution environment, stack and heap,
// task list, module list, stack summary, stack dump, thread information.
constexpr Section kSections[kSectionSwitches] = {
    {&summary_and_detail, true, 0},
    {&without_event<write_system_information>, true, 0},
    {&without_event<write_command_line_and_environment>, true, 0},
    {&without_event<write_execution_environment>, true, 0},
    {&without_event<write_stack_heap_information>, true, 0},
    {&without_event<write_task_list_section>, true, 0},
    {&without_event<write_module_list>, true, 0},
    {&stack_summary, false, 1},
    {&stack_dump, false, 2},
    {&thread_information, true, 0},
};

}  // namespace

int32_t write_report_sections(const FailureEvent& event, bool first_report) {
  if (!first_report) return 0;
  SectionSwitches switches = read_output_info();
  failing_stack = StackStart{};
  ReportState& state = report_state();
  for (size_t i = 0; i < kSectionSwitches; ++i) {
    const Section& section = kSections[i];
    if (!switches[i]) continue;
    // The stack summary and dump switches also serve every thread of the
    // thread information, in no-response mode too.
    state.sections_run |= section.run_flag;
    if (event.kind == kFailureNoResponse && !section.with_no_response) continue;
    if (section.write == nullptr) continue;
    if (int32_t result = section.write(event); result != 0) return result;
  }
  return 0;
}

}  // namespace faultreport
