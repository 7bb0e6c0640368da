/*
 * Follows the two items of a code-range record to the statement that branched into the range. Each
 * item is resolved to an address in the given frame, the word there is read from the failed
 * process, and that value is mapped back to a COBOL program and offset. The second item leads to
 * the branching statement; the first is consulted only for a position in the range's second part.
 * A step that finds nothing ends the search with an empty result. The engine calls can leave by
 * leave_call, so callers run this inside the engine session.
 */
#include "diagnostics/faultreport/stack/diverged_position.h"

#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/debuginfo/item_address.h"
#include "diagnostics/faultreport/stack/failure_position.h"

namespace faultreport {
namespace {

namespace de = debugengine;

// The length of a call instruction before its return address.
constexpr uint32_t kCallLength = 6;

// One range of a code-range entry: section numbers, [first, end), item.
struct CodeRange {
  int16_t first_section, last_section;
  uint32_t first, end;
  de::dbi_ref item;
  // Both section numbers must match, so a part that spans two sections holds nothing. `end` is
  // exclusive: a part from 0x100 to 0x140 holds 0x13F but not 0x140.
  bool holds(int16_t section, uint32_t offset) const {
    return first_section == section && last_section == section && first <= offset && offset < end;
  }
};

// Two 16-bit sections and three 32-bit values make 16 bytes, which is why the second part is read
// at copy + 16.
CodeRange range_at(const uint8_t* at) {
  return {de::get_s16(at), de::get_s16(at + 2), de::get_u32(at + 4), de::get_u32(at + 8), de::get_u32(at + 12)};
}

// The COBOL place that the address kept in item `item` of `program` (in
// frame `frame`) names.
bool place_of_item(de::prg_node* program, const DebugModule& module, de::dbi_ref item, uint64_t frame,
                   ProgramPlace& place, uint32_t& offset) {
  AttachHandle* handle = current_attachment();
  const uint8_t* record = rec_data_record_at(program, item);
  uint64_t address = 0, value = 0;
  if (handle == nullptr || record == nullptr || rpt_dbi_item_address(program, module, record, frame, address) != 0 ||
      read_process_data(*handle, address, &value, sizeof value) != 0)
    return false;
  AddressDescriptor where;
  where.address = value;
  // The item may hold a value that is no return address; one that does not lie in COBOL code is
  // rejected here.
  if (describe_process_address(*handle, where) != 0 || position_kind(where) != PositionKind::kCobol ||
      where.section_type != kSectionCode)
    return false;
  offset = static_cast<uint32_t>(where.symbol_offset);
  return rpt_dbi_program_at(where.module_name, where.module_folder, where.cobol_symbol + section_suffix(kSectionCode),
                            offset, place) == 1;
}

}  // namespace

std::optional<SourcePosition> find_diverged_position(const ProgramPlace& place, uint32_t offset, uint64_t frame,
                                                     de::prg_node*& nested) {
  de::prg_node* program = place.program;
  const DebugModule* module = rpt_dbi_module_of(de::prg_root(program));
  if (module == nullptr) return std::nullopt;
  uint8_t* copy = nullptr;
  if (de::rec_code_range(program, place.section, offset, &copy) == 100) de::leave_call(-3);
  if (copy == nullptr) return std::nullopt;
  const CodeRange first = range_at(copy), second = range_at(copy + 16);
  // The parts were copied out by value, so the record can go before they are used.
  de::svc_free(copy);
  de::prg_node* owner = program;
  if (second.holds(place.section, offset)) {
    // Inside the range's second part: the first item must lead back into
    // its first part.
    if (de::rec_scope_kind_before(program, place.section, offset) == 1) return std::nullopt;
    ProgramPlace back;
    uint32_t back_offset = 0;
    if (!place_of_item(program, *module, first.item, frame, back, back_offset) || back.section != place.section ||
        !first.holds(back.section, back_offset))
      return std::nullopt;
    // The second item is then looked up in the program the first item led to, which need not be
    // the one holding the position.
    owner = back.program;
  }
  if (second.item == 0) return std::nullopt;
  ProgramPlace from;
  uint32_t return_offset = 0;
  // The length check keeps the unsigned subtraction below from wrapping: 4 - 6 would give
  // 0xFFFFFFFE.
  if (!place_of_item(owner, *module, second.item, frame, from, return_offset) || return_offset < kCallLength)
    return std::nullopt;
  de::stmt_pos statement{};
  // Going back over the call finds the statement that branched, not the one after it: return
  // offset 0x1A6 is looked up as 0x1A0.
  if (statement_at_offset(from.program, from.section, return_offset - kCallLength, statement) != 0)
    return std::nullopt;
  auto* holder = statement.program != nullptr ? static_cast<de::prg_node*>(statement.program) : from.program;
  SourcePosition position = build_source_position(holder, statement);
  de::svc_free_position(&statement);
  // Written on success only; on the other paths the caller's value stays.
  if (from.program->level > 1 && from.program->prg_kind == de::kNestedProgram) nested = from.program;
  return position;
}

}  // namespace faultreport
