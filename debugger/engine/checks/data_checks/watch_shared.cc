/*
 * Holds the parts of watching an operand that do not depend on the entry type, for the header's
 * templates and both kinds of watch. An operand whose program is not loaded waits in a pending
 * list under its ID; when its unit is read, watch_module_hook walks the unit's programs and hands
 * what waits to the kind's establish callback. From then on the check hook plants points and
 * evaluates, and later module events re-evaluate, mark or drop entries through the same callbacks.
 */
#include "debugger/engine/checks/data_checks/watch_shared.h"

#include <algorithm>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kLiveThreads = 4;
constexpr uint16_t kPlantFlags = 2;
constexpr uint32_t kProgramKinds = 0x2A2;
constexpr uint16_t kBadThreadKind = 26713;
constexpr uint16_t kBadHookCode = 26703;
constexpr uint16_t kNoFrameProgram = 26705;
constexpr uint16_t kNotUnitRoot = 26706;
constexpr uint16_t kBadAnalysis = 26707;
constexpr uint16_t kWrongEntry = 26708;

int collect(uint32_t thread, void* data) {
  static_cast<std::vector<uint32_t>*>(data)->push_back(thread);
  return 1;
}

const prg_node* root_of(const prg_node* program) {
  while (program != nullptr && program->level != 0) program = program->parent;
  return program;
}

struct establishing {
  const watch_unit_ops* ops;
};

// Every waiting operand of the pending list for one program of a newly
// read unit, set up in turn.
int establish_program(const prg_visit& visit, void* data) {
  const watch_unit_ops& ops = *static_cast<establishing*>(data)->ops;
  // chk_evaluate gets item and node back on each round to find its place in the list, so they must
  // live outside the loop.
  chk_item* item = nullptr;
  chk_node* node = nullptr;
  parsed_cmd* operand = nullptr;
  uint16_t id = 0, value = 0;
  for (;;) {
    const int handed = chk_evaluate(ops.category, &visit, &operand, &id, &value, &item, &node);
    // 100 travels up through the program walk to watch_module_hook, which leaves with -3; any
    // other answer but 1 just ends this program's turn.
    if (handed == 100) return 100;
    if (handed != 1) return 1;
    ops.establish(operand, id, value);
  }
}

}  // namespace

std::vector<uint32_t> watch_all_threads() {
  std::vector<uint32_t> threads;
  thr_visit(kLiveThreads, collect, &threads);
  std::sort(threads.begin(), threads.end());
  return threads;
}

bool watch_for_all_threads(const parsed_cmd* operand) {
  return operand->thread_keyword != nullptr && operand->thread_keyword->kind == kThreadsAll;
}

// The loop makes 65536 steps, one for each 16-bit value, so it ends even with every ID taken. From
// 65535 the counter wraps to 0, which is passed over, and 1 is tried next.
uint16_t watch_next_id(uint16_t* counter, bool (*in_use)(uint16_t)) {
  for (uint32_t tries = 0; tries <= UINT16_MAX; ++tries) {
    ++*counter;
    if (*counter != 0 && !in_use(*counter)) break;
  }
  return *counter;
}

bool watch_waiting_id(uint16_t list, uint16_t id) {
  for (const chk_item* item = ses_pending().lists[list == kPendingTraces ? 0 : 1]; item != nullptr; item = item->next)
    for (const chk_node* node = item->operands; node != nullptr; node = node->next)
      if (node->subid == id) return true;
  return false;
}

// The operand is entered first, so on -3 neither output is written. One without a thread keyword
// counts as naming the selected thread.
int16_t watch_keep_waiting(const parsed_cmd* deferred, uint16_t id, uint16_t value, uint32_t* thread,
                           uint16_t* state) {
  if (chk_add(deferred, id, value) != 1) return -3;
  const thread_list* threads = deferred->thread_keyword;
  const uint8_t kind = threads != nullptr ? threads->kind : static_cast<uint8_t>(kThreadsSelected);
  if (kind == kThreadsAll) {
    *thread = 0;
    *state = kCheckNotEvaluated;
    return 0;
  }
  if (kind > kThreadsAll) svc_abort(kBadThreadKind);
  *thread = opr_operand_thread(threads);
  *state = *thread == thr_selected() ? static_cast<uint16_t>(kCheckNotEvaluated) : dchk_other_thread_state();
  return 0;
}

// With threads 1, 2 and 3, 2 selected and THREAD(*), the entries are for 1, 3 and then 0. An
// operand for the selected thread alone gives an empty list.
std::vector<dcs_entry> watch_waiting_states(const parsed_cmd* deferred, uint16_t id) {
  constexpr uint16_t kEffect = 0x0001, kNotInTable = 0x0100;
  const uint32_t selected = thr_selected();
  const bool all = watch_for_all_threads(deferred);
  const std::vector<uint32_t> threads =
      all ? watch_all_threads() : std::vector<uint32_t>{opr_operand_thread(deferred->thread_keyword)};
  std::vector<dcs_entry> made;
  for (const uint32_t thread : threads)
    if (thread != selected)
      made.push_back({id,
                      static_cast<uint16_t>((thr_attributes(thread) & (kEffect | kNotInTable)) != 0 ? kCheckNotEvaluated
                                                                                                    : kCheckNoEffect),
                      thread});
  if (all) made.push_back({id, kCheckNotEvaluated, 0});
  return made;
}

// The program is followed up to its level 0 ancestor, so an operand qualified by a nested program
// counts for the unit too; one without a qualifier belongs to none.
bool watch_of_unit(const parsed_cmd* operand, const prg_node* root) {
  const prog_qual* in = operand->in_qual;
  return in != nullptr && root_of(in->program) == root;
}

void watch_planted(uint16_t category, prg_node* program) {
  if (!pnt_category_planted(program, category) && pnt_plant_program(category, program, kPlantFlags) == 0)
    leave_call(-3);
}

int watch_check_hook(uint16_t category, uint16_t code, frm_frame* frame, int (*evaluate)()) {
  if (code == 0 || code > 8) svc_abort(kBadHookCode);
  // These codes return before the frame is looked at, so it may be null for them. Code 4 plants
  // without evaluating; 1, 2 and 6 do both.
  if (code == 3 || code == 5 || code == 7 || code == 8) return 0;
  if (frame == nullptr || frame->program == nullptr) svc_abort(kNoFrameProgram);
  watch_planted(category, frame->program);
  if (code == 4) return 0;
  return evaluate();
}

void watch_wrong_entry() { svc_abort(kWrongEntry); }

// Accepts 0 with a resolved operand, or 1 without a message; other outcomes abort or leave. A
// caller told true can therefore use *resolved without a null test.
bool watch_analyse_waiting(parsed_cmd* operand, parsed_cmd** resolved, parsed_cmd** deferred) {
  msg_rec* message = nullptr;
  const int status = opr_analyze(operand, resolved, deferred, &message);
  if (status == 100) leave_call(-3);
  if ((status == 0 && *resolved == nullptr) || (status == 1 && message != nullptr) || (status != 0 && status != 1))
    svc_abort(kBadAnalysis);
  return status == 0;
}

// Runs after the set callback in watch_establish and frees both parses, so an entry must keep its
// own copy of the operand, as watch_place_record makes.
void watch_end_establish(uint16_t category, uint16_t id, parsed_cmd* resolved, parsed_cmd* deferred) {
  if (ERR* err = svc_make_err(); err != nullptr) ler_add(category, id, err);
  if (resolved != nullptr) opr_free_parse(resolved);
  if (deferred != nullptr) opr_free_parse(deferred);
}

void watch_clear_hooks(uint16_t category) {
  ses_set_check_hook(category, nullptr, 2);
  ses_set_report_hook(category, nullptr);
}

void watch_set_hooks(uint16_t category, check_hook check, report_hook report) {
  ses_set_check_hook(category, check, 2);
  ses_set_report_hook(category, report);
}

// Answers false where watch_planted would leave the call, because watch_place_record must first
// take its new entry back out. No program at the stop counts as success.
bool watch_plant_stop_program(uint16_t category) {
  auto* program = static_cast<prg_node*>(ses_stop().program);
  return program == nullptr || pnt_category_planted(program, category) ||
         pnt_plant_program(category, program, kPlantFlags) != 0;
}

void watch_module_hook(const watch_unit_ops& ops, uint16_t code, prg_node* root) {
  run_state& run = ses_run();
  ses_data_may_change();  // units read, dropped or unloaded move the items
  // Pass ends may come without a root. For the other codes a null root is ignored, and a node
  // below level 0 aborts.
  const bool pass_end = code == 9 || code == 11 || code == 13 || code == 15 || code == 17;
  if (!pass_end) {
    if (root == nullptr) return;
    if (root->level != 0) svc_abort(kNotUnitRoot);
  }
  switch (code) {
    case kUnitNew: {
      establishing data{&ops};
      if (prg_walk_kinds(root, kProgramKinds, establish_program, &data) == 100) leave_call(-3);
      return;
    }
    case kUnitKept: ops.reevaluate(root); return;
    case kUnitDropped: ops.drop_changed_unit(root); return;
    case kLoadPassEnd: case kUnloadPassEnd:
      if (root != nullptr) return;
      ops.pass_end(run.evt, code == kLoadPassEnd);
      return;
    case kUnitUnloaded: ops.mark_unloaded(root); return;
    case kUnitTargetEnded:
      // With the kind's cancel bit set, the unit's entries go now and the whole list at
      // kTargetEndPassEnd; otherwise they stay, marked as unloaded.
      if ((run.rerun_keep & ops.cancel_flag) != 0)
        ops.drop_unit(root);
      else ops.mark_unloaded(root);
      ops.mark_all_unavailable();
      return;
    case kTargetEndPassEnd:
      if (root == nullptr && (run.rerun_keep & ops.cancel_flag) != 0) ops.clear_all();
      return;
    case 15: case kSessionDetached:
      if (root == nullptr) ops.clear_all();
      return;
    default: ops.drop_unit(root); return;
  }
}

}  // namespace debugengine
