#include "debugger/engine/program_model/data/data_access.h"

#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {

int nam_read_item(uint64_t address, uint32_t length, prg_node*, void* buffer) {
  if (address == 0) svc_abort(15200);
  tgt_mem_request request{};
  request.address = address;
  request.size = length;
  request.buffer = buffer;
  switch (eng_read_target(&request)) {
    case 0: return 0;
    case 4: case 5: return 1;
    case 100: return 100;
    default: svc_abort(15201);
  }
}

int nam_read_word(uint64_t address, prg_node* program, uint64_t* value) {
  uint8_t bytes[8];
  const int read = nam_read_item(address, sizeof bytes, program, bytes);
  if (read != 0) return read;
  *value = 0;
  for (size_t i = sizeof bytes; i-- > 0;) *value = *value << 8 | bytes[i];
  return 0;
}

data_access_scope::data_access_scope(prg_node* program, const frm_frame* frame) {
  if (ses_operand().data_access != nullptr) return;
  context_ = {program, frame};
  ses_operand().data_access = &context_;
  set_ = true;
}

data_access_scope::data_access_scope() {
  operand_state& operands = ses_operand();
  const scope_list* list = operands.scopes;
  if (operands.data_access != nullptr || list == nullptr || list->level_count == 0) return;
  context_ = {list->entries[0].program, list->entries[0].frame};
  operands.data_access = &context_;
  set_ = true;
}

data_access_scope::~data_access_scope() {
  if (set_) ses_operand().data_access = nullptr;
}

}  // namespace debugengine
