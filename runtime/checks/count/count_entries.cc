// Making, retiring and releasing COUNT entries. An entry copies the
// program's DBUG header and its three tables, so the listing never reads
// the program's memory (CANCEL may have unloaded it); every offset and
// count read from a copy is checked against that copy before it is used.

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/checks/core_services.h"
#include "runtime/checks/count/count_blocks.h"
#include "runtime/checks/text_forms.h"

namespace runchecks {
namespace {

// Sizes in bytes of the records in the copied tables. describe_units multiplies them by a unit's
// index or by a count read from the copy, to find a record and to check that a whole run of
// records lies inside.
constexpr uint32_t kCountRangeEntry = 12;
constexpr uint32_t kCountGroupPair = 8;
constexpr uint32_t kCountGroupEntry = 12;
constexpr uint32_t kCountStatementEntry = 8;

// Rounds up to a multiple of four, 5 to 8 and 8 to 8, so that each copy behind the entry starts a
// whole number of words after the first.
uint32_t padded(uint32_t length) { return (length + 3u) & ~3u; }

// The table words in the header are plain addresses before FORMAT_RELATIVE_TABLES and offsets from
// the load base from that level on.
const uint8_t* table_in_program(const PROGRAM_CONTROL_AREA* area, uintptr_t word) {
  if (area->format_level < FORMAT_RELATIVE_TABLES) return reinterpret_cast<const uint8_t*>(word);
  return reinterpret_cast<const uint8_t*>(area->load_base + word);
}

// A name as the listing shows it: converted from the ANSI code page before
// format level 'F', cut to 480 bytes at a character boundary.
void store_name(char* to, uint16_t* length, const char* from, size_t size, uint8_t format_level) {
  // A null name becomes an empty one, and a name that cannot be converted keeps its bytes. No
  // terminator is stored, so readers must use the length.
  std::string text(from != nullptr ? from : "", from != nullptr ? size : 0);
  if (format_level < FORMAT_UTF8_NAMES) text = ansi_to_utf8(text).value_or(text);
  std::string_view cut = utf8_cut(text, PROGRAM_NAME_BYTES);
  std::memcpy(to, cut.data(), cut.size());
  *length = static_cast<uint16_t>(cut.size());
}

// Only a kind without a letter of its own depends on the position: it gives 'E' for the first unit
// and 'I' for a later one.
char unit_letter(uint8_t kind, uint32_t index) {
  switch (kind) {
    case UNIT_CLASS: return 'C';
    case UNIT_METHOD: return 'M';
    case UNIT_PROTOTYPE_METHOD: return 'P';
    default: return index == 0 ? 'E' : 'I';
  }
}

void link_unit(CNTE_ENTRY* entry, CNTI_ENTRY* unit) {
  CNTI_ENTRY** link = &entry->units;
  while (*link != nullptr) link = &(*link)->next;
  *link = unit;
  // Holds the address of the pointer that leads to this unit, which is either the entry's list
  // head or the next field of the unit before.
  unit->previous = link;
}

void free_units(RCB* rcb, CNTE_ENTRY* entry) {
  CNTI_ENTRY* unit = entry->units;
  while (unit != nullptr) {
    // Read before the unit is freed, since the link lies in the storage that goes away.
    CNTI_ENTRY* next = unit->next;
    free_run_unit_storage(rcb, unit->verbs);
    free_run_unit_storage(rcb, unit);
    unit = next;
  }
  // Cleared because release_count_blocks calls this again for entries that retire_count_entry has
  // already emptied.
  entry->units = nullptr;
  free_run_unit_storage(rcb, entry->counters);
  entry->counters = nullptr;
}

// Fills the units from the copied tables; throws Damaged for an offset or
// count that leaves its copy.
void describe_units(CNTE_ENTRY* entry, uint8_t format_level) {
  CopiedTable ranges(entry->range_table), groups(entry->group_table), statements(entry->statement_table);
  // The counted names follow the range entries: with 3 units the first name starts at 8 + 3 * 12 =
  // 44. They have no offsets of their own, so they must be walked in unit order.
  uint64_t name_at = 8 + uint64_t{kCountRangeEntry} * entry->unit_count;
  ranges.at(0, name_at);
  uint32_t verb_array = statements.word(16);
  uint64_t slice = verb_array;
  uint32_t index = 0;
  for (CNTI_ENTRY* unit = entry->units; unit != nullptr; unit = unit->next, ++index) {
    unit->name = ranges.at(name_at, 1);
    name_at += 1 + uint64_t{*unit->name};
    uint8_t kind = format_level >= FORMAT_RELATIVE_TABLES ? ranges.byte(8 + uint64_t{kCountRangeEntry} * index + 10)
                                                          : UNIT_PROGRAM;
    // A prototype method has a second counted name right behind the first. It is stepped over
    // here, or the next unit would take it as its own name; the listing finds it again from
    // unit->name.
    if (kind == UNIT_PROTOTYPE_METHOD) name_at += 1 + uint64_t{ranges.byte(name_at)};
    ranges.at(unit->name - entry->range_table.bytes, 1 + uint64_t{*unit->name});
    unit->kind = unit_letter(kind, index);
    // Each unit has a pair of words behind the table's length: the offset of its group list and
    // the number of groups. Unit 2 has its pair at 4 + 2 * 8 = 20.
    uint64_t pair = 4 + uint64_t{kCountGroupPair} * index;
    uint32_t list = groups.word(pair);
    unit->group_count = groups.word(pair + 4);
    unit->groups = groups.at(list, uint64_t{kCountGroupEntry} * unit->group_count);
    uint64_t rows = 0;
    for (uint32_t g = 0; g < unit->group_count; ++g) rows += groups.half(list + uint64_t{kCountGroupEntry} * g + 6);
    // For these kinds the group counts include one row more than the unit has verb codes, so it is
    // taken off before the codes are sliced.
    bool headed = unit->kind == 'E' || unit->kind == 'P' || unit->kind == 'C';
    if (headed && rows > 0) --rows;
    // The groups' 16-bit counts can add up to more than 32 bits hold, so the stored figure is
    // capped while the checks below use the full sum.
    unit->rows = static_cast<uint32_t>(std::min<uint64_t>(rows, UINT32_MAX));
    if (unit->group_count > 0) {
      uint32_t positions = groups.word(list + 8);
      unit->statements = groups.at(positions, uint64_t{kCountStatementEntry} * rows);
    }
    // All units share one array with a byte per row. If it starts at 500 and the first unit has 30
    // rows, the second unit's codes start at 530.
    unit->verb_codes = statements.at(slice, rows);
    slice += rows;
  }
}

}  // namespace

// Leaves the letter and code in the control block before ending the program. It does not return,
// so code after a call can rely on the tables having passed the check.
[[noreturn]] void damaged_count_block(RCB* rcb, DBGC_BLOCK* control, uint8_t code) {
  control->error_letter = 'B';
  control->error_code = code;
  abnormal_end(rcb->pcb, 1, static_cast<int32_t>(kMessageDamagedBlock));
}

CNTE_ENTRY* make_count_entry(RCB* rcb, CNTC_BLOCK* block, const PROGRAM_CONTROL_AREA* area, char kind) {
  const auto* header = static_cast<const uint8_t*>(area->debug_block);
  if (header == nullptr) damaged_count_block(rcb, block->control, kDamagedCountTables);
  const auto* debug = reinterpret_cast<const DBUG_BLOCK*>(header);
  uint32_t header_length = uint32_t{read_at<uint16_t>(header + 4)} + 4;
  const uint8_t* tables[3] = {table_in_program(area, debug->program_range_table),
                              table_in_program(area, debug->line_group_table),
                              table_in_program(area, debug->count_statement_table)};
  uint32_t lengths[3];
  for (int i = 0; i < 3; ++i) lengths[i] = tables[i] != nullptr ? read_at<uint32_t>(tables[i]) : 0;
  // The least lengths that cover the fixed words read later: the unit count at 4 of the range
  // table, and the words at 4, 8 and 16 of the statement table.
  if (header_length < sizeof(DBUG_BLOCK) || lengths[0] < 8 || lengths[1] < 4 || lengths[2] < 20) {
    damaged_count_block(rcb, block->control, kDamagedCountTables);
  }
  // The entry and its four copies are one piece of storage, so freeing the entry frees the copies
  // too.
  uint64_t size = sizeof(CNTE_ENTRY) + uint64_t{padded(header_length)};
  for (uint32_t length : lengths) size += padded(length);
  auto* entry = size <= UINT32_MAX ? static_cast<CNTE_ENTRY*>(run_unit_storage(rcb, size)) : nullptr;
  if (entry == nullptr) {
    issue(rcb->pcb, kMessageNoMemory, {"COUNT"});
    return nullptr;
  }
  auto* place = reinterpret_cast<uint8_t*>(entry + 1);
  TABLE_COPY* copies[4] = {&entry->debug_header, &entry->range_table, &entry->group_table, &entry->statement_table};
  const uint8_t* sources[4] = {header, tables[0], tables[1], tables[2]};
  uint32_t sizes[4] = {header_length, lengths[0], lengths[1], lengths[2]};
  for (int i = 0; i < 4; ++i) {
    std::memcpy(place, sources[i], sizes[i]);
    *copies[i] = {place, sizes[i]};
    place += padded(sizes[i]);
  }
  // Linked before its units are made, so that an entry left half built is still found and freed by
  // release_count_blocks.
  CNTE_ENTRY** link = &block->active;
  while (*link != nullptr) link = &(*link)->next;
  *link = entry;
  entry->previous = link;
  ++block->active_count;
  std::memcpy(entry->tag, "CNTE", 4);
  std::memcpy(entry->trailer, "ECNT", 4);
  entry->state = 'U';
  entry->end = ' ';
  entry->code_set = area->code_set & 0x1F;
  entry->kind = kind;
  store_name(entry->name, &entry->name_length, area->program_name, area->name_length, area->format_level);
  if (kind != 'E') {
    store_name(entry->class_name, &entry->class_name_length, area->class_name, area->class_name_length,
               area->format_level);
  }
  CopiedTable statements(entry->statement_table), ranges(entry->range_table);
  try {
    entry->counter_count = statements.word(8);
    // The counter records start at 20 and take four bytes each. Checking them here bounds
    // counter_count before storage for the counters is requested.
    statements.at(20, uint64_t{4} * entry->counter_count);
    entry->name_cursor = statements.at(statements.word(4), 0);
    entry->unit_count = ranges.word(4);
    // Also limits the loop below, as unit_count cannot exceed the range entries that the copy
    // holds.
    ranges.at(8, uint64_t{kCountRangeEntry} * entry->unit_count);
  } catch (const Damaged&) {
    damaged_count_block(rcb, block->control, kDamagedCountTables);
  }
  bool short_of_storage = false;
  for (uint32_t i = 0; i < entry->unit_count && !short_of_storage; ++i) {
    auto* unit = static_cast<CNTI_ENTRY*>(run_unit_storage(rcb, sizeof(CNTI_ENTRY)));
    if (unit == nullptr) {
      short_of_storage = true;
      break;
    }
    std::memcpy(unit->tag, "CNTI", 4);
    std::memcpy(unit->trailer, "ECNT", 4);
    // Linked before its verb table is requested, so the unit is not lost if that request fails.
    link_unit(entry, unit);
    unit->verbs = static_cast<VERB_COUNT_ENTRY*>(run_unit_storage(rcb, sizeof(VERB_COUNT_ENTRY) * kVerbEntries));
    short_of_storage = unit->verbs == nullptr;
  }
  if (!short_of_storage && entry->counter_count > 0) {
    entry->counters = static_cast<uint64_t*>(run_unit_storage(rcb, sizeof(uint64_t) * entry->counter_count));
    short_of_storage = entry->counters == nullptr;
  }
  if (short_of_storage) {
    issue(rcb->pcb, kMessageNoMemory, {"COUNT"});
    return nullptr;
  }
  try {
    describe_units(entry, area->format_level);
  } catch (const Damaged&) {
    damaged_count_block(rcb, block->control, kDamagedCountTables);
  }
  return entry;
}

// Moves an entry from the active list to the end of the ended list. Its units and counters are
// freed, so its program listing has to be printed before this call; names, sums and table copies
// stay.
void retire_count_entry(RCB* rcb, CNTC_BLOCK* block, CNTE_ENTRY* entry, char end) {
  free_units(rcb, entry);
  // An entry that is in a list has a previous link, so null means it was never linked.
  if (entry->previous == nullptr) internal_error(rcb, kDetailCountUnlinked);
  *entry->previous = entry->next;
  if (entry->next != nullptr) entry->next->previous = entry->previous;
  --block->active_count;
  entry->next = nullptr;
  if (block->ended_tail != nullptr) {
    block->ended_tail->next = entry;
    entry->previous = &block->ended_tail->next;
  } else {
    block->ended = entry;
    entry->previous = &block->ended;
  }
  block->ended_tail = entry;
  ++block->ended_count;
  entry->state = 'E';
  entry->end = end == 'C' ? 'C' : 'I';
}

void release_count_blocks(RCB* rcb, CNTC_BLOCK* block) {
  for (CNTE_ENTRY* list : {block->active, block->ended}) {
    while (list != nullptr) {
      CNTE_ENTRY* next = list->next;
      free_units(rcb, list);
      free_run_unit_storage(rcb, list);
      list = next;
    }
  }
  // Cleared first, so the control block does not keep a pointer to freed storage.
  block->control->count_block = nullptr;
  free_run_unit_storage(rcb, block);
}

}  // namespace runchecks
