// QTR7CNTH: the page headings of one section of the COUNT listing (title,
// name lines, column lines and rule), handed to SYSCOUNT as its headings.

#include <cstdio>

#include "platform/os/processes/process.h"
#include "runtime/checks/core_services.h"
#include "runtime/checks/count/count_listing.h"

namespace runchecks {
namespace {

using HeadingSet = std::vector<std::pair<std::string, uint8_t>>;

constexpr size_t kTitleBytes = 114;
constexpr char kStatementTitle[] = "  STATEMENT EXECUTION COUNT    ";
constexpr char kVerbTitle[] = "  VERB EXECUTION COUNT         ";
constexpr char kMethodLine[] = "                               METHOD-NAME :";

// Builds the title at fixed columns. The longest ending text has 24 characters and fills columns
// 27 to 50, just short of DATE at 51, so a longer one would be overwritten.
std::string title_line(const CNTC_BLOCK* block, bool with_ids, PCB* pcb) {
  const char* end = block->end_kind == 'I'   ? "(END OF INITIAL PROGRAM)"
                    : block->end_kind == 'C' ? "(CANCEL PROGRAM)"
                    : block->end_kind == 'R' ? "(END OF RUN UNIT)"
                                             : "";
  ListingRow row(kTitleBytes);
  row.at(1, "Quorvane COUNT INFORMATION").at(27, end);
  // Date and time are taken at their full field size, without looking for a terminator.
  row.at(51, "DATE").at(56, std::string_view(block->date, sizeof block->date));
  row.at(68, "TIME").at(73, std::string_view(block->time, sizeof block->time));
  if (with_ids) {
    // The text takes 26 characters and its terminator, and at column 83 it ends at 108, within the
    // title's 114.
    char ids[32];
    std::snprintf(ids, sizeof ids, "PID=%08X  TID=%08X", pcb->process_id, platform::os::thread_id());
    row.at(83, ids);
  }
  return row.text();
}

// A title of 31 characters and a label of 14 end at column 45, so one blank stays before the name
// at 47. A name running past column 120 lengthens the line instead of being cut.
std::string name_line(std::string_view label, std::string_view name) {
  return ListingRow(kNameLineBytes).at(1, label).at(47, name).text();
}

// Entry names were converted to UTF-8 by store_name and have no terminator, so the stored length
// sets the end.
std::string entry_name(const CNTE_ENTRY* entry) { return std::string(entry->name, entry->name_length); }
std::string entry_class(const CNTE_ENTRY* entry) { return std::string(entry->class_name, entry->class_name_length); }

// The two column lines and the rule; the program layout names its first
// column `name_column` from column `name_at`.
void add_columns(HeadingSet& set, ListingLayout layout, const char* name_column = "", size_t name_at = 14) {
  // The texts stand over the dash ranges in rule_row and the columns used by put_figures; a column
  // moved here has to be moved there as well.
  ListingRow first(kNameLineBytes), second(kNameLineBytes);
  switch (layout) {
    case ListingLayout::kStatements:
      first.at(7, "STATEMENT").at(54, "EXECUTION").at(67, "PERCENTAGE");
      second.at(9, "NUMBER").at(23, "PROCEDURE-NAME/VERB-ID").at(56, "COUNT").at(73, "(%)");
      break;
    case ListingLayout::kVerbs:
      first.at(58, "PERCENTAGE").at(84, "PERCENTAGE");
      second.at(11, "VERB-ID").at(29, "ACTIVE VERB").at(45, "TOTAL VERB").at(64, "(%)");
      second.at(69, "EXECUTION COUNT").at(90, "(%)");
      break;
    case ListingLayout::kPrograms:
      first.at(69, "PERCENTAGE").at(95, "PERCENTAGE");
      // Program and method sections start this text at 14, while the longer summary text starts at
      // 7 to stay within the name column, 5 to 34.
      second.at(name_at, name_column);
      second.at(39, "ACTIVE VERB").at(55, "TOTAL VERB").at(74, "(%)").at(79, "EXECUTION COUNT").at(100, "(%)");
      break;
  }
  set.emplace_back(first.text(), 2);
  set.emplace_back(second.text(), 1);
  set.emplace_back(rule_row(layout), 1);
}

// The only heading set whose title carries the process and thread ids. A class entry is headed by
// its class name, and a prototype method adds its method name on a line of its own.
HeadingSet statement_headings(const CNTC_BLOCK* block, const CNTE_ENTRY* entry, PCB* pcb) {
  HeadingSet set{{title_line(block, true, pcb), 3}};
  if (entry->kind == 'E') {
    set.emplace_back(name_line(std::string(kStatementTitle) + "PROGRAM-NAME :", entry_name(entry)), 3);
  } else {
    set.emplace_back(name_line(std::string(kStatementTitle) + "CLASS-NAME  :", entry_class(entry)), 3);
    if (entry->kind == 'P') set.emplace_back(name_line(kMethodLine, entry_name(entry)), 1);
  }
  add_columns(set, ListingLayout::kStatements);
  return set;
}

// Empty for a unit kind that has no verb section.
HeadingSet verb_headings(const CNTC_BLOCK* block, const CNTE_ENTRY* entry, const CNTI_ENTRY* unit, PCB* pcb) {
  // The empty set makes QTR7CNTH report success without sending headings, so the caller does not
  // take it for a refusal.
  if (unit->kind != 'E' && unit->kind != 'P' && unit->kind != 'I' && unit->kind != 'M') return {};
  HeadingSet set{{title_line(block, false, pcb), 0}};
  bool program = unit->kind == 'E' || unit->kind == 'I';
  set.emplace_back(name_line(std::string(kVerbTitle) + (program ? "PROGRAM-NAME :" : "CLASS-NAME  :"),
                             program ? entry_name(entry) : entry_class(entry)),
                   3);
  if (unit->kind == 'P') set.emplace_back(name_line(kMethodLine, entry_name(entry)), 1);
  if (unit->kind == 'I' || unit->kind == 'M') {
    // Unlike the entry's names, a unit's name is still in the program's code set inside the range
    // table copy, so it is converted here. A name that leaves the copy throws Damaged, which
    // QTR7CNTH catches.
    std::string name = listing_name(counted_name(CopiedTable(entry->range_table), unit->name), entry->code_set);
    if (unit->kind == 'M') {
      set.emplace_back(name_line(kMethodLine, name), 1);
    } else {
      // The opening parenthesis uses the blank column 46 and the closing one follows the name: a
      // name of 3 bytes takes 47 to 49 and the parenthesis 50.
      set.emplace_back(ListingRow(kNameLineBytes).at(46, "(").at(47, name).at(47 + name.size(), ")").text(), 1);
    }
  }
  add_columns(set, ListingLayout::kVerbs);
  return set;
}

// Program entries list programs and other entries list methods, so both the name line and the
// first column follow the entry's kind.
HeadingSet program_headings(const CNTC_BLOCK* block, const CNTE_ENTRY* entry, PCB* pcb) {
  HeadingSet set{{title_line(block, false, pcb), 0}};
  if (entry->kind == 'E') {
    set.emplace_back(name_line("  PROGRAM EXECUTION COUNT      PROGRAM-NAME :", entry_name(entry)), 3);
  } else {
    set.emplace_back(name_line("  METHOD EXECUTION COUNT        CLASS-NAME :", entry_class(entry)), 3);
  }
  add_columns(set, ListingLayout::kPrograms, entry->kind == 'E' ? "PROGRAM-NAME" : "METHOD-NAME");
  return set;
}

// Needs no entry, as the summary covers all active ones; the name column is therefore worded for
// programs, classes and methods alike.
HeadingSet summary_headings(const CNTC_BLOCK* block, PCB* pcb) {
  HeadingSet set{{title_line(block, false, pcb), 0}};
  set.emplace_back(ListingRow(kNameLineBytes).at(1, "  PROGRAM/CLASS/PROTOTYPE METHOD EXECUTION COUNT ").text(), 3);
  add_columns(set, ListingLayout::kPrograms, "PROGRAM/CLASS/METHOD-NAME", 7);
  return set;
}

}  // namespace
}  // namespace runchecks

// Builds the set for one section and sends it as a whole. The entry is not used for the summary,
// and the unit is used only for the verb section, so print_summary passes null for both.
int32_t QTR7CNTH(RCB* rcb, int32_t request, void* count_block, void* count_entry, void* count_unit) {
  using namespace runchecks;
  auto* block = static_cast<CNTC_BLOCK*>(count_block);
  auto* entry = static_cast<CNTE_ENTRY*>(count_entry);
  HeadingSet set;
  try {
    switch (request) {
      case kHeadStatements: set = statement_headings(block, entry, rcb->pcb); break;
      case kHeadVerbs: set = verb_headings(block, entry, static_cast<CNTI_ENTRY*>(count_unit), rcb->pcb); break;
      case kHeadPrograms: set = program_headings(block, entry, rcb->pcb); break;
      case kHeadSummary: set = summary_headings(block, rcb->pcb); break;
      default: internal_error(rcb, kDetailBadHeadingRequest);
    }
  } catch (const Damaged&) {
    damaged_count_block(rcb, block->control, kDamagedCountTables);
  }
  // Nothing to send is not a failure; the result is nonzero only when SYSCOUNT refuses a set.
  if (set.empty()) return 0;
  return send_headings(rcb, set) ? 0 : kListingFailed;
}
