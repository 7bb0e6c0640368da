// Which points a thread finds where it stands.
#include "debugger/engine/points/point_table/point_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kResumeKinds[] = {1, 2, 3, 4, 18};

// The entry at (section, offset): forward from the cached entry when it
// lies in the same section and 4 KB page at or before the offset, else
// from its bucket's head. (A bucket is ordered by address, so a search
// forward from an entry after the offset never finds it: a point passed
// again after a later one of its program was hit would be missed.)
pnt_entry* find_entry(pnt_table* table, uint16_t section, uint32_t offset) {
  pnt_entry* at = table->cache;
  if (at == nullptr || at->section != section || (at->offset >> 12) != (offset >> 12) || at->offset > offset) {
    table->cache = nullptr;
    at = table->buckets[pnt_bucket(section, offset)];
  }
  for (; at != nullptr; at = at->next) {
    if (at->section > section || (at->section == section && at->offset > offset)) return nullptr;
    if (at->section == section && at->offset == offset) return at;
  }
  return nullptr;
}

}  // namespace

void pnt_fill_hit(prg_node* program, const pnt_entry* entry, uint16_t bits, bool resume_only, pnt_hit* hit) {
  hit->program = program;
  hit->offset = entry->offset;
  hit->section = entry->section;
  for (uint16_t kind = 1; kind <= 18; ++kind) {
    const uint16_t bit = pnt_kind_bit(kind);
    if (bit == 0 || (bits & bit) == 0) continue;
    if (resume_only && std::find(std::begin(kResumeKinds), std::end(kResumeKinds), kind) == std::end(kResumeKinds))
      continue;
    hit->kinds |= 1u << kind;
    if (pnt_data_index(kind) >= 0) hit->data[kind] = entry->data[pnt_data_index(kind)];
  }
}

int pnt_lookup(uint32_t thread, const tgt_location* location, pnt_hit* hit) {
  if (location == nullptr) svc_abort(10770);
  if (location->offset == 0 && location->address == 0) svc_abort(10772);
  if (hit == nullptr) svc_abort(10774);
  std::memset(hit, 0, sizeof *hit);

  prg_node* program = nullptr;
  if (prg_find_by_address(location, &program, nullptr) == 0) return 0;
  const int16_t section = rec_find_section_number(program, location->section);
  if (section == 0) return 0;
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr) return 0;
  pnt_entry* entry = find_entry(table, static_cast<uint16_t>(section), location->offset);
  if (entry == nullptr) return 0;
  table->cache = entry;

  const uint16_t bits = (thr_attributes(thread) & kThreadHold) != 0 ? entry->kinds : entry->all_thread_kinds;
  pnt_fill_hit(program, entry, bits, frm_resume_held(thread, program) != 0, hit);
  return 1;
}

}  // namespace debugengine
