// The session block behind every DBQ_ handle: the session's identity and
// one sub-record per concept, each declared in the folder that owns it.
// The rest of the engine reaches the current session's sub-records through
// their accessors (ses_flow(), ses_run() and the others), never the block
// whole. Everything is zeroed when the block is made (entries/session/start_entries.cc).
#pragma once

#include "debugger/engine/points/breakpoints/point_counts.h"
#include "debugger/engine/evaluation/conversions/code_table_buffers.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/points/deferred/deferred_state.h"
#include "debugger/engine/program_model/linkage/link_state.h"
#include "debugger/engine/debug_info/modules/module_list.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/run_control/flow_state.h"
#include "debugger/engine/points/run_control/run_until_state.h"
#include "debugger/engine/services/service_state.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/entries/session/trace_procedures.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/debuggee_state.h"

namespace debugengine {

struct dbq_session {
  char ident[32];  // kSessionIdent; every entry checks it first
  start_settings start;
  caller_procedures caller;
  trace_procedures trace;
  debuggee_state debuggee;
  run_state run;
  current_stop stop;
  switch_settings switches;
  mode_settings modes;
  operand_state operand;
  flow_state flow;
  back_trace_state back_trace;
  run_until_state run_until;
  point_counts points;
  deferred_state deferred;
  pending_state pending;
  data_check_list checks;
  data_trace_list traces;
  link_state link;
  service_state services;
  module_list modules;
  code_table_buffers code_tables;
};

// The session of the entry now running. Kept per thread: every entry runs
// on its caller's thread and sets it first, so sessions driven from two
// threads never meet.
inline thread_local dbq_session* current_session_pointer = nullptr;
inline dbq_session*& current_session() { return current_session_pointer; }

}  // namespace debugengine
