/*
 * Sorts a described address into one of three kinds and writes the report lines for that kind.
 * write_position chooses the writer through position_kind; the COBOL writer also asks
 * find_cobol_source for the statement and hands back the nested program, which the call stack walk
 * uses to continue with its callers. The other kinds give null.
 */
#include "diagnostics/faultreport/stack/failure_position.h"

#include <optional>
#include <string>

#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/stack/cobol_source.h"

namespace faultreport {
namespace {

void write_module_line(const AddressDescriptor& where) {
  if (where.module_name.empty()) {
    append_report_text("  Module File : UNKNOWN\r\n");
  } else {
    append_report_text("  Module File : %s%s\r\n", where.module_folder.c_str(), where.module_name.c_str());
  }
}

void write_text_offset_line(const AddressDescriptor& where) {
  append_report_text("  Section Relative Position : .text+%08llX\r\n",
                     static_cast<unsigned long long>(where.code_offset));
}

void write_export_line(const AddressDescriptor& where) {
  append_report_text("  Export Relative Position : %s+%08llX\r\n", readable_symbol(where.export_name).c_str(),
                     static_cast<unsigned long long>(where.export_offset));
}

void write_symbol_line(const std::string& name, uint64_t offset) {
  append_report_text("  Symbol Relative Position : %s+%08llX\r\n", name.c_str(),
                     static_cast<unsigned long long>(offset));
}

}  // namespace

// The order matters: without a module the symbols are ignored, and a COBOL symbol wins over one of
// the symbol table.
PositionKind position_kind(const AddressDescriptor& where) {
  if (where.module_name.empty()) return PositionKind::kPlain;
  if (!where.cobol_symbol.empty()) return PositionKind::kCobol;
  if (!where.other_symbol.empty()) return PositionKind::kSymbols;
  return PositionKind::kPlain;
}

// An unknown type gives an empty suffix, never null, so the result can be appended to a symbol
// name unchecked.
const char* section_suffix(int32_t section_type) {
  switch (section_type) {
    case kSectionCode: return ".text";
    case kSectionData: return ".data";
    case kSectionReadOnly: return ".rodata";
    case kSectionUninitialised: return ".bss";
    default: return "";
  }
}

void write_position_plain(const AddressDescriptor& where) {
  write_module_line(where);
  // Offset 0 counts as not known here, while the symbol and COBOL writers print it as
  // .text+00000000.
  if (where.code_offset != 0) write_text_offset_line(where);
  if (!where.export_name.empty()) {
    write_export_line(where);
  } else {
    // The raw address stands in only when there is no export to relate the position to.
    append_report_text("  Address : %016llX\r\n", static_cast<unsigned long long>(where.address));
  }
}

void write_position_symbols(const AddressDescriptor& where) {
  // The symbol line is written whether or not line numbers place the
  // address: the report shows no source line for such code, and without
  // the line a frame would lose its function's name.
  write_module_line(where);
  write_text_offset_line(where);
  if (!where.export_name.empty()) write_export_line(where);
  write_symbol_line(readable_symbol(where.other_symbol), where.symbol_offset);
}

debugengine::prg_node* write_position_cobol(const AddressDescriptor& where, bool load, uint64_t frame_pointer) {
  // Looked up before the first line is written, so that whatever the lookup reports does not fall
  // between the lines of this position.
  std::optional<CobolSource> source = find_cobol_source(where, load, frame_pointer);
  write_module_line(where);
  write_text_offset_line(where);
  if (!where.export_name.empty()) write_export_line(where);
  // For a COBOL area other than code the symbol line is left out, and find_cobol_source has
  // returned nothing.
  if (where.section_type == kSectionCode) write_symbol_line(where.cobol_symbol, where.symbol_offset);
  if (!source) return nullptr;
  write_cobol_source(*source);
  return source->nested;
}

debugengine::prg_node* write_position(const AddressDescriptor& where, uint64_t frame_pointer) {
  switch (position_kind(where)) {
    // Loads the module's debug information when needed; nested_caller calls the COBOL writer
    // directly, with loading off.
    case PositionKind::kCobol: return write_position_cobol(where, true, frame_pointer);
    case PositionKind::kSymbols: write_position_symbols(where); break;
    case PositionKind::kPlain: write_position_plain(where); break;
  }
  return nullptr;
}

}  // namespace faultreport
