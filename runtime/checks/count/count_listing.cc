// QTR7CNTP: the COUNT listing of one program (its statement section, one
// verb section per unit, the program section) and the run-unit summary.
// Every read of the entry's table copies is bounds-checked; the sums built
// while printing are kept in the CNTI, CNTE and CNTC entries.

#include <string>
#include <vector>

#include "runtime/checks/core_services.h"
#include "runtime/checks/count/count_listing.h"
#include "runtime/checks/count/count_verbs.h"
#include "runtime/checks/text_forms.h"

namespace runchecks {
namespace {

constexpr size_t kStatementNumberBytes = 12;
constexpr size_t kUnitNameBytes = 90;
// The width of the name column, 5 to 34 in the program rule. A longer name would run into the
// figures at 37, so it gets a row of its own.
constexpr size_t kNameOnFiguresRow = 30;
constexpr size_t kSplitMethodName = 163;
constexpr uint32_t kGroupEntry = 12;
constexpr uint32_t kStatementPosition = 8;

std::string figure(uint64_t value) { return count_field(value); }

// Active rows, total rows, their percentage, the executions and (with a
// whole) their percentage of it, from `column` on: the verb rows start at
// 27, the program and summary rows at 37.
ListingRow& put_figures(ListingRow& row, size_t column, const COUNT_SUMS& sums, const uint64_t* whole) {
  // The steps match the dash ranges of both rules: from 27 the fields start at 27, 43, 59, 69 and
  // 85, from 37 at 37, 53, 69, 79 and 95.
  row.at(column, figure(sums.active_verbs)).at(column + 16, figure(sums.total_verbs));
  row.at(column + 32, percentage_field(sums.active_verbs, sums.total_verbs));
  row.at(column + 42, figure(sums.executions));
  if (whole != nullptr) row.at(column + 58, percentage_field(sums.executions, *whole));
  return row;
}

// The section's rule, then its totals row.
bool close_section(ListingWriter& writer, ListingLayout layout, const COUNT_SUMS& sums) {
  if (!writer.put(rule_row(layout))) return false;
  bool verbs = layout == ListingLayout::kVerbs;
  ListingRow totals(verbs ? kShortRowBytes : kFigureRowBytes);
  // The totals row is the whole itself, so it gets no share of the executions.
  return writer.put(put_figures(totals, verbs ? 27 : 37, sums, nullptr));
}

// Leaves out the executions, because callers sum them before the first row is printed; adding them
// here would count them twice.
void add(COUNT_SUMS& to, const COUNT_SUMS& more) {
  to.active_verbs += more.active_verbs;
  to.total_verbs += more.total_verbs;
}

class ProgramListing {
 public:
  ProgramListing(RCB* rcb, CNTC_BLOCK* block, CNTE_ENTRY* entry)
      : rcb_(rcb), block_(block), entry_(entry), writer_(rcb), ranges_(entry->range_table),
        groups_(entry->group_table), statements_(entry->statement_table) {
    for (CNTI_ENTRY* unit = entry->units; unit != nullptr; unit = unit->next) {
      // A class unit at the head of the list gets no statement rows, verb section or program row,
      // yet it stays in entry->units and counts in unit_count.
      if (!(unit == entry->units && unit->kind == 'C')) units_.push_back(unit);
    }
  }

  // The order matters: the statement rows fill each unit's verb table, the verb sections turn
  // those into unit sums, and the program section adds these up for the entry. Printing an entry
  // twice would double its verb figures, and name_cursor would already be past the names.
  bool print() {
    if (!statement_section()) return false;
    for (CNTI_ENTRY* unit : units_) {
      if (!verb_section(unit)) return false;
    }
    return program_section();
  }

 private:
  bool heading(int32_t request, CNTI_ENTRY* unit = nullptr) {
    // Makes the first row below the new headings open a section.
    writer_.start_section();
    return QTR7CNTH(rcb_, request, block_, entry_, unit) == 0;
  }

  uint64_t counter(uint32_t k) const {
    if (k >= entry_->counter_count) throw Damaged{};
    return entry_->counters[k];
  }
  uint32_t rows_of_counter(uint32_t k) const {
    // Zero past the last counter lets the row loop step beyond it at the end of the last unit;
    // only reading a count there is treated as damage.
    return k < entry_->counter_count ? statements_.half(22 + uint64_t{4} * k) : 0;
  }

  std::string unit_name(const CNTI_ENTRY* unit, bool second = false) const {
    const uint8_t* name = unit->name;
    // Steps over the first name's length byte and text to the second name, which prototype methods
    // have.
    if (second) name += 1 + uint64_t{*ranges_.inside(name, 1)};
    return listing_name(counted_name(ranges_, name), entry_->code_set);
  }

  std::string next_procedure_name() {
    std::string_view name = counted_name(statements_, entry_->name_cursor);
    // Moves on by the length in the copy, not by that of the converted text, which may differ. The
    // names have no index, so procedure rows must be met in table order.
    entry_->name_cursor += 1 + name.size();
    return listing_name(name, entry_->code_set);
  }

  static std::string statement_number(uint16_t copy, uint32_t line) {
    std::string text = copy != 0 ? std::to_string(copy) + "-" + std::to_string(line) : std::to_string(line);
    if (text.size() > kStatementNumberBytes) text.erase(0, text.size() - kStatementNumberBytes);
    return text;
  }

  // One statement row; false when SYSCOUNT refused it.
  bool statement_row(CNTI_ENTRY* unit, uint64_t r, uint64_t position, uint16_t copy, uint32_t k, bool division,
                     uint64_t total) {
    uint8_t verb = *statements_.inside(unit->verb_codes + r, 1);
    // The line number is the 3-byte value at offset 3 of the 8-byte position record.
    uint32_t line = read_u24(groups_.inside(unit->statements + position * kStatementPosition, kStatementPosition) + 3);
    ListingRow row(kShortRowBytes);
    if (verb == kProcedureNameRow) {
      // The division heading is normally row 0. While `division` is false, which happens when the
      // entry starts with a class unit, row 0 is passed over and row 1 is the heading.
      bool heads_division = (r == 0 && division) || (!division && r == 1);
      if (r == 0 && !division) return true;
      if (heads_division) {
        std::string name = unit_name(unit, unit->kind == 'P');
        row.at(19, "PROCEDURE DIVISION").at(40, name);
      } else {
        std::string name = next_procedure_name();
        row = ListingRow(name.size() + 18 > 62 ? name.size() + 18 : kShortRowBytes);
        row.at(19, name);
      }
    } else if (verb < kFirstUnlistedRow) {
      uint8_t code = internal_verb_code_of_row(rcb_->pcb, verb);
      uint64_t count = counter(k);
      VERB_COUNT_ENTRY& counted = unit->verbs[code - 1];
      // Every listed verb row counts towards the total, but only one whose counter is not zero
      // counts as active.
      ++counted.total_rows;
      if (count != 0) {
        ++counted.active_rows;
        counted.executions += count;
      }
      row.at(23, verb_name(code)).at(51, figure(count)).at(68, percentage_field(count, total));
    } else {
      // Rows with these codes are not printed, but the caller still counts them, so verb codes and
      // positions stay in step.
      return true;
    }
    row.ending_at(4 + kStatementNumberBytes, statement_number(copy, line));
    return writer_.put(row);
  }

  bool statement_section() {
    // The total is needed before the first row, as each row shows its share. A counter stands for
    // a run of statements, so it is multiplied by the number at 20 + 4 * i: a count of 10 over 3
    // statements adds 30.
    uint64_t total = 0;
    for (uint32_t i = 0; i < entry_->counter_count; ++i) {
      total += entry_->counters[i] * statements_.half(20 + uint64_t{4} * i);
    }
    if (!heading(kHeadStatements)) return false;
    bool class_first = entry_->units != nullptr && entry_->units->kind == 'C';
    bool first_unit = !class_first, division = !class_first;
    uint32_t k = 0;
    for (CNTI_ENTRY* unit : units_) {
      uint64_t r = 0;
      // The row at which counter k gives way to the next. With runs of 4 and 3 rows it is 4, then
      // 7; when row 0 is the extra one passed over, the first run ends at 5.
      uint64_t end = uint64_t{rows_of_counter(k)} + (division ? 0 : 1);
      for (uint32_t g = 0; g < unit->group_count; ++g) {
        const uint8_t* group = groups_.inside(unit->groups + uint64_t{kGroupEntry} * g, kGroupEntry);
        uint16_t copy = read_at<uint16_t>(group + 4);
        uint32_t rows = read_at<uint16_t>(group + 6);
        // The first group of a leading program or prototype method counts one row more than there
        // are verb codes. It is taken off here, and r + 1 skips its position record.
        if (first_unit && g == 0 && rows > 0) --rows;
        for (uint32_t i = 0; i < rows; ++i) {
          if (!statement_row(unit, r, first_unit ? r + 1 : r, copy, k, division, total)) return false;
          if (++r == end) end += rows_of_counter(++k);
        }
      }
      first_unit = false;
      // Only the first unit with groups has the extra row, so a unit without groups leaves the
      // flag alone.
      if (!division && unit->group_count > 0) division = true;
    }
    if (!writer_.put(rule_row(ListingLayout::kStatements))) return false;
    return writer_.put(ListingRow(kStatementTotalBytes).at(51, figure(total)));
  }

  bool verb_section(CNTI_ENTRY* unit) {
    uint64_t executions = 0;
    // Summed first, because each verb row shows its share of the unit's executions.
    for (uint32_t i = 0; i < kVerbEntries; ++i) executions += unit->verbs[i].executions;
    unit->sums = {0, 0, executions};
    if (!heading(kHeadVerbs, unit)) return false;
    bool any = false;
    for (uint8_t place = 1; place <= kVerbPlaces; ++place) {
      uint8_t code = verb_at_place(place);
      if (code == 0) continue;
      const VERB_COUNT_ENTRY& verb = unit->verbs[code - 1];
      // Verbs that do not occur are left out; one that occurs but never ran still gets a row, with
      // zero active rows.
      if (verb.total_rows == 0) continue;
      COUNT_SUMS sums{verb.active_rows, verb.total_rows, verb.executions};
      ListingRow row(kShortRowBytes);
      row.at(5, verb_name(code));
      if (!writer_.put(put_figures(row, 27, sums, &executions))) return false;
      add(unit->sums, sums);
      any = true;
    }
    // Without a verb row there is nothing to total, so the rule and totals row are left out.
    return !any || close_section(writer_, ListingLayout::kVerbs, unit->sums);
  }

  bool program_section() {
    if (entry_->unit_count < 2) {
      // A single unit's section would repeat its verb totals, so its sums are passed straight to
      // the entry for the run-unit summary.
      entry_->sums = entry_->units != nullptr ? entry_->units->sums : COUNT_SUMS{};
      return true;
    }
    COUNT_SUMS program{0, 0, 0};
    for (CNTI_ENTRY* unit = entry_->units; unit != nullptr; unit = unit->next) program.executions += unit->sums.executions;
    if (!heading(kHeadPrograms)) return false;
    for (CNTI_ENTRY* unit : units_) {
      std::string name(utf8_cut(unit_name(unit), kUnitNameBytes));
      ListingRow row(kFigureRowBytes);
      if (name.size() > kNameOnFiguresRow) {
        // The name goes on its own row, tied to the figures row that follows it.
        if (!writer_.put(ListingRow(kFigureRowBytes).at(5, name), 1)) return false;
      } else {
        row.at(5, name);
      }
      if (!writer_.put(put_figures(row, 37, unit->sums, &program.executions))) return false;
      add(program, unit->sums);
    }
    entry_->sums = program;
    return close_section(writer_, ListingLayout::kPrograms, program);
  }

  RCB* rcb_;
  CNTC_BLOCK* block_;
  CNTE_ENTRY* entry_;
  ListingWriter writer_;
  CopiedTable ranges_, groups_, statements_;
  std::vector<CNTI_ENTRY*> units_;
};

// The run-unit summary: one entry per active program, class or method.
bool print_summary(RCB* rcb, CNTC_BLOCK* block) {
  // Uses the sums that each entry's own listing left behind, so the active programs must be
  // printed first. With fewer than two there is nothing to compare.
  if (block->active_count < 2) return true;
  COUNT_SUMS run_unit{0, 0, 0};
  for (CNTE_ENTRY* e = block->active; e != nullptr; e = e->next) run_unit.executions += e->sums.executions;
  if (QTR7CNTH(rcb, kHeadSummary, block, nullptr, nullptr) != 0) return false;
  ListingWriter writer(rcb);
  auto alone = [&writer](const std::string& name, uint16_t keep) {
    return writer.put(ListingRow(kFigureRowBytes).at(5, name), keep);
  };
  for (CNTE_ENTRY* e = block->active; e != nullptr; e = e->next) {
    std::string name(e->name, e->name_length), class_name(e->class_name, e->class_name_length);
    ListingRow row(kFigureRowBytes);
    std::string shown = e->kind == 'E' ? name : e->kind == 'C' ? class_name : class_name + "[" + name + "]";
    if (e->kind == 'P' && shown.size() >= kSplitMethodName) {
      std::string method = "[" + name + "]";
      bool method_fits = method.size() <= kNameOnFiguresRow;
      // Ties the class row to what follows: a 140-byte class with a 25-byte method gives
      // "[method]" of 27 bytes, which shares the figures row, so 1; a 30-byte method gives 32,
      // needs its own row, and makes it 2.
      if (!alone(class_name, method_fits ? 1 : 2)) return false;
      shown = method;
    }
    if (shown.size() <= kNameOnFiguresRow) {
      row.at(5, shown);
    } else if (!alone(shown, 1)) {
      return false;
    }
    if (!writer.put(put_figures(row, 37, e->sums, &run_unit.executions))) return false;
    add(run_unit, e->sums);
  }
  block->sums = run_unit;
  return close_section(writer, ListingLayout::kPrograms, run_unit);
}

}  // namespace
}  // namespace runchecks

// Damage found anywhere while printing surfaces here as Damaged and ends the program. A refused
// row or heading set stops the listing and returns kListingFailed.
int32_t QTR7CNTP(RCB* rcb, int32_t request, DBGC_BLOCK* control, void* count_block, void* count_entry) {
  using namespace runchecks;
  auto* block = static_cast<CNTC_BLOCK*>(count_block);
  bool printed = false;
  try {
    switch (request) {
      case kPrintProgram:
        printed = ProgramListing(rcb, block, static_cast<CNTE_ENTRY*>(count_entry)).print();
        break;
      case kPrintRunUnit: printed = print_summary(rcb, block); break;
      default: internal_error(rcb, kDetailBadPrintRequest);
    }
  } catch (const Damaged&) {
    damaged_count_block(rcb, control, kDamagedCountTables);
  }
  return printed ? 0 : kListingFailed;
}
