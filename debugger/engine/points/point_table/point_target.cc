#include "debugger/engine/points/point_table/point_target.h"

#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

bool usable(uint16_t kind) { return kind == 1 || kind == 2 || (kind >= 11 && kind <= 14); }

// Runs `call` with the entry's target location: its answer, or 0 when the
// section's name could not be copied (and the caller has no error for it).
template <typename Call>
int at_address(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors, Call call) {
  counted_text* name = nullptr;
  const uint16_t kind = rec_storage_entry(program, static_cast<int16_t>(entry->section), &name, nullptr);
  if (kind == kNoStorageEntry) svc_abort(errors.missing);
  if (kind == kStorageNoMemory) {
    if (errors.no_memory != 0) svc_abort(errors.no_memory);
    return 0;
  }
  if (!usable(kind) || name == nullptr) {
    if (name != nullptr) txt_free(name);
    svc_abort(errors.unusable);
  }
  tgt_location location{};
  prg_module_name(program, &location);  // the module's own text: not freed here
  location.section = name;
  location.offset = entry->offset;
  const int answer = call(&location);
  txt_free(name);
  return answer;
}

}  // namespace

int pnt_check_address(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors) {
  return at_address(program, entry, errors, [](const tgt_location*) { return 1; });
}

int pnt_plant(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors) {
  return at_address(program, entry, errors, [](const tgt_location* at) { return eng_set_break(at); });
}

int pnt_lift(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors) {
  return at_address(program, entry, errors, [](const tgt_location* at) { return eng_delete_break(at); });
}

void pnt_lift_emptied(prg_node* program, const pnt_entry* entry, const pnt_address_errors& errors) {
  if (prg_root(program)->unloaded || entry->planted != 1) return;
  if (program->points_lifted) {
    // The module is away: only the address is checked.
    pnt_check_address(program, entry, errors);
    return;
  }
  if (pnt_lift(program, entry, errors) == 0) leave_call(-3);
}

}  // namespace debugengine

namespace debugengine {

int pnt_plant_program(uint16_t plant, prg_node* program) {
  static constexpr pnt_address_errors kErrors{10733, 10734, 10735};
  if (program == nullptr) svc_abort(10730);
  if (plant > 1) svc_abort(10731);
  pnt_table* table = pnt_table_of(program);
  if (table == nullptr) return 1;
  const bool unloaded = prg_root(program)->unloaded;
  for (pnt_entry* head : table->buckets) {
    for (pnt_entry* entry = head; entry != nullptr; entry = entry->next) {
      if (entry->planted == plant) svc_abort(10732);
      if (plant == 1) {
        if (pnt_plant(program, entry, kErrors) == 0) return 0;
      } else if (!unloaded) {
        if (pnt_lift(program, entry, kErrors) == 0) leave_call(-3);
      }
      entry->planted = plant;
    }
  }
  return 1;
}

}  // namespace debugengine
