// The breakpoints and count points that wait for their program: one DSC
// entry per parked operation, with its program, its locations and their
// statement positions.
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/points/deferred/deferred_lists.h"
#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/entries/queries/name_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session_status/session_status.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoProcEntry = 27811;
constexpr uint16_t kBadNumbering = 27812;
constexpr uint16_t kNoQualifier = 27813;
constexpr uint8_t kClearGiven = 0x04;   // CNT's CLEAR in the operand flags
constexpr uint8_t kRangeBit = 0x10;     // a location's range bit
constexpr uint8_t kDelChoice = 0x03;    // DEL's EFFECT (1) or NOEFFECT (2)

// The callers in this file use the result without a null test and leave some fields unwritten,
// such as an entry's next or a position's name. They rely on alloc_or_leave not returning on
// failure and on the block coming zero-filled.
void* caller_block(size_t size) { return alloc_or_leave(static_cast<uint32_t>(size), kCallerPool, 1, 0); }

program_name_record name_record_of(const prog_qual* qualifier) {
  prg_name_pair_record pair{};
  if (qry_make_name_record(qualifier, &pair, kCallerPool) == 0) leave_call(-3);
  return {pair.first, pair.second, pair.kind_code};
}

// Maps the low four bits of the location's flags to the mode number_of reads: 0 picks file_line, 1
// picks line and 2 picks stmt_id. Flags of 0x09 thus give mode 2; a low digit of 5 aborts.
uint8_t numbering_of(const loc_node* location) {
  switch (location->flags & 0x0F) {
    case 0: return 0;
    case 1: return 1;
    case 8: case 9: case 10: return 2;
    default: svc_abort(kBadNumbering);
  }
}

uint32_t number_of(const stmt_pos* position, uint8_t mode) {
  if ((position->attr & 0x01) != 0) return 0;  // given by name
  return mode == 0 ? position->file_line : mode == 1 ? position->line : position->stmt_id;
}

// Walks the route twice, first to size the block and then to fill it, so both loops must follow
// the same route_next links.
dsc_position_list* position_list(const stmt_pos* position, uint8_t mode) {
  size_t count = 0;
  for (const stmt_pos* at = position; at != nullptr; at = at->route_next) ++count;
  auto* list = static_cast<dsc_position_list*>(caller_block(dsc_position_list_size(count)));
  list->count = static_cast<uint16_t>(count);
  dsc_position* out = list->positions;
  for (const stmt_pos* at = position; at != nullptr; at = at->route_next, ++out) {
    out->flag = (at->attr & 0x04) != 0 ? 1 : 0;
    out->number = number_of(at, mode);
    // The verb and the file number are taken only when their request bits are set; otherwise the
    // field is 0.
    out->verb = (at->request & kPosVerb) != 0 ? static_cast<uint16_t>(at->in_line) : 0;
    out->first = (at->request & kPosFileNumber) != 0 ? static_cast<uint16_t>(at->file_no) : 0;
    if ((at->attr & 0x01) != 0) {
      // Only one name is reported, the paragraph's if present, else the section's. The number is
      // already 0 here, because number_of tests the same attribute bit.
      const name_record* name = at->paragraph_name != nullptr ? at->paragraph_name : at->section_name;
      if (name != nullptr) {
        out->name = svc_name_to_cstr(name, kCallerPool);
        if (out->name == nullptr) leave_call(-3);
      }
    }
  }
  return list;
}

// One entry of the operation; `shown` names the program in place of the
// operation's own qualification when given.
DSC* dsc_entry(const dfr_node* node, const prog_qual* shown) {
  const parsed_cmd* operand = node->operand;
  const loc_node* location = operand->locations;
  // The kind shares its byte with the range bit: 0x11 is kind 1 with a range.
  const uint8_t kind = location != nullptr ? (location->kind & 0x0F) : 0;
  const bool statements = kind == kLocStatements;
  size_t pairs = 0;
  if (statements)
    for (const loc_node* at = location; at != nullptr; at = at->next) ++pairs;
  auto* entry = static_cast<DSC*>(caller_block(dsc_size(pairs)));
  entry->code = operand->code;
  const prog_qual* qualifier = shown;
  // The operation's PROC list goes before its IN qualifier; when shown is given, neither is looked
  // at.
  if (qualifier == nullptr) qualifier = operand->proc_list != nullptr ? operand->proc_list : operand->in_qual;
  if (qualifier == nullptr) svc_abort(kNoQualifier);
  entry->program = name_record_of(qualifier);
  entry->numbering = location != nullptr ? numbering_of(location) : 0;
  entry->location_kind = kind >= kLocStatements && kind <= kLocKinds ? kind : 0;
  const bool breakpoints = operand->code == kCmdBrk || operand->code == kCmdDel;
  if (breakpoints) {
    entry->value = node->subid;
    entry->deletion = operand->code == kCmdDel ? (operand->operand_flags & kDelChoice) : 0;
  } else {
    entry->value = (operand->operand_flags & kClearGiven) != 0 ? 1 : 0;
  }
  entry->pair_count = static_cast<uint16_t>(pairs);
  dsc_pair* pair = entry->pairs;
  // Must test the same condition as the counting loop above, since pair steps through exactly the
  // slots allotted there.
  if (statements)
    for (const loc_node* at = location; at != nullptr; at = at->next, ++pair) {
      if (at->start != nullptr) pair->start = position_list(at->start, entry->numbering);
      // For 410:420 the pair gets a start list with 410 and an end list with 420; without the
      // range bit end stays null.
      if ((at->kind & kRangeBit) != 0 && at->end != nullptr) pair->end = position_list(at->end, entry->numbering);
    }
  return entry;
}

// tail points at the link to fill next: head while the chain is empty, then the last entry's next.
// A copy's tail would still point into the source object, so a chain must not be copied.
struct dsc_chain {
  DSC* head = nullptr;
  DSC** tail = &head;
  void add(DSC* entry) {
    *tail = entry;
    tail = &entry->next;
  }
  void add_item(const dfr_item* item, const prog_qual* shown) {
    for (const dfr_node* node = item->operands; node != nullptr; node = node->next) add(dsc_entry(node, shown));
  }
};

}  // namespace

// Answers each record in turn and appends to one chain, null if nothing waits. Nothing here
// filters repeats: an item matched by two records is listed twice.
DSC* stat_deferred(const parsed_cmd* deferred, uint16_t list) {
  dsc_chain chain;
  dfr_item** unqualified = dfr_unqualified_head(list);
  for (const parsed_cmd* record = deferred; record != nullptr; record = record->next) {
    const prog_qual* entry = record->proc_list;
    if (entry == nullptr) svc_abort(kNoProcEntry);
    if (entry->kind == kQualAll) {
      for (const dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next)
        if ((item->flags & kItemDeletionMark) == 0) chain.add_item(item, nullptr);
      if (unqualified != nullptr && *unqualified != nullptr) chain.add_item(*unqualified, nullptr);
      continue;
    }
    // dfr_operand_key takes a whole operand, so the qualifier is wrapped in a temporary one with
    // only proc_list set.
    parsed_cmd probe{};
    probe.proc_list = const_cast<prog_qual*>(entry);
    dfr_key key{};
    bool found = false;
    if (dfr_operand_key(&probe, &key))
      for (const dfr_item* item = *dfr_main_head(list); item != nullptr; item = item->next)
        if ((item->flags & kItemDeletionMark) == 0 && item->operands != nullptr && dfr_matches(item, key, false)) {
          chain.add_item(item, nullptr);
          found = true;
        }
    // The item for every program is a fallback, used only when no item matched and the qualifier
    // is not in colon form.
    if (found || (entry->flags & kQualColonForm) != 0 || unqualified == nullptr || *unqualified == nullptr) continue;
    // Those for every program, shown as kept for the program and its
    // nested programs.
    prog_qual shown{};
    // With only STMT(CALL) kept for every program, PROC(GONE) gives one entry named GONE with
    // program kind 0x1400. shown may live on the stack because dsc_entry only builds a name record
    // from it.
    shown.kind = kQualNameStar;
    shown.name = entry->name;
    chain.add_item(*unqualified, &shown);
  }
  return chain.head;
}

}  // namespace debugengine
