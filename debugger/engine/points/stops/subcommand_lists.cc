// The subcommand lists a stop offers: the full set of codes minus those a
// state excludes, and the choice of the state from the stop.
#include <array>
#include <cstring>
#include <initializer_list>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

// Chooses which subcommands are valid at a stop. A stop is mapped to a numbered state, by its type
// if it is on the current session's thread and otherwise by the thread's attributes, and the state
// indexes a table of rules that is expanded once into code lists. The session then points at the
// chosen list, and callers receive a copy of it from their own pool.
enum : uint16_t {
  BRK = 1, DEL, CNT, DCNT, CONT, RUNT, LINK, SKIP, RRUN, FTR, DFTR, DTR, DDTR, BKTR, LIST, SET, IF, SCOP, WHER,
  STAT, QUIT, DCHK, DDCK, CALS, THL = 26, CTH, ALTT
};

// One state's rule. An empty code list with keep false therefore offers the full set.
struct state_rule {
  bool keep;  // true: only the codes named; false: all but them
  std::initializer_list<uint16_t> codes;
};

constexpr int kStates = 19;
const state_rule kRules[kStates] = {
    {false, {LINK, SKIP, BKTR, WHER, CALS}},                  // 0
    {true, {RRUN, BKTR, SCOP, WHER, STAT, QUIT, THL, CTH, ALTT}},  // 1
    {false, {LINK, SKIP, SET}},                               // 2
    {false, {CONT, RUNT, LINK, SKIP, SET}},                   // 3
    {false, {}},                                              // 4
    {false, {LINK, SKIP, SET}},                               // 5
    {true, {CONT, RUNT, QUIT}},                               // 6
    {false, {LINK, SKIP}},                                    // 7
    {false, {CONT, RUNT, LINK, SKIP}},                        // 8
    {false, {LINK, SKIP, BKTR, SET, WHER, CALS}},             // 9
    {false, {LINK, SKIP, LIST, SET, IF, CALS}},               // 10
    {false, {LINK, SKIP, SET}},                               // 11
    {false, {RUNT, LINK, SKIP, LIST, SET, IF, CALS}},         // 12
    {false, {RUNT, LINK, SKIP, LIST, SET, IF, WHER, CALS}},   // 13
    {false, {}},                                              // 14-16: no state
    {false, {}},
    {false, {}},
    {true, {RRUN, BKTR, SCOP, WHER, STAT, QUIT, THL, CTH, ALTT}},  // 17
    {true, {RRUN, BKTR, SCOP, STAT, QUIT, THL, CTH, ALTT}},        // 18
};

std::array<CCD, kStates> build_lists() {
  std::array<CCD, kStates> lists{};
  for (int state = 0; state < kStates; ++state) {
    CCD& list = lists[state];
    for (uint16_t code = BRK; code <= ALTT; ++code) {
      // No subcommand has code 25, the gap between CALS (24) and THL (26).
      if (code == 25) continue;
      bool named = false;
      for (uint16_t excluded : kRules[state].codes) named = named || excluded == code;
      // A code is added when being named agrees with keep. State 6 keeps CONT, RUNT and QUIT,
      // giving the three codes 5, 6 and 21; state 7 excludes LINK and SKIP, leaving 25 of the 27
      // codes.
      if (named == kRules[state].keep) list.codes[list.count++] = code;
    }
  }
  return lists;
}

const CCD& list_of(int state) {
  // Built on first use and kept for the life of the process, so the pointer stored in the session
  // stays valid from stop to stop.
  static const std::array<CCD, kStates> lists = build_lists();
  return lists[state];
}

// Touches bit 0 only; the other run flags keep their values.
void set_runtime_bit(bool on) {
  uint8_t& flags = ses_run().flags;
  flags = on ? (flags | 1u) : (flags & ~1u);
}

// The state after a stop of the thread of the current stop.
int current_thread_state(uint8_t type, uint16_t detail, uint16_t statement_flag) {
  // Besides picking the state, some cases switch the runtime bit: off at the start, on for points,
  // module events and switch entry or exit. The remaining cases leave it as the previous stop set
  // it.
  switch (type) {
    case kEvtStart: set_runtime_bit(false); return 0;
    case kEvtPoint: set_runtime_bit(true); return statement_flag != 0 ? 4 : 5;
    case kEvtProcessEnded: return 1;
    case kEvtLastChance:
    case kEvtFirstChance:
    case kEvtNotice:
    case kEvtInterrupted:
    case kEvtNoticeException: return 2;
    case kEvtSwitchReport:
      // Detail 1 is the report of a recursive invocation and detail 3 that of a repeated scope
      // item, both set by the switch point handler.
      if (detail == 1) return 8;
      if (detail == 3) return 4;
      svc_abort(detail == 2 ? 11503 : 11504);
    case kEvtModulesLoaded:
    case kEvtModulesUnloaded:
    case kEvtSwitchEntry:
    case kEvtSwitchExit: set_runtime_bit(true); return 6;
    case kEvtThreadStarted: return 9;
    case kEvtThreadEnded: return 10;
    case kEvtNoticeText:
    case kEvtNoticeBlock: return 7;
    default: svc_abort(11505);
  }
}

}  // namespace

void evt_stop_reason(uint8_t type, uint8_t, uint16_t detail, uint16_t, uint32_t thread, uint16_t statement_flag) {
  int state;
  // Only this branch can change the runtime bit; stops on other threads leave it alone.
  if (thread == thr_current_session()) {
    state = current_thread_state(type, detail, statement_flag);
  } else {
    const uint16_t attributes = thr_attributes(thread);
    if (type == kEvtProcessEnded)
      state = (attributes & kThreadEnded) != 0 ? 17 : 18;
    else
      state = (attributes & kThreadLive) != 0 ? 11 : (attributes & kThreadEnded) != 0 ? 12 : 13;
  }
  ses_run().ccd = &list_of(state);
}

CCD* ses_copy_subcommands(uint16_t pool) {
  const CCD* list = ses_run().ccd;
  // Before a first stop has chosen a list, state 0 serves as the default.
  if (list == nullptr) list = &list_of(0);
  const size_t size = ccd_size(list->count);
  auto* copy = static_cast<CCD*>(svc_alloc(static_cast<uint32_t>(size), pool, 0, 0));
  // A failed allocation is passed on as null, so the caller must test the result.
  if (copy != nullptr) std::memcpy(copy, list, size);
  return copy;
}

}  // namespace debugengine
