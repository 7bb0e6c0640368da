#include "debugger/engine/queries/statement_position.h"

#include "debugger/engine/debuginfo/qdi_format.h"
#include "debugger/engine/programs/program_tree.h"
#include "debugger/engine/queries/statement_files.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/statements/statement_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kRecordKind1006 = 1006;
constexpr uint32_t kLastField = 22;  // statement record: its last 16-bit field

uint16_t language_attribute(uint8_t language, const stmt_pos& position) {
  switch (language) {
    case 1: return (position.request & 0x04) != 0 ? 1 : 0;
    case kCobolLanguage: return static_cast<uint16_t>(position.file_no);
    default: return 0;
  }
}

}  // namespace

void qry_stmt_position(const stmt_pos* position, SPO* spo) {
  if (position == nullptr || spo == nullptr || position->program == nullptr) svc_abort(19020);
  auto* program = static_cast<prg_node*>(position->program);
  *spo = {};
  int16_t file = 0;
  if (qry_statement_file(position, &file, nullptr) == 100) leave_call(-3);
  spo->file = file;
  spo->column_distance = position->extent;
  spo->file_line = position->file_line;
  spo->number = position->stmt_id;
  spo->line = position->line;
  spo->ordinal = static_cast<uint16_t>(position->in_line);
  spo->column = position->column;
  spo->attribute = language_attribute(prg_root(program)->language, *position);
  spo->kind = rec_reported_kind(position->kind);
  spo->flag = position->kind == kRecordKind1006 ? 1 : 0;
  if (const uint8_t* entry = rec_stmt_entry(program, position->stmt_no)) spo->last_field = get_u16(entry + kLastField);
  prg_name_pair_record pair{};
  if (prg_name_pair(program, &pair, kCallerPool) == 0) leave_call(-3);
  spo->program = {pair.first, pair.second, pair.kind_code};
}

}  // namespace debugengine
