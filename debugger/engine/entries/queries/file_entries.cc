// DBQ_GSST, DBQ_GFNM, DBQ_GCOP: the copied texts of a unit, the names of
// one of its source files, and its compile attributes.
#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/queries/statement_files.h"
#include "debugger/engine/entries/queries/unit_query.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"

namespace debugengine {
namespace {

// Source-file table entries: a 20-byte head (length at 8, the first and
// second name lengths at 10 and 12, the value field at 14), the names
// from byte 20, each padded to 4.
constexpr uint32_t kEntryHead = 20;

struct entry_names {
  const char* first;
  uint16_t first_length;
  const char* second;  // null when the entry has none
  uint16_t second_length;
};

// The entry's two names, checked against its recorded length (damaged:
// internal error 19030).
entry_names names_of(const uint8_t* entry) {
  const uint32_t length = get_u16(entry + 8);
  const uint16_t first = get_u16(entry + 10), second = get_u16(entry + 12);
  const uint64_t second_at = kEntryHead + uint64_t{pad4(first)};
  if (length < kEntryHead || kEntryHead + uint64_t{first} > length || second_at + second > length) svc_abort(19030);
  const char* bytes = reinterpret_cast<const char*>(entry);
  return {bytes + kEntryHead, first, second == 0 ? nullptr : bytes + second_at, second};
}

// Calls `visit(entry)` for each copied text of the unit's table in order.
template <typename Visit>
void each_copied_text(prg_node* root, Visit&& visit) {
  for (int32_t n = 1;; ++n) {
    qry_entry_copy entry;
    const int found = rec_source_file(root, n, &entry.record);
    if (found == 1) return;
    if (found != 0) leave_call(-3);
    const uint8_t kind = qry_entry_kind(entry.record);
    if (!qry_is_repository(entry.record) && (kind == 1 || kind == 3)) visit(entry.record);
  }
}

CDS* copied_texts(prg_node* root) {
  uint32_t count = 0;
  each_copied_text(root, [&](const uint8_t*) { ++count; });
  auto* cds = static_cast<CDS*>(alloc_or_leave(static_cast<uint32_t>(list_size<CDS>(count)), kCallerPool, 1, 0));
  cds->count = static_cast<uint16_t>(count);
  uint32_t at = 0;
  each_copied_text(root, [&](const uint8_t* entry) {
    if (at == count) svc_abort(19031);  // the table changed between the walks
    const uint32_t n = qry_entry_statement(entry);
    prg_node* program = rec_program_of_stmt(root, n);
    stmt_pos include{};
    if (program == nullptr || rec_get_statement(program, n, &include) == 0) svc_abort(19032);
    cds_entry& out = cds->entries[at++];
    out.line = include.line;
    out.column = include.column;
    if (qry_statement_file(&include, &out.holding_file, nullptr) == 100) leave_call(-3);
    out.included_file = qry_included_file(&include);
    const uint16_t value = get_u16(entry + 14);
    out.entry_value = value == 0 ? 1 : value;
  });
  return cds;
}

// The format bits of a source-file entry, without the second-name bit.
uint16_t file_format(const uint8_t* entry) {
  uint16_t format = 0;
  switch (entry[0] & 3) {
    case 1: format |= 0x1000; break;
    case 3: format |= 0x200; break;
    default: break;
  }
  static constexpr uint16_t kForms[] = {0x2000, 0x4000, 0x8000};
  const uint8_t form = (entry[0] >> 3) & 3;
  if (form == 3) svc_abort(19033);
  format |= kForms[form];
  if ((entry[1] & 0x40) != 0) format |= 0x400;
  return format;
}

constexpr char kLibraryName[] = "ZORLIB";

// The compile option bits of the unit's four option bytes and two source bytes.
uint32_t compile_options(const uint8_t b[4], const uint8_t c[2]) {
  uint32_t options = 0;
  if ((b[0] & 0x80) != 0) options |= 0x80000000u;
  if ((b[0] & 0x20) == 0) options |= 0x40000000u;
  static constexpr uint32_t kHigh[] = {0x200000, 0x400000, 0x800000, 0x1000000};
  options |= kHigh[(b[1] >> 6) & 3];
  static constexpr uint32_t kMiddle[] = {0x8000000, 0x10000000, 0x20000000};
  const uint8_t middle = (b[1] >> 4) & 3;
  if (middle == 3) svc_abort(19034);
  options |= kMiddle[middle];
  if ((b[1] & 0x08) != 0) options |= 0x4000000;
  if ((b[1] & 0x02) == 0) options |= 0x2000000;
  if ((b[1] & 0x01) != 0) options |= 0x100000;
  options |= b[2];
  const uint8_t source_form = (c[0] >> 6) & 3;
  if ((b[3] & 0x04) != 0) options |= source_form <= 1 ? 0x10000 : 0x20000;
  if ((b[0] & 0x40) != 0) options |= (b[3] & 0x80) != 0 ? 0x4000 : 0x2000;
  if ((b[3] & 0x04) != 0 && (source_form == 1 || source_form == 3)) options |= 0x1000;
  return options;
}

// Program information record: the four option bytes at 12, the two source
// bytes at 56. Unit header: the compile-time text's length at 44, the
// address descriptor's at 70; the text follows the descriptor.
constexpr uint32_t kInfoLength = 58;
constexpr uint32_t kUnitHead = 72;

// A work copy (pool 2) of the unit's compile-time text; its length is at
// most kCompileTimeLength (a longer one is damaged information, 19035).
counted_text* compile_time_text(prg_node* root) {
  const uint8_t* head = dbi_area_span(root, root->unit_header_ref, kUnitHead);
  if (head == nullptr) svc_abort(19036);
  const int16_t length = get_s16(head + 44), descriptor = get_s16(head + 70);
  if (length < 0 || descriptor < 0 || length > kCompileTimeLength) svc_abort(19035);
  const dbi_ref at = root->unit_header_ref + kUnitHead + pad4(static_cast<uint32_t>(descriptor));
  const uint8_t* text = dbi_area_span(root, at, static_cast<uint32_t>(length));
  if (text == nullptr) svc_abort(19036);
  auto* copy = static_cast<counted_text*>(svc_alloc(static_cast<uint32_t>(length) + 2, kCallPool, 0, 0));
  if (copy == nullptr) leave_call(-3);
  copy->length = static_cast<uint16_t>(length);
  std::memcpy(text_bytes(copy), text, static_cast<size_t>(length));
  return copy;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GSST(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    CDS** cds) {
  return run_unit_query(
      kQuerySourceFiles, handle, err, cds != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        *cds = copied_texts(root);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceCds, *cds, "複写ファイル情報"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GFNM(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    uint32_t file_slot, char** name_1, char** name_2, uint16_t* format) {
  const auto file_number = static_cast<int16_t>(file_slot);
  const bool places = name_1 != nullptr && name_2 != nullptr && format != nullptr;
  return run_unit_query(
      kQueryFileName, handle, err, places, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        qry_entry_copy copy;
        const int found = qry_find_source_file(root, file_number, 0, &copy.record);
        if (found == 100) leave_call(-3);
        if (found != 0) {
          svc_add_message(kNoSuchFile, "");
          return 1;
        }
        const uint8_t* entry = copy.record;
        const entry_names names = names_of(entry);
        uint16_t bits = file_format(entry);
        char* first = qry_caller_copy(names.first, names.first_length);
        char* second = nullptr;
        if (qry_entry_kind(entry) == 3) {
          second = qry_caller_copy(kLibraryName, sizeof kLibraryName - 1);
        } else if (file_number != 0 && names.second != nullptr) {
          second = qry_caller_copy(names.second, names.second_length);
          if ((entry[1] & 0x80) != 0) bits |= 0x800;
        }
        *name_1 = first;
        *name_2 = second;
        *format = bits;
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceString, *name_1, "ソースファイル名1");
        trace.value(kTraceString, *name_2, "ソースファイル名2");
        trace.value(kTraceWord, format, "ソースファイル形式");
      },
      [&](entry_trace& trace) { trace.value(kTraceWord, &file_number, "ファイル番号"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GCOP(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    uint16_t* language, uint32_t* options, char* compile_time,
                                    uint16_t* source_kind) {
  const bool places = language != nullptr && options != nullptr && compile_time != nullptr && source_kind != nullptr;
  return run_unit_query(
      kQueryCompileOptions, handle, err, places, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        const uint8_t* info = dbi_area_span(root, root->info_ref, kInfoLength);
        if (info == nullptr) svc_abort(19036);
        counted_text* text = compile_time_text(root);
        const uint32_t bits = compile_options(info + 12, info + 56);
        *language = root->language;
        std::memcpy(compile_time, text_bytes(text), text->length);
        svc_free(text);
        *options = bits;
        *source_kind = static_cast<uint16_t>((info[56] >> 3) & 7);
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, language, "言語種別");
        trace.value(kTraceValue32, options, "翻訳オプション");
        trace.value(kTraceCompileTime, compile_time, "翻訳日時");
        trace.value(kTraceWord, source_kind, "ソースコード種別");
      });
}

}  // namespace debugengine
