// DBQ_LTOR, DBQ_RTOL and DBQ_GIRT: a typed statement identification
// number, or a file, line and column, turned into the statement position
// it names; and the include statements that copied a position's text in.
#include <algorithm>
#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/locations/source_positions.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/statement_files.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/queries/unit_query.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

constexpr int32_t kQueryPositionOfLine = 0x106;
constexpr int32_t kQueryPositionOfId = 0x107;
constexpr int32_t kQueryIncludeRoute = 0x109;
constexpr uint16_t kTraceSpo = 0x0001;
constexpr uint16_t kTraceIrt = 0x0013;
constexpr uint16_t kTraceLap = 0x0023;

constexpr uint16_t kOutOfRange = 17;
constexpr uint16_t kLocationSyntax = 18;
constexpr uint16_t kNotInclusion = 19;
constexpr uint16_t kSlashWithRelative = 4099;
constexpr uint16_t kFileWithRelative = 4103;
constexpr uint16_t kNoStatementAtLine = 53251;
constexpr uint16_t kNoStatementAtBase = 53255;
constexpr uint16_t kModeAboveTwo = 53257;

// The same match kind that DBQ_LTOR passes on for mode 1.
constexpr uint16_t kFileRelativeLine = 1;
constexpr uint8_t kIncludedText = 0x01;  // stmt_pos::attr
constexpr uint8_t kNoStopPoint = 0x04;
// The largest length that fits the uint16_t given to txt_make.
constexpr uint32_t kLongestText = 0xFFFF;
// The largest value an int16_t column can hold.
constexpr uint32_t kWidestColumn = 32767;

// The match kind of the line within the unit for the unit's language.
uint16_t unit_line_kind(const prg_node* root) {
  // Kinds 8 to 10 count lines over the whole unit, and parse_statement_id tells them from kinds 0
  // and 1 by the test kind >= 8. A new language needs its own case here, since another value ends
  // in the abort.
  switch (root->language) {
    case 1: return 8;
    case 2: return 9;
    case kCobolLanguage: return 10;
    default: svc_abort(19090);
  }
}

// Returns 1, the callers' refusal value, so a check can add its message and leave in one
// statement. The length bounds the text shown.
int refuse(uint16_t number, const char* text, size_t length) {
  svc_add_message(number, "%.*s", static_cast<int>(length), text);
  return 1;
}

// The statement identification text parsed as one statement position (a
// chain through its "/" continuations) in the given match kind: 0 with the
// chain (work memory), 1 refused with the parser's or the form's message.
int parse_statement_id(const char* text, uint16_t kind, stmt_pos** chain) {
  const size_t length = text == nullptr ? 0 : std::strlen(text);
  // A null text counts as length 0 and is refused here, which lets callers use strlen on the text
  // after a 0 result. Without the upper limit a length of 65536 would be cut to 0 by the cast
  // below.
  if (length == 0 || length > kLongestText) return refuse(kLocationSyntax, text == nullptr ? "" : text, length);
  counted_text* counted = txt_make(0, static_cast<uint16_t>(length), text);
  if (counted == nullptr) leave_call(-3);
  parsed_cmd cmd{};
  const syntax_entry no_optional_forms{0, 0, 0, 0};
  const int parsed = opr_parse_location(counted, &no_optional_forms, kind, &cmd);
  if (parsed == 100) leave_call(-3);
  // The parser has already added its message, so none is added here.
  if (parsed != 0) return 1;
  const loc_node* node = cmd.locations;
  // One position: no list, no range, no ENTRY, EXIT or STMT(, no name.
  if (node == nullptr || node->next != nullptr || node->kind != kLocStatements || node->start == nullptr ||
      (node->start->request & kPosProcedure) != 0)
    return refuse(kLocationSyntax, text, length);
  // Kinds 0 and 1 skip these checks: file numbers and "/" chains are open to them.
  if (kind >= 8) {
    for (const stmt_pos* at = node->start; at != nullptr; at = at->route_next) {
      // A file number means nothing to a number counted over the unit.
      if ((at->request & kPosFileNumber) != 0) return refuse(kFileWithRelative, text, length);
      // Of the unit-wide kinds just 10, COBOL's, refuses a "/" chain; 8 and 9 let it through.
      if (at->route_next != nullptr && kind == 10) return refuse(kSlashWithRelative, text, length);
    }
  }
  *chain = node->start;
  return 0;
}

// Needs a chain of at least one position, as the first one is read without a null test. The last
// position is the statement asked for; those before it are the include statements leading to it.
stmt_pos* last_of(stmt_pos* chain) {
  while (chain->route_next != nullptr) chain = chain->route_next;
  return chain;
}

SPO* caller_spo(const stmt_pos* position) {
  auto* spo = static_cast<SPO*>(alloc_or_leave(sizeof(SPO), kCallerPool, 1, 0));
  qry_stmt_position(position, spo);
  return spo;
}

stmt_pos* route_position() {
  auto* position = static_cast<stmt_pos*>(alloc_or_leave(sizeof(stmt_pos), kSessionPool, 1, 0));
  position->tag = kPositionTag;
  return position;
}

// The request for a line and column of the file the table entry names:
// alone for the primary source, else after the include statement that
// copies the file in (and the route that brings that statement in, each
// with its ordinal in its line), compared from the unit's start.
void build_line_request(prg_node* root, const uint8_t* entry, stmt_pos* wanted, qry_route_hold* route) {
  // For the primary source the chain is this single request. In the other case it is put at the
  // end of the include route below.
  route->first = wanted;
  if (qry_entry_kind(entry) == 0) return;
  const uint32_t n = qry_entry_statement(entry);
  prg_node* program = rec_program_of_stmt(root, n);
  stmt_pos include{};
  // rec_get_statement reports failure with 0, unlike the calls around it that return 0 when done.
  // A table entry naming a statement the unit does not have is an internal error, not a user's
  // mistake.
  if (program == nullptr || rec_get_statement(program, n, &include) == 0) svc_abort(19091);
  route->first = nullptr;
  // An include statement that itself lies in included text has a route of its own. If the primary
  // source includes A and A includes B, a line of B is asked for as include of A, include of B,
  // wanted.
  if ((include.attr & kIncludedText) != 0) {
    if (rec_copy_position(&include, &route->first) != 0) leave_call(-3);
    for (stmt_pos* at = route->first; at != nullptr; at = at->route_next) at->request |= kRequestOrdinal;
  } else {
    // The include statement lies in the primary source, so it is the whole route. It is copied out
    // of the local variable because the chain outlives this function.
    route->first = route_position();
    *route->first = include;
  }
  // Runs before wanted is linked on, so it clears the numbers of the include statements alone.
  for (stmt_pos* at = route->first; at != nullptr; at = at->route_next) at->stmt_no = 0;
  last_of(route->first)->route_next = wanted;
}

// Needs a section or a paragraph name, which DBQ_RTOL checks before the call. Section S with
// paragraph P gives first S and second P; P without a section moves up to first, and second is not
// set.
LAP* caller_lap(const stmt_pos* position) {
  auto* lap = static_cast<LAP*>(alloc_or_leave(sizeof(LAP), kCallerPool, 1, 0));
  const name_record* first = position->section_name != nullptr ? position->section_name : position->paragraph_name;
  const name_record* second = position->section_name != nullptr ? position->paragraph_name : nullptr;
  lap->first = svc_name_to_cstr(first, kCallerPool);
  if (second != nullptr) lap->second = svc_name_to_cstr(second, kCallerPool);
  prg_name_pair_record pair{};
  // Success is 1 here, not 0. The pair's texts are asked for in the caller's pool because the LAP
  // takes over their pointers, not copies.
  if (prg_name_pair(static_cast<prg_node*>(position->program), &pair, kCallerPool) != 1) svc_abort(19092);
  lap->program = {pair.first, pair.second, pair.kind_code};
  return lap;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_LTOR(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    uint32_t mode, const char* statement_id, SPO** spo) {
  return run_unit_query(
      kQueryPositionOfId, handle, err, spo != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        // Tested on all 32 bits before the cast below, so 0x10001 is refused instead of passing as
        // mode 1.
        if (mode > 2) {
          svc_add_message(kModeAboveTwo, "");
          return 1;
        }
        // Modes 0 and 1 are match kinds themselves; mode 2 takes the kind from the unit's
        // language, 10 for COBOL.
        const uint16_t kind = mode == 2 ? unit_line_kind(root) : static_cast<uint16_t>(mode);
        stmt_pos* request = nullptr;
        if (parse_statement_id(statement_id, kind, &request) != 0) return 1;
        const size_t length = std::strlen(statement_id);
        // The match writes what it finds into the request chain, from whose last position the SPO
        // is then made. Case 100 has no break: it relies on leave_call not returning.
        switch (rec_line_to_statement(root, kind, request)) {
          case kPositionFound: break;
          case kPositionNotInclusion: return refuse(kNotInclusion, statement_id, length);
          case kPositionNotFound: return refuse(kOutOfRange, statement_id, length);
          case 100: leave_call(-3);
          default: svc_abort(19093);
        }
        *spo = caller_spo(last_of(request));
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceSpo, *spo, "文位置(SPO構造体)"); },
      [&](entry_trace& trace) {
        trace.value(kTraceNumber, &mode, "文番号入力モード");
        trace.value(kTraceString, statement_id, "文識別番号");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_RTOL(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    uint32_t file_slot, uint32_t line_number, uint32_t column_number, SPO** spo,
                                    LAP** lap, uint16_t* break_attribute) {
  // The number is cut to a signed 16-bit value, so 0xFFFF becomes -1; the search and the trace
  // both use the cut value.
  const auto file_number = static_cast<int16_t>(file_slot);
  const bool places = spo != nullptr && lap != nullptr && break_attribute != nullptr;
  return run_unit_query(
      kQueryPositionOfLine, handle, err, places, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        qry_entry_copy entry;
        const int found = qry_find_source_file(root, file_number, 0, &entry.record);
        if (found == 100) leave_call(-3);
        if (found != 0) {
          svc_add_message(kNoSuchFile, "");
          return 1;
        }
        *spo = nullptr;
        *lap = nullptr;
        stmt_pos* wanted = route_position();
        // For the column below, 70000 becomes 32767, where a bare cast would give 4464.
        wanted->line = line_number;
        // A column past the widest a statement records stands for the end
        // of the line, never for a wrapped column.
        wanted->column = static_cast<int16_t>(std::min<uint32_t>(column_number, kWidestColumn));
        qry_route_hold route;
        build_line_request(root, entry.record, wanted, &route);
        // The chain ends in wanted, so the match fills in wanted itself and the answer is read
        // from it, whether or not include statements precede it.
        switch (rec_line_to_statement(root, kFileRelativeLine, route.first)) {
          case kPositionFound: break;
          // 4: the line of an include statement on the way was matched by
          // another statement (an include without a column after another
          // statement of its line): the line cannot be reached.
          case kPositionNotInclusion:
          case kPositionNotFound: svc_add_message(kNoStatementAtLine, ""); return 1;
          case 100: leave_call(-3);
          default: svc_abort(19094);
        }
        // Exactly one of the two results is set: an SPO for a statement, or a LAP when the line
        // names a section or paragraph. The break attribute is 1 just for a statement without the
        // no-stop mark.
        if (wanted->section_name == nullptr && wanted->paragraph_name == nullptr) {
          *spo = caller_spo(wanted);
          *break_attribute = (wanted->attr & kNoStopPoint) == 0 ? 1 : 0;
        } else {
          *lap = caller_lap(wanted);
          *break_attribute = 0;
        }
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceSpo, *spo, "文位置(SPO構造体)");
        trace.value(kTraceLap, *lap, "手続き名(LAP構造体)");
        trace.value(kTraceWord, break_attribute, "中断属性");
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, &file_number, "ファイル番号");
        trace.value(kTraceNumber, &line_number, "行番号");
        trace.value(kTraceNumber, &column_number, "桁位置");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_GIRT(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    const SPO* base_position, IRT** irt) {
  return run_unit_query(
      kQueryIncludeRoute, handle, err, base_position != nullptr && irt != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        stmt_pos request{};
        request.tag = kPositionTag;
        // The base is found again from its line and its ordinal in that line; the other fields of
        // the caller's SPO are not used for the search.
        request.request = kRequestOrdinal;
        request.in_line = base_position->ordinal;
        request.stmt_id = base_position->line;
        const int found = rec_line_to_statement(root, unit_line_kind(root), &request);
        if (found == 100) leave_call(-3);
        // Not found and not an inclusion get the same message here, unlike in DBQ_LTOR.
        if (found != 0) {
          svc_add_message(kNoStatementAtBase, "");
          return 1;
        }
        // Text of the primary source was not copied in by an include statement: the call succeeds
        // with a null route.
        if ((request.attr & kIncludedText) == 0) {
          *irt = nullptr;
          return 0;
        }
        qry_route_hold route;
        if (rec_copy_position(&request, &route.first) != 0) leave_call(-3);
        size_t count = 0;
        // The copied chain ends with the base position itself, which is not part of the answer. A
        // chain of include, include, base counts 2.
        for (const stmt_pos* at = route.first; at->route_next != nullptr; at = at->route_next) ++count;
        auto* out = static_cast<IRT*>(
            alloc_or_leave(static_cast<uint32_t>(list_size<IRT>(count)), kCallerPool, 1, 0));
        out->count = qry_list_count(count);
        size_t at_entry = 0;
        // Stops at the same place as the counting loop, so the entries filled match the number
        // allocated for.
        for (const stmt_pos* at = route.first; at->route_next != nullptr; at = at->route_next)
          qry_stmt_position(at, &out->entries[at_entry++]);
        *irt = out;
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceIrt, *irt, "取込み経路(IRT構造体)"); },
      [&](entry_trace& trace) { trace.value(kTraceSpo, base_position, "基準位置(SPO構造体)"); });
}

}  // namespace debugengine
