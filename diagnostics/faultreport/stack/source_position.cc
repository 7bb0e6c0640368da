/*
 * Builds the printable source position of a statement, or of a program's entry or exit code, and
 * writes its lines. Engine records are copied into strings and numbers and then freed, so a
 * finished SourcePosition can be written without the engine. The builders order the entries from
 * the main source file inwards, and write_source_lines depends on that order and on the
 * optimization and sequence-number flags. Engine result 100 is passed on through leave_call, so
 * the lookups and builders must run inside an engine session.
 */
#include "diagnostics/faultreport/stack/source_position.h"

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "diagnostics/faultreport/debuginfo/report_notices.h"
#include "diagnostics/faultreport/notice/message_table.h"
#include "diagnostics/faultreport/report/report_text.h"

namespace faultreport {
namespace {

namespace de = debugengine;

// A source-file record: its number at 4, the length of its name at 10, the
// name from byte 20.
constexpr uint32_t kSourceHead = 20;

// A name of the debug information (ANSI code page) for the report; one
// that does not convert shows the code conversion notice.
std::string report_name(const char* bytes, size_t length) {
  // An empty conversion result counts as a failure too, so a name of length 0 also shows the
  // notice.
  std::optional<std::u16string> wide = widened(NarrowForm::kAnsi, std::string_view(bytes, length));
  if (wide && !wide->empty()) return utf8_of(*wide);
  // The name stands inside a report line, so the line end of the message text is cut off.
  std::string text = utf8_of(load_report_message(kMsgCodeConversion, {}));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Cuts at the last separator of either style: src/lib\A.cob gives A.cob, and a name without one is
// kept whole.
std::string file_part(std::string name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The name of source-file record `n` (1-based) of the program's list;
// "UNKNOWN" when there is none.
bool source_record(de::prg_node* program, int32_t n, uint32_t* number, std::string* name) {
  // On success the record belongs to this function and is freed below, once the name is copied.
  uint8_t* record = nullptr;
  int result = de::rec_source_file(program, n, &record);
  if (result == 100) de::leave_call(-3);
  if (result != 0 || record == nullptr) return false;
  // The record's own length bounds the name. It is compared with the head first because the
  // subtraction is unsigned: length 30 allows a name of 10 bytes, while length 12 would wrap to a
  // huge limit.
  const uint16_t length = de::get_u16(record + 8);
  const uint16_t name_length = de::get_u16(record + 10);
  *number = de::get_u32(record + 4);
  if (length >= kSourceHead && name_length <= length - kSourceHead)
    *name = file_part(report_name(reinterpret_cast<const char*>(record + kSourceHead), name_length));
  else
    *name = "UNKNOWN";
  de::svc_free(record);
  return true;
}

std::string main_source_name(de::prg_node* program) {
  uint32_t number = 0;
  std::string name;
  return source_record(program, 1, &number, &name) ? name : "UNKNOWN";
}

// Compares the number stored in each record, not its place in the list; the two may differ.
std::string source_name_by_number(de::prg_node* program, uint32_t wanted) {
  uint32_t number = 0;
  std::string name;
  // The list ends where rec_source_file finds no further record.
  for (int32_t n = 1; source_record(program, n, &number, &name); ++n)
    if (number == wanted) return name;
  return "UNKNOWN";
}

// The sequence numbers of a statement: from its first line's number
// through the number of its last line (`extent` lines further).
void set_numbers(SourceEntry& entry, const de::stmt_pos& s) {
  entry.number_end = s.line + static_cast<uint16_t>(s.extent);
  entry.number_start = s.extent > 0 ? s.line : 0;
}

std::string line_text(const SourceEntry& entry) {
  std::string text = std::to_string(entry.line);
  // The first statement of a line shows the line alone, as 120; the second shows 120.2.
  if (entry.statement_number >= 2) text += "." + std::to_string(entry.statement_number);
  return text;
}

}  // namespace

// Works in two steps: the offset gives a statement number, and the number gives the full
// statement. On 0 the caller owns `statement` and must free it with svc_free_position.
int statement_at_offset(de::prg_node* program, int16_t section, uint32_t offset, de::stmt_pos& statement) {
  de::stmt_pos found{};
  int result = de::rec_stmt_by_offset(program, section, offset, &found);
  if (result == 100) de::leave_call(-3);
  if (result != 0) return 1;
  // Taken before the position that holds it is freed.
  const uint32_t number = found.stmt_no;
  de::svc_free_position(&found);
  statement = de::stmt_pos{};
  // The engine call reports success as 1, the reverse of the lookup above and of this function's
  // own 0.
  return de::rec_get_statement(program, number, &statement) == 1 ? 0 : 1;
}

void set_program_names(de::prg_node* program, SourcePosition& position) {
  de::prg_name_pair_record pair{};
  if (de::prg_name_pair(program, &pair, de::kCallPool) == 0) de::leave_call(-3);
  // Either name may be null and then stays empty in the position, which makes write_program_lines
  // leave out its line.
  if (pair.first != nullptr) position.external_name = report_name(pair.first, std::strlen(pair.first));
  if (pair.second != nullptr) position.internal_name = report_name(pair.second, std::strlen(pair.second));
  if (pair.first != nullptr) de::svc_free(pair.first);
  if (pair.second != nullptr) de::svc_free(pair.second);
  // Only the top four bits decide: kind code 0x2013 is a class member, 0x3000 is not.
  const bool class_member = (pair.kind_code & 0xF000) == 0x2000;
  position.name_kind = class_member ? 2 : (position.internal_name.empty() ? 0 : 1);
  position.optimized = program->attr_c != 0;
  position.sequence_numbers = program->sequence_numbers != 0;
}

SourcePosition build_code_position(de::prg_node* program, uint16_t position_kind) {
  SourcePosition position;
  set_program_names(program, position);
  position.position_kind = position_kind;
  // Only the file is given; no line is printed for entry and exit code.
  position.entries.push_back({main_source_name(program)});
  return position;
}

SourcePosition build_source_position(de::prg_node* program, const de::stmt_pos& s) {
  SourcePosition position;
  set_program_names(program, position);
  const std::string main = main_source_name(program);
  // Unoptimized programs get one entry per link of the route; optimized ones get at most the main
  // file and one included file.
  if (!position.optimized) {
    de::stmt_pos* route = nullptr;
    // The route is a copy owned here and goes back through pos_free_chain after the loop.
    if (de::rec_copy_position(&s, &route) == 100) de::leave_call(-3);
    const de::stmt_pos* previous = nullptr;
    for (const de::stmt_pos* link = route; link != nullptr; link = link->route_next) {
      SourceEntry entry;
      // A link's file is named by the link before it: the first link lies in the main source, and
      // its file_no tells which file the second link's line belongs to.
      entry.file = previous == nullptr ? main : source_name_by_number(program, static_cast<uint16_t>(previous->file_no));
      entry.line = link->file_line;
      entry.statement_number = static_cast<uint32_t>(link->in_line);
      set_numbers(entry, *link);
      position.entries.push_back(entry);
      previous = link;
    }
    de::pos_free_chain(route);
    // Without a route the statement's own line is shown against the main source.
    if (position.entries.empty()) position.entries.push_back({main, s.file_line, 0, 0, 0});
    return position;
  }
  SourceEntry first{main};
  // The line field is left alone here, because the sequence numbers are printed in its place.
  if (position.sequence_numbers) {
    set_numbers(first, s);
    position.entries.push_back(first);
  } else if (s.file_no != 0) {
    // The main file goes first without a line; the two-entry case of write_source_lines expects
    // the included file second.
    position.entries.push_back(first);
    SourceEntry included{source_name_by_number(program, static_cast<uint16_t>(s.file_no))};
    included.line = s.file_line;
    set_numbers(included, s);
    position.entries.push_back(included);
  } else {
    first.line = s.file_line;
    set_numbers(first, s);
    position.entries.push_back(first);
  }
  return position;
}

void write_source_lines(const SourcePosition& p) {
  const std::vector<SourceEntry>& e = p.entries;
  if (e.empty()) return;
  if (e.size() == 1) {
    append_report_text("  Source File : %s\r\n", e[0].file.c_str());
    // A range prints as 100-103(NUMBER), a single number as 100(NUMBER).
    if (p.optimized && p.sequence_numbers) {
      if (e[0].number_start != 0)
        append_report_text("  Source Line : %u-%u(NUMBER)\r\n", e[0].number_start, e[0].number_end);
      else
        append_report_text("  Source Line : %u(NUMBER)\r\n", e[0].number_end);
    } else {
      append_report_text("  Source Line : %s\r\n", line_text(e[0]).c_str());
    }
    return;
  }
  // The main file's entry has no line in this layout, so only the included file's line is printed.
  // An unoptimized route of two links goes on to the general form below.
  if (e.size() == 2 && p.optimized && !p.sequence_numbers) {
    append_report_text("  Source File : %s <- %s\r\n", e[1].file.c_str(), e[0].file.c_str());
    append_report_text("  Source Line : %u\r\n", e[1].line);
    return;
  }
  std::string files = e.back().file, lines = line_text(e.back());
  // The test decrements before the body runs, so three entries visit 1 and then 0, and the
  // unsigned index ends without being used below 0.
  for (size_t i = e.size() - 1; i-- > 0;) {
    files += " <- " + e[i].file;
    lines += " <- " + line_text(e[i]);
  }
  append_report_text("  Source File : %s\r\n", files.c_str());
  append_report_text("  Source Line : %s\r\n", lines.c_str());
}

void write_program_lines(const SourcePosition& p) {
  if (!p.external_name.empty()) append_report_text("  External Program/Class : %s\r\n", p.external_name.c_str());
  if (!p.internal_name.empty()) append_report_text("  Internal Program/Method : %s\r\n", p.internal_name.c_str());
  // build_source_position leaves the kind at its default; build_code_position sets it.
  if (p.position_kind == kInStatement) {
    write_source_lines(p);
    return;
  }
  if (!p.entries.empty()) append_report_text("  Source File : %s\r\n", p.entries[0].file.c_str());
  // Whatever is neither statement nor entry code is printed as exit code.
  append_report_text(p.position_kind == kInEntryCode ? "  Source Line : IN ENTRY-CODE\r\n"
                                                     : "  Source Line : IN EXIT-CODE\r\n");
}

}  // namespace faultreport
