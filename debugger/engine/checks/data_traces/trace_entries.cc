// The data trace entries and their per-thread records: a trace set on the
// threads it watches with the item's image on each, the state list a new
// trace gives back, the IDs.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

// Sets a trace by adding one record per watched thread to a single entry, then reads that entry
// back to answer the caller. dtr_set_now picks the threads, set_on_thread fetches the item on one
// of them, and dtr_add_record turns the outcome into a state and stores it. dtr_make_dts runs
// afterwards and lists the states of the threads other than the selected one. All of it shares the
// session's entry list, where the trace just set is expected at the head.
constexpr uint16_t kEffect = 0x0001, kNoEffect = 0x0002, kExaminable = 0x0004;
constexpr uint16_t kInThreadEvent = 0x0008, kNotInTable = 0x0100;
constexpr uint16_t kNoSelectedRecord = 26720;
constexpr uint16_t kNoNamePair = 26721;

dtr_entry*& entries() { return ses_traces().entries; }

// Gives null for a null or empty entry. After a record has been added to the head entry, this is
// how set_on_thread finds it again.
dtr_record* last_record(dtr_entry* entry) {
  dtr_record* record = entry->records;
  while (record != nullptr && record->next != nullptr) record = record->next;
  return record;
}

// One thread's record of a trace being set: the item fetched when the
// thread can be examined; the selected thread's image also into the
// caller's outputs with `fill`.
int set_on_thread(const parsed_cmd* operand, uint16_t format, uint16_t id, uint32_t thread, bool fill,
                  const dtr_outputs& out) {
  // Only the selected thread can use the operand as it stands without a new analysis being asked
  // for.
  const bool selected = thread == thr_selected();
  parsed_cmd* used = nullptr;
  if (dchk_operand_for(operand, thread, !selected, &used) == 100) return 100;
  if (used == nullptr) {
    // The analysis for this thread queued its messages: nothing to fetch.
    const msg_rec unexaminable{35, 0, {}};
    return dtr_add_record(&unexaminable, operand, format, id, nullptr, thread, nullptr);
  }
  const uint16_t attributes = thr_attributes(thread);
  msg_rec* message = nullptr;
  item_image image;
  bool fetched = false;
  // Both bits are needed: attributes 0x0005 lead to a fetch, while 0x0001 alone gives 1 instead of
  // 5 and leaves the image unfetched.
  if ((attributes & (kEffect | kExaminable)) == (kEffect | kExaminable)) {
    const uint16_t status = cmd_fetch_item_image(used->in_qual->program, used->level, used->condition, format,
                                                 used->operand_text, thread, &image, &message);
    if (status == 100) {
      // The operand for this thread may be the caller's own parse or one made for it; only the
      // latter is released here.
      if (used != operand) opr_free_parse(used);
      return 100;
    }
    // A status other than 0 or 100 still adds a record, whose state then comes from the message if
    // there is one.
    fetched = status == 0;
  }
  if (used != operand) opr_free_parse(used);
  const int added = dtr_add_record(message, operand, format, id, fetched ? &image : nullptr, thread, nullptr);
  if (message != nullptr) svc_free_msg_rec(message);
  if (added != 0) return added;
  // The caller's copy is made from the kept record, so this has to follow the successful add.
  if (fetched && selected && fill)
    dtr_image_to_caller(last_record(entries())->image, out.dnm, out.onm, out.dat, out.data);
  return 0;
}

void null_images(const dtr_outputs& out) {
  *out.dnm = *out.onm = nullptr;
  *out.dat = nullptr;
  *out.data = nullptr;
}

}  // namespace

// The no-effect bit is tested first and wins: attributes 0x000A hold 0x0002 and 0x0008 and give
// kCheckNoEffect. With none of the three bits set the caller's own choice is returned.
uint16_t dtr_unexamined_state(uint32_t thread, uint16_t otherwise) {
  const uint16_t attributes = thr_attributes(thread);
  if ((attributes & kNoEffect) != 0) return kCheckNoEffect;
  if ((attributes & (kInThreadEvent | kNotInTable)) != 0) return kCheckNotExaminable;
  return otherwise;
}

// A message decides the state alone and no image is kept with it. Without one the thread's
// attributes come first, and the image is copied only if the state ends as kTraceTaken.
int dtr_add_record(const msg_rec* message, const parsed_cmd* operand, uint16_t format, uint16_t id,
                   const item_image* image, uint32_t thread, dtr_entry* entry) {
  dtr_image kept{};
  uint16_t state = 0;
  if (message != nullptr) {
    state = dchk_message_state(message->number);
  } else {
    // A record the item could not be fetched for waits in state 3 for its
    // first image.
    state = dtr_unexamined_state(thread, image != nullptr ? kTraceTaken : uint16_t{kCheckNotEvaluated});
    if (state == kTraceTaken && dtr_keep_image(*image, &kept) != 0) return 100;
  }
  auto* record = static_cast<dtr_record*>(svc_alloc(sizeof(dtr_record), kKeptPool, 1, 0));
  if (record == nullptr) {
    // No record owns the copied image yet, so it must be released here.
    dtr_free_image(&kept);
    return 100;
  }
  record->thread = thread;
  record->state = state;
  // The pointers move into the record, which owns the image from now on; dtr_free_record releases
  // it.
  record->image = kept;
  const watch_kind<dtr_entry> traces{&entries(), kTraceCategory, dtr_check_hook, dtr_report_hook, dtr_free_entry,
                                     dtr_free_record};
  // Only the lowest bit of the format is kept in a new entry: format 3 gives flags 1.
  return watch_place_record(traces, entry, record, operand, id,
                            [&](dtr_entry* made) { made->flags = format & 0x0001; });
}

// Returns 0, or 100 as soon as one thread fails. Without fill the program name and generation are
// left untouched, but the image outputs are still cleared.
int dtr_set_now(const parsed_cmd* operand, uint16_t format, uint16_t id, bool fill, const dtr_outputs& out) {
  null_images(out);
  if (fill) {
    auto* name = static_cast<program_name_record*>(svc_alloc(sizeof(program_name_record), kCallerPool, 1, 0));
    prg_name_pair_record pair{};
    if (prg_name_pair(operand->in_qual->program, &pair, kCallerPool) != 1) svc_abort(kNoNamePair);
    *name = {pair.first, pair.second, pair.kind_code};
    *out.program = name;
    *out.generation = operand->level != nullptr ? operand->level->level : 0;
  }
  const bool all = watch_for_all_threads(operand);
  const uint32_t selected = thr_selected();
  // Thread 0 in the output stands for a trace on all threads.
  const uint32_t named = all ? 0 : opr_operand_thread(operand->thread_keyword);
  *out.thread = named;
  const std::vector<uint32_t> threads = all ? watch_all_threads() : std::vector<uint32_t>{named};
  for (const uint32_t each : threads)
    if (set_on_thread(operand, format, id, each, fill, out) == 100) return 100;
  // A trace on one other thread has no image for the selected thread, so the state comes from the
  // shared helper and the search below is skipped.
  if (!all && named != selected) {
    null_images(out);
    *out.state = dchk_other_thread_state();
    return 0;
  }
  const dtr_entry* entry = entries();
  // The newest entry must be the one just set. If it has no record for the selected thread, the
  // state stays kCheckNotExaminable.
  if (entry == nullptr || entry->id != id) svc_abort(kNoSelectedRecord);
  *out.state = kCheckNotExaminable;
  for (const dtr_record* record = entry->records; record != nullptr; record = record->next)
    if (record->thread == selected) *out.state = record->state;
  return 0;
}

// For a set trace on all threads with records for 5, 7 and 9 and thread 7 selected, the list holds
// 5 and 9 and then a closing line with thread 0. The selected thread is left out because its state
// is returned separately.
int dtr_make_dts(const parsed_cmd* deferred, DTS** dts) {
  *dts = nullptr;
  std::vector<dcs_entry> made;
  if (deferred != nullptr) {
    // A waiting trace is not in the entry list, so its ID is taken from last_id, which was handed
    // out just before.
    made = watch_waiting_states(deferred, ses_traces().last_id);
  } else {
    const dtr_entry* entry = entries();
    if (entry == nullptr) svc_abort(kNoSelectedRecord);
    const uint32_t selected = thr_selected();
    for (const dtr_record* record = entry->records; record != nullptr; record = record->next)
      if (record->thread != selected) made.push_back({entry->id, record->state, record->thread});
    if (watch_for_all_threads(entry->operand)) made.push_back({entry->id, kTraceChanged, 0});
  }
  std::vector<dts_entry> lines;
  for (const dcs_entry& line : made) lines.push_back({line.id, line.state, 0, 0, line.thread});
  *dts = dtr_state_list(lines);
  return 0;
}

// An empty list is given as null, not as a record with count 0. The size runs from the start of
// entries, so the lines lie in the same block as the count.
DTS* dtr_state_list(const std::vector<dts_entry>& made) {
  if (made.empty()) return nullptr;
  auto* list = static_cast<DTS*>(
      svc_alloc(static_cast<uint32_t>(offsetof(DTS, entries) + sizeof(dts_entry) * made.size()), kCallerPool, 1, 0));
  list->count = static_cast<uint32_t>(made.size());
  std::copy(made.begin(), made.end(), list->entries);
  return list;
}

// The image goes first, since its pointers are read from the record.
void dtr_free_record(dtr_record* record) {
  dtr_free_image(&record->image);
  svc_free(record);
}

void dtr_free_entry(dtr_entry* entry) { watch_free_entry(entry, dtr_free_record); }

void dtr_forget_all() { watch_forget(&entries(), kTraceCategory); }

// Looks at the set entries and at the pending traces, as both draw their IDs from the same
// counter.
bool dtr_id_in_use(uint16_t id) { return watch_id_in_use(entries(), kPendingTraces, id); }

}  // namespace debugengine
