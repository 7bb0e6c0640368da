#include "debugger/engine/runcontrol/run_until_planting.h"

#include "debugger/engine/frames/frames.h"
#include "debugger/engine/points/point_table.h"
#include "debugger/engine/runcontrol/category_points.h"
#include "debugger/engine/runcontrol/run_until.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kRunCategory = 16;

int plant_at(prg_node* program, int16_t section, uint32_t offset) {
  if (pnt_set(kRunCategory, program, static_cast<uint16_t>(section), offset, nullptr, kPointAgain) == 0) return 100;
  program->categories |= pnt_category_bit(kRunCategory);
  return 0;
}

int refuse_out(uint16_t number) {
  svc_add_message(number, "");
  runt_clear();
  return 1;
}

}  // namespace

int runt_plant_statement(prg_node* program, const loc_node* target) {
  const stmt_pos* last = target->start;
  if (last == nullptr) svc_abort(26610);
  while (last->route_next != nullptr) last = last->route_next;
  if (last->program != program) svc_abort(26611);
  return plant_at(program, last->code_section, last->code_offset);
}

int runt_plant_out(const loc_node*) {
  const uint32_t thread = thr_selected();
  frm_frame* innermost = frm_first(thread);
  if (innermost == nullptr || innermost->kind != kProgramFrame || innermost->program == nullptr ||
      current_session()->stop_program == nullptr)
    return refuse_out(4002);
  // The first frame outwards that records where control comes back.
  frm_frame* caller = innermost->next;
  while (caller != nullptr && (caller->kind != kProgramFrame || (caller->to.section == 0 && caller->to.offset == 0)))
    caller = caller->next;
  if (caller == nullptr) return refuse_out(4003);
  if (const int planted = plant_at(caller->program, caller->to.section, caller->to.offset); planted != 0)
    return planted;
  current_session()->runt_out_frame = caller;
  return 0;
}

int runt_plant_next_in(prg_node* program, bool start) {
  stmt_pos from{};
  from.program = program;
  return pnt_plant_successors(kRunCategory, &from, start, 0);
}

}  // namespace debugengine
