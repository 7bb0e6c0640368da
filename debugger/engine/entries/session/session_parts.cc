// The current session's sub-records.
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/session_block.h"

namespace debugengine {

start_settings& ses_start() { return current_session()->start; }
caller_procedures& ses_caller() { return current_session()->caller; }
trace_procedures& ses_trace() { return current_session()->trace; }
debuggee_state& ses_debuggee() { return current_session()->debuggee; }
run_state& ses_run() { return current_session()->run; }
current_stop& ses_stop() { return current_session()->stop; }
switch_settings& ses_switches() { return current_session()->switches; }
mode_settings& ses_modes() { return current_session()->modes; }
operand_state& ses_operand() { return current_session()->operand; }
flow_state& ses_flow() { return current_session()->flow; }
back_trace_state& ses_back_trace() { return current_session()->back_trace; }
run_until_state& ses_run_until() { return current_session()->run_until; }
point_counts& ses_points() { return current_session()->points; }
deferred_state& ses_deferred() { return current_session()->deferred; }
pending_state& ses_pending() { return current_session()->pending; }
data_check_list& ses_checks() { return current_session()->checks; }
data_trace_list& ses_traces() { return current_session()->traces; }
link_state& ses_link() { return current_session()->link; }
service_state& ses_services() { return current_session()->services; }
module_list& ses_modules() { return current_session()->modules; }
code_table_buffers& ses_code_tables() { return current_session()->code_tables; }

void ses_enter(dbq_session* session) { current_session() = session; }

bool ses_is_current() { return current_session() != nullptr; }

int16_t ses_exit_status() {
  service_state& services = ses_services();
  services.messages = nullptr;
  svc_free_work_pools();
  return services.status;
}

void ses_data_may_change() {
  if (dbq_session* session = current_session(); session != nullptr) ++session->checks.moment;
}

}  // namespace debugengine
