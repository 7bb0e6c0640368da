// The session's scope record: one prog_qual in pool 1, reused while the
// session has a scope.
#include "debugger/engine/points/run_control/scope.h"

#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {


void free_names(prog_qual* scope) {
  if (scope->name != nullptr) nam_free(scope->name);
  if (scope->second_name != nullptr) nam_free(scope->second_name);
  scope->name = scope->second_name = nullptr;
}

// The record, made when there is none; null on memory shortage.
prog_qual* reused_scope() {
  operand_state& operands = ses_operand();
  if (operands.implicit_scope != nullptr) {
    free_names(operands.implicit_scope);
    return operands.implicit_scope;
  }
  auto* made = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kKeptPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->kind_code = kProgQualRecord;
  made->name_index = 1;
  operands.implicit_scope = made;
  return made;
}

name_record* copy_name(const name_record* name) {
  return svc_make_name(name->length, name->flag, name_bytes(name), kKeptPool);
}

// The qualifier kind a program node stands for.
uint8_t kind_of(const prg_node* program) {
  switch (program->prg_kind) {
    case kNestedProgram: return 4;
    case kFactory: return 64;
    case kObject: return 32;
    case kMethod: return 128;
    default: return 1;
  }
}

}  // namespace

int ses_set_scope(prg_node* program) {
  operand_state& operands = ses_operand();
  if (program == nullptr) {
    if (operands.implicit_scope != nullptr) {
      free_names(operands.implicit_scope);
      svc_free(operands.implicit_scope);
      operands.implicit_scope = nullptr;
    }
    return 1;
  }
  prog_qual* scope = reused_scope();
  if (scope == nullptr) return 0;
  scope->program = program;
  // The kind follows the program, as the colon form does: a scope that an
  // earlier SCOP made a class's keeps no kind of it.
  scope->kind = kind_of(program);
  const bool colon = program->prg_kind == kFactory || program->prg_kind == kObject || program->prg_kind == kMethod;
  scope->flags = static_cast<uint8_t>(colon ? kQualColonForm : 0);
  return 1;
}

int cmd_set_scope(const parsed_cmd* command) {
  const prog_qual* operand = command->scope_operand;
  if (operand == nullptr) svc_abort(26401);
  name_record* name = nullptr;
  name_record* second = nullptr;
  if (operand->program == nullptr) {
    if (operand->name == nullptr) svc_abort(26402);
    name = copy_name(operand->name);
    if (name == nullptr) return 0;
    if (operand->second_name != nullptr && (second = copy_name(operand->second_name)) == nullptr) {
      nam_free(name);
      return 0;
    }
  }
  prog_qual* scope = reused_scope();
  if (scope == nullptr) {
    if (name != nullptr) nam_free(name);
    if (second != nullptr) nam_free(second);
    return 0;
  }
  scope->program = operand->program;
  scope->name = name;
  scope->second_name = second;
  scope->kind = operand->kind;
  scope->flags = static_cast<uint8_t>(operand->flags & kQualColonForm);
  return 1;
}

}  // namespace debugengine
