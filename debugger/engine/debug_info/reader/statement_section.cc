// The statement section: the program parts (a starting and an ending
// program switch per program, properly nested) and, for current-form
// units, the chain of statement scopes that lets a walk by statement
// position start near its statement. From version 40.1 on the records that
// repeat a kind-396 statement's line and column are folded into it first.
#include <vector>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/debug_info/statements/statement_kinds.h"
#include "debugger/engine/debug_info/reader/unit_reading.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr int kPlainEvery = 257;  // a plain record at least every 257 statements

uint16_t kind_of(const uint8_t* s) { return get_u16(s + 2); }
uint32_t line_of(const uint8_t* s) { return get_u32(s + 8); }
int16_t column_of(const uint8_t* s) { return get_s16(s + 18); }
bool continues(const uint8_t* s) { return (s[0] & kContinuationBit) != 0; }

uint32_t control_length_of(const uint8_t* record) {
  return (record[0] & kLongControlBit) != 0 ? kLongControl : kShortControl;
}

// Folds the statement records after the kind-396 statement at `at` that
// share its line and column (passing scope markers): each becomes kind 496,
// takes the column of the next differing record when that one continues the
// statement, and otherwise loses its position.
void fold_repeats(dbi_cursor at) {
  const uint32_t line = line_of(at.position);
  const int16_t column = column_of(at.position);
  std::vector<uint8_t*> folded;
  const uint8_t* differing = nullptr;
  dbi_cursor c = at;
  dbi_cursor_advance(c, kStatementRecord);
  while (dbi_cursor_holds(c, 1)) {
    uint8_t* record = c.position;
    if ((record[0] & kControlBit) != 0) {
      // Any other control record, such as a program switch, ends the run with differing still
      // null, so the folded records lose their position.
      if (control_class(record[0]) != kContinuationClass) break;
      need(c, control_length_of(record));
      dbi_cursor_advance(c, control_length_of(record));
      continue;
    }
    need(c, kStatementRecord);
    if (line_of(record) != line || column_of(record) != column) {
      differing = record;
      break;
    }
    folded.push_back(record);
    dbi_cursor_advance(c, kStatementRecord);
  }
  for (uint8_t* record : folded) {
    record[0] |= 0x18;
    put_u16(record + 2, kFoldedStatement);
    if (differing != nullptr && continues(differing)) {
      put_u16(record + 18, get_u16(differing + 18));
      continue;
    }
    put_u16(record + 18, 0);  // column
    put_u32(record + 8, 0);   // line
    put_u32(record + 4, 0);   // file-relative line
    put_u16(record + 14, 0);  // identifier
    record[0] &= static_cast<uint8_t>(~kContinuationBit);
  }
}

// Links scope records in two ways: as a tree, with first_inner leading into a scope and next along
// one level, and through following in the order of creation. Records point at statements in the
// unit's own bytes, so those must outlive the chain.
class scope_builder {
 public:
  explicit scope_builder(prg_node* root) : root_(root), link_(&root->scopes) {}

  // Whether a scope is still open at the end of the section.
  bool open() const { return !off_ && depth_ > 0; }

  void statement(const uint8_t* s, int32_t ordinal) {
    if (!off_) take(s, ordinal);
    // Added after take(), so that the backward walk in opening() starts at the statement before
    // the opener, and its pointer into seen_ stays valid.
    seen_.push_back({s, ordinal});
  }

 private:
  struct seen_statement {
    const uint8_t* record;
    int32_t ordinal;
  };

  void take(const uint8_t* s, int32_t ordinal) {
    uint16_t kind = kind_of(s);
    if (opens_scope(kind)) return opening(s, ordinal);
    if (kind == kClosesScope) return closing(s, ordinal);
    // The counter starts full, so the first suitable statement gets a record. After that 256
    // statements must be counted before the next; an unsuitable one then only postpones it.
    if (counter_ >= kPlainEvery && !continues(s) && line_of(s) != 0 && rec_is_verb_kind(kind)) {
      plain(s, ordinal);
      return;
    }
    ++counter_;
  }

  // The opener's weight is 1 plus the verbs before it in the same run of continuing statements.
  // For verb A, continuing verb B and a continuing opener, the walk back counts 2, remembers A and
  // gives weight 3. A closing statement ends the walk and adds the weight of the newest scope
  // record.
  void opening(const uint8_t* s, int32_t ordinal) {
    int32_t count = 0;
    const seen_statement* remembered = nullptr;
    if (continues(s)) {
      for (auto at = seen_.rbegin(); at != seen_.rend(); ++at) {
        uint16_t kind = kind_of(at->record);
        if (kind == kClosesScope) {
          count += last_ != nullptr ? last_->weight : 0;
          break;
        }
        if (rec_is_verb_kind(kind)) {
          ++count;
          remembered = &*at;
        }
        if (!continues(at->record)) break;
      }
    }
    // The run's earliest verb found gets a plain record ahead of the opener, unless the newest
    // record already stands for it.
    if (remembered != nullptr && (last_ == nullptr || last_->statement != remembered->record))
      plain(remembered->record, remembered->ordinal);
    scope_record* opener = make(kScopeOpening, s, ordinal, static_cast<int16_t>(1 + count));
    *link_ = opener;
    link_ = &opener->first_inner;
    openers_.push_back(opener);
    ++depth_;
    // Makes the first suitable statement inside the scope get its own plain record.
    counter_ = kPlainEvery;
  }

  void closing(const uint8_t* s, int32_t ordinal) {
    if (--depth_ < 0) {
      // A closing statement without an opening one: this section gets no
      // scope chain at all.
      for (scope_record* at = root_->scopes; at != nullptr;) {
        // Read before the free; following reaches inner records too, which next alone would miss.
        scope_record* following = at->following;
        svc_free(at);
        at = following;
      }
      root_->scopes = nullptr;
      openers_.clear();
      last_ = nullptr;
      // link_ may still point into a freed record; with off_ set, take() is not called again and
      // nothing is written through it.
      off_ = true;
      return;
    }
    scope_record* opener = openers_.back();
    openers_.pop_back();
    // Must be saved before make(), which moves last_ to the closing record.
    scope_record* before = last_;
    scope_record* close = make(kScopeClosing, s, ordinal, opener->weight);
    close->opener = opener;
    opener->next = close;
    // In an empty scope the newest record is the opener itself, which gets no exit.
    if (before != opener) before->exit = close;
    // Later records continue at the opener's level, behind the closing record.
    link_ = &close->next;
    counter_ = 1;
  }

  void plain(const uint8_t* s, int32_t ordinal) {
    scope_record* record = make(kScopePlain, s, ordinal, 1);
    *link_ = record;
    link_ = &record->next;
    counter_ = 1;
  }

  scope_record* make(int32_t kind, const uint8_t* s, int32_t ordinal, int16_t weight) {
    auto* record = static_cast<scope_record*>(unit_alloc(sizeof(scope_record)));
    record->kind = kind;
    record->statement = s;
    record->line = line_of(s);
    record->column = column_of(s);
    record->ordinal = ordinal;
    record->weight = weight;
    if (last_ != nullptr) last_->following = record;
    last_ = record;
    return record;
  }

  prg_node* root_;
  // The empty pointer that the next opening or plain record is stored into.
  scope_record** link_;
  scope_record* last_ = nullptr;
  std::vector<scope_record*> openers_;
  std::vector<seen_statement> seen_;
  int depth_ = 0;
  int counter_ = kPlainEvery;
  bool off_ = false;
};

}  // namespace

void read_statement_section(unit_reading& reading) {
  dbi_cursor& cursor = reading.cursor;
  const uint32_t record_length = reading.old_form ? kOldStatementRecord : kStatementRecord;
  const bool folds = !reading.old_form && reading.version >= kFoldingVersion;
  scope_builder scopes(reading.root);
  std::vector<int16_t> parts;  // open program parts, innermost last
  bool opened_in_part = false;
  int16_t part_at_last_opening = 0;
  // Control records count as well: after the header a program switch is 2 and the first statement
  // behind it 3.
  int32_t ordinal = 1;  // the header
  for (;;) {
    uint8_t* record = need(cursor, 1);
    ++ordinal;
    if ((record[0] & kControlBit) != 0) {
      uint8_t klass = control_class(record[0]);
      uint32_t length = reading.old_form ? kShortControl : control_length_of(record);
      need(cursor, length);
      if (klass == kEndOfSection) {
        if (reading.build_scopes && scopes.open()) {
          if (opened_in_part) reading.fail_in(part_at_last_opening);
          else reading.fail();
        }
        // The cursor stays on the end record, which read_sections steps over.
        return;
      }
      if (reading.old_form) reading.root->upgrade_size += static_cast<int32_t>(upgraded_control_size(kStatements));
      if (klass == kProgramSwitch) {
        int16_t id = get_s16(record + 2);
        prg_node* program = unit_program(reading, id);
        if (program == nullptr) return reading.fail();
        if ((record[0] & kEndFlag) == 0) {
          // The reference is to the switch record itself, as the cursor has not advanced yet;
          // plain_section records the place behind the switch instead.
          program->stmt_ref = dbi_cursor_ref(cursor);
          parts.push_back(id);
        } else {
          program->stmt_end_ref = dbi_cursor_ref(cursor);
          if (parts.empty()) return reading.fail();
          // Parts must close innermost first: starts of 3 and 5 followed by an end of 3 fail, with
          // 5 named as the part still open.
          if (parts.back() != id) {
            int16_t open_part = parts.back();
            parts.clear();
            return reading.fail_in(open_part);
          }
          parts.pop_back();
        }
      }
      dbi_cursor_advance(cursor, length);
      continue;
    }
    need(cursor, record_length);
    if (reading.old_form) {
      // Old records are only counted here, at their upgraded size of 24 bytes instead of 20; they
      // get no folding and no scopes.
      reading.root->upgrade_size += static_cast<int32_t>(kStatementRecord);
    } else {
      // Must run before the following records reach the builder, which copies their line and
      // column.
      if (folds && kind_of(record) == kFoldingStatement) fold_repeats(cursor);
      if (reading.build_scopes) {
        if (opens_scope(kind_of(record))) {
          opened_in_part = !parts.empty();
          part_at_last_opening = opened_in_part ? parts.back() : 0;
        }
        scopes.statement(record, ordinal);
      }
    }
    dbi_cursor_advance(cursor, record_length);
  }
}

}  // namespace debugengine
