#include "debugger/engine/entries/queries/statement_position.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/statement_files.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

constexpr uint16_t kProgramEntry = 1006;
constexpr uint16_t kProgramEnd = 1007;

// The language-dependent word: language 1 the request's 0x04 bit, language
// 2 nothing, language 3 the statement's file field; another language is a
// unit the engine cannot describe.
uint16_t language_attribute(uint8_t language, const stmt_pos& position) {
  switch (language) {
    case 1: return (position.request & 0x04) != 0 ? 1 : 0;
    case 2: return 0;
    case kCobolLanguage: return static_cast<uint16_t>(position.file_no);
    default: svc_abort(16702);
  }
}

}  // namespace

void qry_stmt_position(const stmt_pos* position, SPO* spo) {
  if (position == nullptr || position->program == nullptr) svc_abort(16700);
  if (spo == nullptr) svc_abort(16701);
  // A program's entry and end stand for the statement before them.
  stmt_pos reported = *position;
  if (position->kind == kProgramEntry || position->kind == kProgramEnd) {
    stmt_pos before{};
    if (rec_real_statement_before(position, &before) == 1) reported = before;
    if (position->kind == kProgramEntry) spo->flag = 1;
  } else {
    spo->flag = 0;
  }
  auto* program = static_cast<prg_node*>(reported.program);
  spo->kind = rec_reported_kind(reported.kind);
  // The position's three numbers in the order the input modes read them:
  // the number field (mode 0), the file-relative line (mode 1) and the
  // line within the unit (mode 2).
  spo->number = reported.file_line;
  spo->file_line = reported.line;
  spo->line = reported.stmt_id;
  spo->ordinal = static_cast<uint16_t>(reported.in_line);
  spo->column = reported.column;
  spo->last_field = static_cast<uint16_t>(reported.extent);
  spo->attribute = language_attribute(prg_root(program)->language, reported);
  prg_name_pair_record pair{};
  if (prg_name_pair(program, &pair, kCallerPool) != 1) svc_abort(16703);
  spo->program = {pair.first, pair.second, pair.kind_code};
  stmt_pos* route = nullptr;
  switch (qry_statement_names(&reported, &spo->file, &route)) {
    case 0: qry_free_list(route); break;
    case 1: break;
    case 100: leave_call(-3);
    default: svc_abort(16704);
  }
  spo->column_distance = position->width;
}

}  // namespace debugengine
