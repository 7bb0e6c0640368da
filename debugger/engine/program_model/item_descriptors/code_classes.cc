#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace debugengine {
namespace {

constexpr uint16_t kCodeSetWord = 18502;
constexpr uint16_t kNotOnScopeList = 18503;
constexpr uint16_t kCodeSetByte = 18506;

}  // namespace

bool cnv_ebcdic_coded() { return (ses_start().switches & kCodeSwitch) != 0 && ses_operand().ebcdic_switch == 1; }

uint16_t cnv_plain_code_class(prg_node*) {
  if (ses_modes().code_set != 0) svc_abort(kCodeSetWord);
  // Code class 0xF4 follows a program flag the program tree does not keep:
  // such a program's items take 0x81.
  return cnv_ebcdic_coded() ? 0xF3 : 0x81;
}

uint16_t cnv_text_code_class(const uint8_t* record) {
  switch (dd_code_set(record)) {
    case 0: case 6: return cnv_ebcdic_coded() ? 0x83 : 0x81;
    case 1: return 0x84;
    case 2: case 3: return 0x85;
    default: svc_abort(kCodeSetByte);
  }
}

const scope_entry* cnv_scope_entry(const prg_node* program) {
  const scope_list* list = ses_operand().scopes;
  if (list == nullptr) return nullptr;
  for (uint32_t n = 0; n < list->level_count; ++n)
    if (list->entries[n].program == program) return &list->entries[n];
  return nullptr;
}

const scope_entry& cnv_required_scope_entry(const prg_node* program) {
  const scope_entry* entry = cnv_scope_entry(program);
  if (entry == nullptr) svc_abort(kNotOnScopeList);
  return *entry;
}

}  // namespace debugengine
