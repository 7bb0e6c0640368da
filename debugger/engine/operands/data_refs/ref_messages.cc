/*
 * Makes the message records that a resolution hands back and turns the outcome into its answer, 1
 * for a message in place and 100 for none. A record whose inserts cannot all be made is freed
 * whole.
 */
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/debug_info/names/name_texts.h"
#include "debugger/engine/debug_info/names/qualified_names.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

msg_rec* cnv_make_message(uint16_t number, int form, prg_node* program, const expr_node* node) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->number = number;
  bool failed = false;
  // Insert order is fixed: form 2 puts the program name first and the item name second, form 1 the
  // item name alone.
  if (form == 2) failed = nam_make_program_name(program, &made->inserts[made->insert_count++]) != 0;
  if (!failed && (form == 1 || form == 2)) failed = nam_qualified_text(node, &made->inserts[made->insert_count++]) != 0;
  if (failed) {
    svc_free_msg_rec(made);
    return nullptr;
  }
  return made;
}

uint16_t cnv_hand_back(msg_rec** place, uint16_t number, int form, prg_node* program, const expr_node* node) {
  *place = cnv_make_message(number, form, program, node);
  return *place == nullptr ? 100 : 1;
}

}  // namespace debugengine
