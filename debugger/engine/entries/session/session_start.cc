#include "debugger/engine/entries/session/session_start.h"

#include <cstring>

#include "debugger/engine/points/breakpoints/point_stops.h"
#include "debugger/engine/evaluation/conversions/code_tables.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/points/run_control/flow_trace.h"
#include "debugger/engine/points/run_control/run_until.h"
#include "debugger/engine/services/cleanup_list.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_block.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_to_stop.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {


// A pool-3 copy of a zero-terminated text; null when there is no memory.
char* copy_string(const char* text) {
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(svc_alloc(static_cast<uint32_t>(size), kSessionPool, 0, 0));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void free_if(void* block) {
  if (block != nullptr) svc_free(block);
}

void free_start_request() {
  dbq_session* session = current_session();
  start_request* request = session->start.request;
  if (request == nullptr) return;
  free_if(request->program_name);
  free_if(request->parameters);
  svc_free(request);
  session->start.request = nullptr;
}

void free_directory_array(char** directories) {
  for (char** at = directories; *at != nullptr; ++at) svc_free(*at);
  svc_free(directories);
}

void free_directories() {
  dbq_session* session = current_session();
  if (session->start.dbi_dirs != nullptr) free_directory_array(session->start.dbi_dirs);
  session->start.dbi_dirs = nullptr;
}

// The request of the start: null when there is no memory for it.
start_request* make_request(uint32_t process_id, const char* program, uint16_t detach, const char* parameters,
                            ctlinf* control) {
  auto* request = static_cast<start_request*>(svc_alloc(sizeof(start_request), kSessionPool, 1, 0));
  if (request == nullptr) return nullptr;
  request->process_id = process_id;
  request->program_name = copy_string(program);
  if (parameters != nullptr) request->parameters = copy_string(parameters);
  if (request->program_name == nullptr || (parameters != nullptr && request->parameters == nullptr)) {
    free_if(request->program_name);
    free_if(request->parameters);
    svc_free(request);
    return nullptr;
  }
  request->detach = detach;
  request->control = control;
  return request;
}

// The copy of the directory list; false when there is no memory for it.
bool copy_directories(const char* const* directories, char*** out) {
  size_t count = 0;
  while (directories[count] != nullptr) ++count;
  auto* copy = static_cast<char**>(
      svc_alloc(static_cast<uint32_t>((count + 1) * sizeof(char*)), kSessionPool, 1, 0));
  if (copy == nullptr) return false;
  for (size_t i = 0; i < count; ++i) {
    copy[i] = copy_string(directories[i]);
    if (copy[i] == nullptr) {
      free_directory_array(copy);
      return false;
    }
  }
  *out = copy;
  return true;
}

// Drains the stops pending after an event without continuing the target:
// nothing of them may carry point, trace or check data.
void drain(EVT* record) {
  std::memset(record, 0, sizeof *record);
  while (evt_run_to_stop(record, 0) != 0) {
  }
}

void check_drained(const EVT& record) {
  const void* fields[] = {record.breakpoints,     record.count_points,  record.run_target,
                          record.dtrace_entries,  record.datachk_entries, record.dropped_units,
                          record.dtrace_fired,    record.datachk_fired};
  if (record.invalid_ids != nullptr) svc_abort(10000);
  for (uint16_t i = 0; i < 8; ++i)
    if (fields[i] != nullptr) svc_abort(static_cast<uint16_t>(10001 + i));
}

}  // namespace

int ses_start_debuggee(EVT* first, EVT* second, uint32_t* process_id, bool first_start) {
  dbq_session* session = current_session();
  target_event event{};
  if (const int answer = eng_start_target(session->start.request, &event); answer != 0) return answer;
  if (first_start) ses_register_hooks();
  session->run.threads = thr_table_create(kSessionPool);
  evt_handle_target_event(session->run.threads, &event);
  drain(first);
  event.kind = kTargetModulesLoaded;
  evt_handle_target_event(session->run.threads, &event);
  *process_id = event.process_id;
  evt_free_event(&event);
  drain(second);
  return 0;
}

bool ses_is_session(const dbq_session* handle) {
  return ses_is_live(handle) && std::strcmp(handle->ident, kSessionIdent) == 0;
}

void ses_register_hooks() {
  // The switch points follow the units the life cycle reads and drops.
  dbi_set_hook(1, ses_unit_listener);
  // Breakpoints and count points follow the units, the rerun and the end.
  dbi_set_hook(11, brk_module_event);
  dbi_set_hook(12, cnt_module_event);
  // The flow trace's and the run target's points follow them too.
  dbi_set_hook(13, ftr_module_hook);
  dbi_set_hook(16, runt_module_hook);
  // The data traces and checks follow the units, the rerun and the end.
  dbi_set_hook(14, dtr_module_hook);
  dbi_set_hook(15, dchk_module_hook);
  cnv_init_work();
}

int16_t ses_start(uint32_t process_id, const char* program, uint16_t detach, const char* parameters,
                  const char* const* directories, ctlinf* control, LID** lid, uint32_t* process_id_out, TLT** tlt) {
  dbq_session* session = current_session();
  start_request* request = make_request(process_id, program, detach, parameters, control);
  if (request == nullptr) return -3;
  if (directories != nullptr && !copy_directories(directories, &session->start.dbi_dirs)) {
    session->start.request = request;
    free_start_request();
    return -3;
  }
  session->start.request = request;
  ses_add_cleanup(free_start_request);
  ses_add_cleanup(free_directories);

  EVT first{};
  EVT second{};
  uint32_t debuggee = 0;
  if (const int answer = ses_start_debuggee(&first, &second, &debuggee, true); answer != 0)
    return static_cast<int16_t>(answer);
  check_drained(first);
  check_drained(second);
  if (lid != nullptr) *lid = ses_build_lid(kCallerPool);
  if (process_id_out != nullptr) *process_id_out = debuggee;
  if (tlt != nullptr) *tlt = thr_build_tlt(kCallerPool);
  return 0;
}

}  // namespace debugengine
