// DBQ_STRT and DBQ_ATTC: a new session block, the start-up sequence inside
// the entry frame, and the first subcommand list.
#include <cstdlib>
#include <cstring>

#include "debugger/engine/services/cleanup_list.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_block.h"
#include "debugger/engine/entries/session/session_start.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kSwitch8000 = 0x8000;
constexpr uint8_t kInitialStopSwitches = 0x01 | 0x10;

dbq_session* const kFailedSession = reinterpret_cast<dbq_session*>(-1);

// What differs between a start and an attach.
struct start_args {
  int32_t code;
  uint32_t process_id;
  const char* program;
  uint16_t detach;
  const char* parameters;
  const char* const* directories;
  ctlinf* control;
  uint16_t max_breakpoints;
  uint16_t max_count_points;
  alloc_procedure alloc;
  uint16_t switches;
  message_procedure message;
  prompt_procedure prompt;
  const conversion_procedures* conversions;
  dbq_session** handle;
  CCD** ccd;
  LID** lid;
  uint32_t* process_id_out;
  TLT** tlt;
};

void trace_inputs(entry_trace& trace, const start_args& args) {
  trace.open();
  if (args.code == kCallAttach) trace.value(kTraceValue32, &args.process_id, "プロセスID");
  trace.value(kTraceString, args.program, "被デバッグプログラム名");
  if (args.code == kCallAttach) trace.value(kTraceWord, &args.detach, "デタッチ指示");
  if (args.code == kCallStart) trace.value(kTraceString, args.parameters, "実行時パラメタ");
  trace.value(kTraceDirectories, args.directories, "デバッグ情報格納ディレクトリ名リスト");
  trace.value(kTraceWord, &args.max_breakpoints, "最大実行中断点数");
  trace.value(kTraceWord, &args.max_count_points, "最大通過カウント点数");
  trace.value(kTraceSwitches, &args.switches, "スイッチ類");
  trace.started(reinterpret_cast<uintptr_t>(args.program));
}

void trace_outputs(entry_trace& trace, const start_args& args, const int16_t* result) {
  trace.finished();
  if (*result == 0) {
    trace.value(kTraceCcd, *args.ccd, "サブコマンド一覧(CCD構造体)");
    trace.value(kTraceLid, args.lid != nullptr ? *args.lid : nullptr, "ロードモジュールID一覧(LID構造体)");
    if (args.process_id_out != nullptr) trace.value(kTraceValue32, args.process_id_out, "プロセスID");
    trace.value(kTraceTlt, args.tlt != nullptr ? *args.tlt : nullptr, "スレッド情報(TLT構造体)");
  }
  trace.result(result);
}

void fill_session(dbq_session* session, const start_args& args) {
  session->start.max_breakpoints = args.max_breakpoints;
  session->start.max_count_points = args.max_count_points;
  session->start.switches = args.switches;
  session->modes.code_set = 0;
  session->start.switch_0400 = (args.switches & kCodeSwitch) != 0 ? 1 : 0;
  session->caller.alloc = args.alloc;
  session->caller.message = args.message;
  session->caller.prompt = args.prompt;
  if (args.conversions != nullptr) session->caller.conversions = *args.conversions;
  session->switches.stop = kInitialStopSwitches | ((args.switches & kSwitch8000) != 0 ? 0x08 : 0);
}

int16_t start_session(const start_args& args) {
  if (args.program == nullptr || (args.code == kCallAttach && args.process_id == 0) || args.handle == nullptr)
    return 2;
  *args.handle = nullptr;
  if (args.ccd != nullptr) *args.ccd = nullptr;
  if (args.lid != nullptr) *args.lid = nullptr;
  auto* session = static_cast<dbq_session*>(std::calloc(1, sizeof(dbq_session)));
  if (session == nullptr) {
    *args.handle = kFailedSession;
    return -3;
  }
  std::memcpy(session->ident, kSessionIdent, sizeof kSessionIdent);
  ses_add_live(session);
  *args.handle = session;
  current_session() = session;
  ses_load_trace_library();
  entry_trace trace(args.code);
  trace_inputs(trace, args);

  bool returned = false;
  int16_t result = run_in_entry_frame(session, nullptr, [&]() -> int16_t {
    fill_session(session, args);
    const int16_t answer = ses_start(args.process_id, args.program, args.detach, args.parameters,
                                     args.directories, args.control, args.lid, args.process_id_out, args.tlt);
    returned = true;
    if (answer != 0) return answer;
    if (args.code == kCallAttach) session->start.attached = 1;
    evt_stop_reason(kEvtStart, 0, 0, 0, thr_current_session(), 0);
    CCD* copy = ses_copy_subcommands(kCallerPool);
    if (args.ccd != nullptr) *args.ccd = copy;
    return 0;
  });
  if (returned && result != 0) {
    // The start was refused or ran out of memory before the debuggee ran:
    // the session goes. After an exit the block stays for the front end.
    trace_outputs(trace, args, &result);
    ses_free_session(session);
    *args.handle = kFailedSession;
    return result;
  }
  trace_outputs(trace, args, &result);
  return result;
}

}  // namespace

void ses_free_session(dbq_session* session) {
  current_session() = session;
  run_in_entry_frame(session, nullptr, [] {
    eng_quit_target();
    ses_free_block_list();
    return int16_t{0};
  });
  svc_free_all_pools();
  ses_unload_trace_library();
  ses_remove_live(session);
  std::free(session);
  current_session() = nullptr;
}

DEBUGENGINE_EXPORT int16_t DBQ_STRT(void*, const char* program, const char* parameters,
                                    const char* const* directories, ctlinf* control, uint16_t max_breakpoints,
                                    uint16_t max_count_points, alloc_procedure alloc, uint16_t switches,
                                    message_procedure message, prompt_procedure prompt,
                                    const conversion_procedures* conversions, dbq_session** handle, CCD** ccd,
                                    LID** lid, uint32_t* process_id, TLT** tlt) {
  std::lock_guard hold(engine_entry_lock());
  return start_session({kCallStart, 0, program, 0, parameters, directories, control, max_breakpoints,
                        max_count_points, alloc, switches, message, prompt, conversions, handle, ccd, lid,
                        process_id, tlt});
}

DEBUGENGINE_EXPORT int16_t DBQ_ATTC(void*, uint32_t process_id, const char* program, uint16_t detach, uint32_t,
                                    const char* const* directories, ctlinf* control, uint16_t max_breakpoints,
                                    uint16_t max_count_points, alloc_procedure alloc, uint16_t switches,
                                    message_procedure message, prompt_procedure prompt,
                                    const conversion_procedures* conversions, dbq_session** handle, CCD** ccd,
                                    LID** lid, TLT** tlt) {
  std::lock_guard hold(engine_entry_lock());
  return start_session({kCallAttach, process_id, program, detach, nullptr, directories, control, max_breakpoints,
                        max_count_points, alloc, switches, message, prompt, conversions, handle, ccd, lid, nullptr,
                        tlt});
}

}  // namespace debugengine
