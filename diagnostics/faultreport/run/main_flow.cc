#include "diagnostics/faultreport/run/main_flow.h"

#include <new>

#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/notice/fatal_error.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/notice/messenger_notice.h"
#include "diagnostics/faultreport/notice/report_messages.h"
#include "diagnostics/faultreport/options/option_scanner.h"
#include "diagnostics/faultreport/options/snap_options.h"
#include "diagnostics/faultreport/report/report_area.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/run/snapshot_run.h"
#include "diagnostics/faultreport/support/conversion_filter.h"
#include "diagnostics/faultreport/support/program_heap.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "diagnostics/faultreport/support/work_pools.h"
#include "platform/os/settings/message_language.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/threads/inherited_event.h"

namespace faultreport {
namespace {

using platform::os::BoxIcon;

void read_system(ReportState& state) {
  auto version = platform::os::os_version();
  if (!version) fatal_system_error(platform::os::last_error());
  state.platform = version->nt_family ? 1 : 2;
  state.major_version = version->major;
  state.minor_version = version->minor;
  state.language = platform::os::japanese_messages() ? kLanguageJapanese : kLanguageEnglish;
  state.title = title_text(state.language);
}

void report_faulty_words(const SnapOptions& options) {
  for (const std::string& word : options.faulty_words) {
    show_box(format_report_message(kMsgInvalidParameter, {utf16_of(word)}), BoxIcon::kInformation);
  }
}

bool confirmed_attach() {
  return show_box(format_report_message(kMsgConfirmAttach), BoxIcon::kWarning, platform::os::BoxButtons::kYesNo) ==
         platform::os::BoxAnswer::kYes;
}

void run_steps(std::u16string_view command_line, const RunSteps& steps, ReportState& state) {
  read_system(state);
  SnapOptions options;
  if (!parse_command_line(skip_program_name(command_line), state, options)) fatal_out_of_memory();
  report_faulty_words(options);
  if (options.process_id == 0) {
    steps.task_list();
    return;
  }
  if ((options.flags & kFlagAttach) != 0 && (options.flags & kFlagWatchAddress) == 0) {
    show_box(format_report_message(kMsgNoWatchAddress), BoxIcon::kError);
    if (options.event_handle != 0) platform::os::signal_inherited_event(options.event_handle);
    return;
  }
  apply_options(options, state);
  if (state.no_response_mode && !confirmed_attach()) return;
  notify_result(steps.snapshot());
}

// What the end of every run gives back, after a fatal error too.
void release_run(ReportState& state) {
  unload_conversion_filter();
  release_debug_info();
  release_messenger();
  ReportArea* area = state.area;
  state.area = nullptr;
  uint32_t ignored = 0;
  ReportArea::release(area, &ignored);
  pool_free_all();
}

}  // namespace

RunSteps program_steps() { return {&run_snapshot, &write_task_list, &end_debug_session_after_fatal_error}; }

int32_t run_fault_report(std::u16string_view command_line, const RunSteps& steps) {
  // The state comes from the program heap like every work area, so that a
  // heap that refuses at once still ends as "OUT-MEMORY".
  void* memory = heap_allocate(sizeof(ReportState));
  ReportState fallback;
  ReportState* state = memory != nullptr ? new (memory) ReportState() : &fallback;
  set_report_state(state);
  try {
    if (memory == nullptr) fatal_out_of_memory();
    run_steps(command_line, steps, *state);
  } catch (const FatalRunEnd&) {
    steps.end_session();
  }
  int32_t exit_code = state->exit_code;
  release_run(*state);
  set_report_state(nullptr);
  if (memory != nullptr) {
    state->~ReportState();
    heap_free(memory);
  }
  return exit_code;
}

}  // namespace faultreport
