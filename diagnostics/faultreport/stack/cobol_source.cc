/*
 * Finds the COBOL program and statement at a described address and writes them as report lines.
 * find_cobol_source locates the program area in the module's debug information, then lets
 * interpret run inside the engine session, so that an internal error there ends in a notice and an
 * empty result. The result carries the nested program, through which the call stack walk goes on
 * to that program's callers. write_cobol_source prints the finished result and needs no session.
 */
#include "diagnostics/faultreport/stack/cobol_source.h"

#include "debugger/engine/debug_info/reader/file_names.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "diagnostics/faultreport/debuginfo/debug_modules.h"
#include "diagnostics/faultreport/debuginfo/engine_session.h"
#include "diagnostics/faultreport/debuginfo/report_notices.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/stack/diverged_position.h"
#include "diagnostics/faultreport/stack/failure_position.h"

namespace faultreport {
namespace {

namespace de = debugengine;

// The statement or code range at the place (engine code).
std::optional<CobolSource> interpret(const ProgramPlace& place, uint32_t offset, uint64_t frame_pointer) {
  CobolSource source;
  de::prg_node* program = place.program;
  // Set before the entry and exit code return, so those positions carry it too.
  // find_diverged_position may later replace it with the program of the branching statement.
  if (program->level > 1 && program->prg_kind == de::kNestedProgram) source.nested = program;
  source.unicode = program->national_form != 0;
  source.maker_code_set = program->attr_e != 0;
  source.multithread = program->multithread != 0;
  if (place.range_kind == kInEntryCode || place.range_kind == kInExitCode) {
    // Entry and exit code belong to no statement: names and main source file are filled in, and no
    // diverged position is looked for.
    source.statement = build_code_position(program, static_cast<uint16_t>(place.range_kind));
    return source;
  }
  de::stmt_pos statement{};
  if (statement_at_offset(program, place.section, offset, statement) != 0) return std::nullopt;
  de::prg_node* holder = statement.program != nullptr ? static_cast<de::prg_node*>(statement.program) : program;
  source.statement = build_source_position(holder, statement);
  de::svc_free_position(&statement);
  if (frame_pointer != 0) source.diverged = find_diverged_position(place, offset, frame_pointer, source.nested);
  return source;
}

}  // namespace

std::optional<CobolSource> find_cobol_source(const AddressDescriptor& where, bool load, uint64_t frame_pointer) {
  if (where.module_name.empty() || where.cobol_symbol.empty() || where.section_type != kSectionCode)
    return std::nullopt;
  if (load && !where.module_folder.empty()) load_module_debug_info(where.module_folder, where.module_name);
  // The check above admits code only, so symbol ABC becomes ABC.text here.
  const std::string object = where.cobol_symbol + section_suffix(where.section_type);
  const uint32_t offset = static_cast<uint32_t>(where.symbol_offset);
  ProgramPlace place;
  if (rpt_dbi_program_at(where.module_name, where.module_folder, object, offset, place) != 1) return std::nullopt;
  // The records are checked against their areas as they are read; an
  // internal error of the engine code here means information it cannot
  // interpret: the position is written without it.
  de::dbi_reader_session& session = engine_session();
  std::optional<CobolSource> source;
  // A completed run can still give nothing, when interpret finds no statement at the offset; no
  // notice is written then.
  if (session.run([&] { source = interpret(place, offset, frame_pointer); })) return source;
  if (session.status() != -1) engine_left(session.status());
  append_file_notice(kMsgDbiInterpretFailed, de::dbi_file_name(place.unit->object_name.c_str()));
  return std::nullopt;
}

void write_cobol_source(const CobolSource& source) {
  // The Unicode attribute wins over the maker's code set; the report language decides only when
  // neither is set.
  const char* code_set = source.unicode                                  ? "Unicode"
                         : source.maker_code_set                         ? "YMK"
                         : report_state().language == kLanguageJapanese ? "ShiftJIS"
                                                                          : "ASCII";
  append_report_text("  Compilation Information : %s, %s, %s\r\n", code_set,
                     source.multithread ? "MULTITHREAD" : "SINGLE THREAD",
                     source.statement.optimized ? "OPTIMIZE" : "NOOPTIMIZE");
  write_program_lines(source.statement);
  if (!source.diverged) return;
  append_report_text(" <Diverged Position>\r\n");
  write_program_lines(*source.diverged);
}

}  // namespace faultreport
