// Parsed operands built as the command layer hands them over, in the
// points' pool: a subcommand code, one location, a program qualification.
#pragma once

#include <cstring>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine::testing {

inline name_record* pool_name(const char* text) {
  return svc_make_name(static_cast<uint16_t>(std::strlen(text)), 0, text, kKeptPool);
}

template <typename T>
T* pool_record(uint32_t kind_code) {
  auto* record = static_cast<T*>(svc_alloc(sizeof(T), kKeptPool, 1, 0));
  record->kind_code = kind_code;
  return record;
}

// `program` null: no qualification; `second` names FACTORY, OBJECT or a
// method of a class qualification.
inline parsed_cmd* parsed_operand(uint8_t code, const char* program, uint8_t location = 1,
                                  uint8_t qual_kind = kQualName, const char* second = nullptr) {
  auto* cmd = static_cast<parsed_cmd*>(svc_alloc(sizeof(parsed_cmd), kKeptPool, 1, 0));
  cmd->code = code;
  cmd->locations = pool_record<loc_node>(kLocNodeRecord);
  cmd->locations->kind = location;
  if (program != nullptr) {
    cmd->in_qual = pool_record<prog_qual>(kProgQualRecord);
    cmd->in_qual->kind = qual_kind;
    cmd->in_qual->name = pool_name(program);
    if (second != nullptr) cmd->in_qual->second_name = pool_name(second);
  }
  return cmd;
}

}  // namespace debugengine::testing
