// Setting and marking points at statements: one record per statement in
// the program's list, taken over when the statement already has one. Every
// record a command touches is marked, so that the command can report and
// then keep or delete exactly those.
#include "debugger/engine/points/breakpoints/point_setting.h"
#include "debugger/engine/points/breakpoints/point_records.h"
#include "debugger/engine/points/point_table/point_table.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

// A program entry statement carries no count point.
constexpr uint16_t kProgramEntryKind = 1006;

}  // namespace

uint32_t pnt_selected_thread() {
  const thr_table* threads = ses_run().threads;
  return threads == nullptr ? 0 : threads->selected_thread;
}

hit_counter* pnt_counter(point_record* record, uint32_t thread) {
  for (hit_counter* counter = record->counters; counter != nullptr; counter = counter->next)
    if (counter->thread == thread) return counter;
  return nullptr;
}

void pnt_free_counters(point_record* record) {
  while (hit_counter* counter = record->counters) {
    record->counters = counter->next;
    svc_free(counter);
  }
}

void pnt_drop_counter(point_record* record, uint32_t thread) {
  for (hit_counter** link = &record->counters; *link != nullptr; link = &(*link)->next) {
    if ((*link)->thread != thread) continue;
    hit_counter* counter = *link;
    *link = counter->next;
    svc_free(counter);
    return;
  }
}

point_record** pnt_insertion_point(const point_family& family, prg_node* program, uint32_t statement) {
  point_record** link = &pnt_list(family, program);
  while (*link != nullptr && (*link)->statement < statement) link = &(*link)->next;
  return link;
}

int pnt_set_at(const point_family& family, point_record**& at, uint8_t location_kind, prg_node* program,
               const stmt_pos& position, uint16_t id, const name_record* name) {
  if (!family.takes_ids && position.kind == kProgramEntryKind) return 0;
  name_record* copy = nullptr;
  // A name that cannot be copied is a memory shortage like any other.
  if (name != nullptr && svc_copy_name(name, kKeptPool, &copy) != 0) return 100;
  auto give_up = [&](int status) {
    if (copy != nullptr) nam_free(copy);
    return status;
  };

  point_record* record = *at;
  if (record != nullptr && record->statement == position.stmt_no) {
    if (family.takes_ids) {
      if (subid_use(id) == 0) return give_up(100);
      subid_unuse(record->id);
    }
    if (record->name != nullptr) nam_free(record->name);
  } else {
    if (pnt_report_limit(family.limit_kind) != 1) return give_up(1);
    record = static_cast<point_record*>(svc_alloc(sizeof(point_record), kKeptPool, 1, 0));
    if (record == nullptr) return give_up(100);
    if (family.takes_ids && subid_use(id) == 0) {
      svc_free(record);
      return give_up(100);
    }
    if (pnt_set(family.point_kind, program, static_cast<uint16_t>(position.code_section), position.code_offset,
                record, 0) == 0) {
      if (family.takes_ids) subid_unuse(id);
      svc_free(record);
      return give_up(100);
    }
    record->section = static_cast<uint16_t>(position.code_section);
    record->address = position.code_offset;
    record->statement = position.stmt_no;
    record->next = *at;
    *at = record;
    pnt_add_count(family.limit_kind, kPointSet);
  }
  record->id = family.takes_ids ? id : 0;
  record->name = copy;
  record->location_kind = location_kind;
  record->state = kMarked;
  pnt_free_counters(record);
  at = &record->next;
  return 0;
}

void pnt_apply_choice(const point_family& family, point_record* record, uint16_t choice) {
  if (family.takes_ids) {
    if (choice == kChoiceEffect) record->state &= static_cast<uint8_t>(~kNoEffect);
    if (choice == kChoiceNoEffect) {
      pnt_free_counters(record);
      record->state |= kNoEffect;
    }
  } else if (choice != 0) {
    if (hit_counter* counter = pnt_counter(record, pnt_selected_thread()))
      counter->count = 0;
  }
  record->state |= kMarked;
}

void pnt_mark_at(const point_family& family, point_record**& at, const stmt_pos& position, uint16_t choice) {
  point_record* record = *at;
  if (record == nullptr || record->statement != position.stmt_no) return;
  pnt_apply_choice(family, record, choice);
  at = &record->next;
}

}  // namespace debugengine
