/*
 * Turns the location operand of a subcommand into the loc_node list at cmd->locations.
 * opr_parse_location folds a copy of the text, picks the form from that copy and passes the work
 * to single(), statement_kinds(), file_name() or positions(). The last of these walks a comma
 * list, with one node per item and a chain of stmt_pos records for each position given. Status 0
 * means the location is recorded, 1 that a message was queued and 100 that an allocation failed; a
 * non-zero status is passed straight up.
 */
#include "debugger/engine/operands/syntax/location_operands.h"

#include <cstring>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/operands/syntax/statement_keywords.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kEmptyOperand = 12040;
// Nine digits reach 999999999 at most, so the sum in number() cannot overflow 32 bits.
constexpr int kSignificantDigits = 9;

bool blank(uint8_t byte) { return byte == ' ' || byte == '\t'; }
bool digit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
bool ends_position(uint8_t byte) { return blank(byte) || byte == ',' || byte == ':'; }

// The refusal of a location: the message number, queued once.
struct refused {};

// One parse of one operand text into one parsed_cmd. The mode goes into the low half of the node
// flags, chooses the field a number is stored in and rules out some notations.
class location_parse {
 public:
  location_parse(const uint8_t* text, uint32_t length, uint16_t mode, parsed_cmd* cmd)
      : text_(text), length_(length), mode_(mode), cmd_(cmd) {}

  // A form with a node of its own (forms 1 to 9).
  int single(uint8_t kind) {
    loc_node* node = first_node();
    if (node == nullptr) return 100;
    node->kind = kind;
    // Only the low four bits are replaced. The high ones may already be set on an existing node,
    // and the RUNT conflict check reads 0x30 from them. The "*" form leaves the flags untouched.
    if (kind != kLocAll) node->flags = static_cast<uint8_t>((node->flags & 0xF0) | mode_);
    return 0;
  }

  // A node already in cmd->locations is reused rather than replaced, which keeps the flag bits it
  // carries.
  loc_node* first_node() {
    if (cmd_->locations != nullptr) return cmd_->locations;
    cmd_->locations = new_node();
    return cmd_->locations;
  }

  // The list of statement positions or ranges.
  int positions() {
    uint32_t begin = 0, end = length_;
    if (length_ != 0 && text_[0] == '(') {
      // An opening parenthesis needs its partner as the very last byte, and "()" is refused as
      // empty.
      if (text_[length_ - 1] != ')' || length_ == 2) return refuse_text(18, 0, length_);
      begin = 1;
      end = length_ - 1;
    }
    loc_node* previous = nullptr;
    for (uint32_t at = begin; at < end;) {
      while (at < end && (blank(text_[at]) || text_[at] == ',')) ++at;
      if (at == end) return refuse_text(18, 0, length_);
      // Nodes are linked before their positions are read, so a refused list leaves the nodes made
      // so far in cmd->locations.
      loc_node* node = previous == nullptr ? first_node() : new_node();
      if (node == nullptr) return 100;
      if (previous != nullptr) previous->next = node;
      previous = node;
      node->kind = kLocStatements;
      node->flags = static_cast<uint8_t>((node->flags & 0xF0) | mode_);
      end_ = end;
      // An empty position answers 0 and leaves the chain as it was, so ":5" and "5:" are both
      // accepted as ranges with one side not given.
      if (const int status = position(at, &node->start, &node->start_text); status != 0) return status;
      skip_blanks(at);
      if (at < end && text_[at] == ':') {
        ++at;
        skip_blanks(at);
        if (const int status = position(at, &node->end, &node->end_text); status != 0) return status;
        skip_blanks(at);
        if (at < end && text_[at] == ':') {
          svc_add_message(20, "");
          return 1;
        }
        node->kind |= kLocRange;
      }
      // Blanks were skipped above, so anything but a comma here is leftover text: "1 2" is refused
      // with message 18 quoting "1 2".
      if (at < end && text_[at] != ',') return refuse_text(18, item_start_, item_extent(item_start_));
      while (at < end && text_[at] == ',') ++at;
    }
    return 0;
  }

 private:
  loc_node* new_node() {
    auto* node = static_cast<loc_node*>(svc_alloc(sizeof(loc_node), kWorkPool, 1, 0));
    if (node != nullptr) node->kind_code = kLocNodeRecord;
    return node;
  }

  void skip_blanks(uint32_t& at) const {
    while (at < end_ && blank(text_[at])) ++at;
  }

  // The item from `from` up to "," or ":", trailing blanks and tabs cut.
  uint32_t item_extent(uint32_t from) const {
    uint32_t to = from;
    while (to < end_ && text_[to] != ',' && text_[to] != ':') ++to;
    while (to > from && blank(text_[to - 1])) --to;
    return to - from;
  }

  // Returns the status for a queued message, so callers can refuse and leave in one statement.
  int refuse_text(uint16_t number, uint32_t from, uint32_t length) {
    svc_add_message(number, "%.*s", static_cast<int>(length), reinterpret_cast<const char*>(text_ + from));
    return 1;
  }
  int refuse_item(uint16_t number) { return refuse_text(number, item_start_, item_extent(item_start_)); }

  // One position at `at` into `chain`; `name` gets a procedure name's text.
  int position(uint32_t& at, stmt_pos** chain, name_record** name) {
    // Set before anything is read, because the refusals below quote the item from its start rather
    // than from the byte that failed.
    item_start_ = at;
    if (at == end_ || ends_position(text_[at])) return 0;
    if (text_[at] == '*') return procedure(at, chain, name);
    stmt_pos** place = chain;
    bool after_slash = false;
    // Each pass reads one number group, and a "/" chains another record through route_next. 10/2/3
    // gives three records, the first two marked kPosContinued.
    for (;;) {
      auto* record = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kWorkPool, 1, 0));
      if (record == nullptr) return 100;
      record->tag = kStmtPosRecord;
      *place = record;
      if (const int status = numbers(at, record, after_slash); status != 0) return status;
      if (at + 1 < end_ && text_[at] == '/') {
        // A file number and a "/" route exclude each other: this refuses 1-10/2, and numbers()
        // refuses 10/1-2 through after_slash.
        if ((record->request & kPosFileNumber) != 0) return refuse_item(18);
        if (mode_ == 10 || mode_ == 8) return refuse_text(4099, item_start_, item_extent(item_start_));
        record->request |= kPosContinued;
        ++at;
        place = &record->route_next;
        after_slash = true;
        continue;
      }
      // Catches whatever numbers() left unread, including an operator with nothing behind it, such
      // as the "." of "12." or the "/" of "12/".
      if (at < end_ && !ends_position(text_[at])) return refuse_item(18);
      return 0;
    }
  }

  // A run of digits: 0 with the value, or the message's status.
  int number(uint32_t& at, uint32_t* value, bool* zero) {
    // At least one digit is required. Leading zeros are passed over before counting, so
    // 0000000000012 has two significant digits and is accepted, while ten significant digits give
    // message 17.
    if (at >= end_ || !digit(text_[at])) return refuse_item(18);
    while (at < end_ && text_[at] == '0') ++at;
    uint32_t significant = 0, result = 0;
    *zero = true;
    for (; at < end_ && digit(text_[at]); ++at) {
      if (++significant > kSignificantDigits) return refuse_item(17);
      result = result * 10 + static_cast<uint32_t>(text_[at] - '0');
      *zero = false;
    }
    *value = result;
    return 0;
  }

  void store(stmt_pos* record, uint32_t value) const {
    if (mode_ == 0) record->file_line = value;
    else if (mode_ == 1) record->line = value;
    else record->stmt_id = value;
  }

  // Reads [file-]number, then either .verb or +column. In 2-15.3 the first value becomes the file
  // number 2, 15 goes to the field the mode selects and 3 becomes in_line.
  int numbers(uint32_t& at, stmt_pos* record, bool after_slash) {
    uint32_t value = 0;
    bool zero = false;
    if (const int status = number(at, &value, &zero); status != 0) return status;
    if (at + 1 < end_ && text_[at] == '-') {
      // `zero` still describes the number before the hyphen, so file number 0 is refused.
      if (zero || after_slash) return refuse_item(18);
      if (mode_ == 10) return refuse_text(4103, item_start_, item_extent(item_start_));
      record->file_no = static_cast<int16_t>(static_cast<uint16_t>(value));
      record->request |= kPosFileNumber;
      ++at;
      if (const int status = number(at, &value, &zero); status != 0) return status;
      if (at < end_ && text_[at] == '-') return refuse_item(18);
    }
    // A zero is not stored; the record's field is simply left as allocated.
    if (!zero) store(record, value);
    if (at + 1 < end_ && text_[at] == '.' && text_[at + 1] != 'T' && text_[at + 1] != 't') {
      ++at;
      if (const int status = number(at, &value, &zero); status != 0) return status;
      // The verb is limited to 1 to 99 and the column below to 1 to 32767; outside these, message
      // 17 quotes the whole item.
      if (value < 1 || value > 99) return refuse_item(17);
      record->in_line = static_cast<int32_t>(value);
      record->request |= kPosVerb;
    } else if (at + 1 < end_ && text_[at] == '+') {
      ++at;
      if (const int status = number(at, &value, &zero); status != 0) return status;
      if (value < 1 || value > 32767) return refuse_item(17);
      record->column = static_cast<int16_t>(value);
    }
    return 0;
  }

  // The next word of a procedure name at `at`: its extent, or an empty one
  // at the end, a ":" or a ",".
  bool next_word(uint32_t& at, uint32_t* from, uint32_t* to) const {
    while (at < end_ && blank(text_[at])) ++at;
    *from = at;
    if (at == end_ || text_[at] == ':' || text_[at] == ',') {
      *to = at;
      return false;
    }
    while (at < end_ && !ends_position(text_[at])) at += chr_width(text_ + at, end_ - at);
    *to = at;
    return true;
  }

  // The checks of one word of a procedure name (not in UTF-8 sessions).
  int check_word(uint32_t from, uint32_t to) {
    if (ses_modes().code_set == kNamesUtf8) return 0;
    // The first byte decides the kind of the whole word. Mixing double-byte and single-byte
    // characters gives message 18 for the item, while a bad character within the right kind gives
    // message 16 and is quoted after it.
    const bool national = chr_is_lead_byte(text_[from]);
    for (uint32_t at = from; at < to;) {
      const uint32_t width = chr_width(text_ + at, to - at);
      const bool lead = chr_is_lead_byte(text_[at]);
      if (national) {
        if (!lead) return refuse_item(18);
        if (width == 1 || !chr_is_valid_trail(text_ + at)) return refuse_character(at, width);
      } else if (lead) {
        return refuse_item(18);
      } else if (!chr_is_word_char(text_[at])) {
        return refuse_character(at, width);
      }
      at += width;
    }
    if (national) {
      // The last double-byte character starts two bytes before the end. Neither kind of word may
      // begin or end with a hyphen.
      const uint32_t last = to - from >= 2 ? to - 2 : from;
      if (chr_is_national_hyphen(text_ + from) || chr_is_national_hyphen(text_ + last)) return refuse_item(18);
    } else if (text_[from] == '-' || text_[to - 1] == '-') {
      return refuse_item(18);
    }
    return 0;
  }

  int refuse_character(uint32_t at, uint32_t width) {
    svc_add_message(16, "%.*s%.*s", static_cast<int>(item_extent(item_start_)),
                    reinterpret_cast<const char*>(text_ + item_start_), static_cast<int>(width),
                    reinterpret_cast<const char*>(text_ + at));
    return 1;
  }

  name_record* word_name(uint32_t from, uint32_t to) const {
    return svc_make_name(static_cast<uint16_t>(to - from), 0, text_ + from, kWorkPool);
  }

  // "*" name [IN|OF name].
  int procedure(uint32_t& at, stmt_pos** chain, name_record** name) {
    // Kept so that the name text can be cut from just after the star to the end of the last word,
    // with the blanks between the words as given.
    const uint32_t after_star = ++at;
    uint32_t from = 0, to = 0;
    if (!next_word(at, &from, &to)) return refuse_item(18);
    if (const int status = check_word(from, to); status != 0) return status;
    auto* record = static_cast<stmt_pos*>(svc_alloc(sizeof(stmt_pos), kWorkPool, 1, 0));
    if (record == nullptr) return 100;
    record->tag = kStmtPosRecord;
    record->request = kPosProcedure;
    *chain = record;
    if ((record->section_name = word_name(from, to)) == nullptr) return 100;
    uint32_t end_of_form = to;
    if (next_word(at, &from, &to)) {
      const uint32_t length = to - from;
      const char* word = reinterpret_cast<const char*>(text_ + from);
      // Both spellings are compared because the text is read as given unless the session folds
      // names.
      if (length != 2 || !(std::memcmp(word, "IN", 2) == 0 || std::memcmp(word, "in", 2) == 0 ||
                           std::memcmp(word, "OF", 2) == 0 || std::memcmp(word, "of", 2) == 0))
        return refuse_item(18);
      if (!next_word(at, &from, &to)) return refuse_item(18);
      if (const int status = check_word(from, to); status != 0) return status;
      // The first word was stored as the section; a qualifier shows it to be the paragraph. For
      // *P1 IN S1 the record ends with paragraph_name P1 and section_name S1, and `name` gets "P1
      // IN S1".
      record->paragraph_name = record->section_name;
      if ((record->section_name = word_name(from, to)) == nullptr) return 100;
      record->request |= kPosQualified;
      end_of_form = to;
      uint32_t more_from = 0, more_to = 0;
      if (next_word(at, &more_from, &more_to)) return refuse_item(18);
    }
    // Looking for a further word has moved `at` past the blanks; it goes back to the end of the
    // form.
    at = end_of_form;
    *name = svc_make_name(static_cast<uint16_t>(end_of_form - after_star), 0, text_ + after_star, kWorkPool);
    return *name == nullptr ? 100 : 0;
  }

  const uint8_t* text_;
  uint32_t length_;
  uint32_t end_ = 0;
  uint16_t mode_;
  parsed_cmd* cmd_;
  uint32_t item_start_ = 0;
};

bool starts(const uint8_t* text, uint32_t length, const char* word) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(word));
  return length >= n && std::memcmp(text, word, n) == 0;
}
// `length` bytes of `text` that begin the word `full`, for one of the two
// lengths a short form may have.
bool abbreviates(const uint8_t* text, uint32_t length, const char* full, uint32_t short_length) {
  // Just two lengths match: ENT and ENTRY are taken for ENTRY, but ENTR is not and falls through
  // to the statement positions.
  return (length == short_length || length == std::strlen(full)) && std::memcmp(text, full, length) == 0;
}

int refuse_form(const char* form) {
  svc_add_message(18, "%.*s", static_cast<int>(std::strlen(form)), form);
  return 1;
}

// The statement kinds inside STMT( or STM(.
int statement_kinds(const uint8_t* text, uint32_t length, parsed_cmd* cmd, location_parse& parse) {
  std::vector<uint16_t> codes;
  // The bound includes `length`, so an empty text still makes one pass and then reaches the
  // message for no kinds.
  for (uint32_t at = 0; at <= length;) {
    uint32_t end = at;
    while (end < length && text[end] != ',') ++end;
    std::string name;
    for (uint32_t i = at; i < end; ++i) {
      // Drops leading blanks and keeps the first of a run, so "  GO   TO " is looked up as "GO
      // TO". Items left empty between commas are passed over.
      if (blank(text[i]) && (name.empty() || blank(static_cast<uint8_t>(name.back())))) continue;
      name.push_back(static_cast<char>(text[i]));
    }
    while (!name.empty() && blank(static_cast<uint8_t>(name.back()))) name.pop_back();
    if (!name.empty()) {
      const uint16_t code = opr_statement_kind(name.data(), static_cast<uint32_t>(name.size()));
      if (code == 0) {
        svc_add_message(241, "%.*s%.*s", 4, "STMT", static_cast<int>(name.size()), name.data());
        return 1;
      }
      codes.push_back(code);
    }
    at = end + 1;
  }
  if (codes.empty()) {
    svc_add_message(6, "%.*s", 4, "STMT");
    return 1;
  }
  // The node is made only after every kind has been recognised, so a refused list does not touch
  // cmd.
  if (const int status = parse.single(kLocKinds); status != 0) return status;
  // One extra 16-bit slot holds the count in front of the codes: two kinds take 6 bytes.
  auto* list = static_cast<code_list*>(svc_alloc(static_cast<uint32_t>(sizeof(uint16_t) * (codes.size() + 1)),
                                                 kWorkPool, 1, 0));
  if (list == nullptr) return 100;
  list->count = static_cast<uint16_t>(codes.size());
  std::memcpy(list_codes(list), codes.data(), codes.size() * sizeof(uint16_t));
  cmd->locations->stmt_kinds = list;
  return 0;
}

// The name inside FILE(.
int file_name(const uint8_t* text, uint32_t length, parsed_cmd* cmd, location_parse& parse) {
  while (length > 0 && blank(text[0])) ++text, --length;
  while (length > 0 && blank(text[length - 1])) --length;
  const int width = static_cast<int>(length);
  const char* bytes = reinterpret_cast<const char*>(text);
  auto refuse = [&] {
    svc_add_message(260, "%.*s%.*s", 4, "FILE", width, bytes);
    return 1;
  };
  auto refuse_character = [&](uint32_t at, uint32_t w) {
    svc_add_message(257, "%.*s%.*s%.*s", 4, "FILE", width, bytes, static_cast<int>(w), bytes + at);
    return 1;
  };
  if (length == 0) {
    svc_add_message(260, "%.*s", 4, "FILE");
    return 1;
  }
  // UTF-8 sessions take the name without these character checks; only an empty name is refused
  // there.
  if (ses_modes().code_set != kNamesUtf8) {
    // As in check_word, the first byte decides whether the whole name must be double-byte or
    // single-byte.
    if (chr_is_lead_byte(text[0])) {
      for (uint32_t at = 0; at < length;) {
        const uint32_t w = chr_width(text + at, length - at);
        if (!chr_is_lead_byte(text[at])) return refuse();
        if (w == 1 || !chr_is_valid_trail(text + at)) return refuse_character(at, w);
        at += w;
      }
      if (chr_is_national_hyphen(text) || (length >= 2 && chr_is_national_hyphen(text + length - 2))) return refuse();
    } else {
      if (text[0] == '-') return refuse();
      bool letter = false;
      for (uint32_t at = 0; at < length; ++at) {
        const uint8_t byte = text[at];
        // A blank, a comma or a lead byte refuses the name as a whole with message 260; other
        // unfit characters are quoted with message 257.
        if (blank(byte) || byte == ',' || chr_is_lead_byte(byte)) return refuse();
        if (!chr_is_word_char(byte)) return refuse_character(at, 1);
        // At least one character must be neither digit nor hyphen: A12 passes and 12-3 is refused.
        letter = letter || (!chr_is_digit(byte) && byte != '-');
      }
      if (!letter || text[length - 1] == '-') return refuse();
    }
  }
  if (const int status = parse.single(kLocFile); status != 0) return status;
  cmd->locations->file_name = svc_make_name(static_cast<uint16_t>(length), 0, text, kWorkPool);
  return cmd->locations->file_name == nullptr ? 100 : 0;
}

}  // namespace

int opr_parse_location(const counted_text* text, const syntax_entry* entry, uint16_t mode, parsed_cmd* cmd) {
  if (text == nullptr || text->length == 0) svc_abort(kEmptyOperand);
  counted_text* upper = nullptr;
  if (opr_upper_unquoted(text, &upper) != 0) return 100;
  // Forms are recognised in the folded copy, so they match in either case. Folding changes bytes
  // in place, so an offset found in `u` is valid in the text as given too.
  const auto* u = reinterpret_cast<const uint8_t*>(text_bytes(upper));
  const uint32_t n = upper->length;
  // STMT(, STM(, FILE( and the statement positions read the text as given
  // unless names are folded exactly.
  const bool folded = ses_modes().kinds[0] == 1;
  const auto* given = folded ? u : reinterpret_cast<const uint8_t*>(text_bytes(text));
  location_parse upper_parse(u, n, mode, cmd);
  location_parse given_parse(given, n, mode, cmd);
  int status = 0;
  // Keyword forms are tried first and anything unmatched goes to positions(). Forms tied to an
  // entry flag are refused with message 18 when the subcommand's syntax entry lacks that flag;
  // ENTRY, EXIT, STMT( and positions have no such test.
  if (n == 1 && u[0] == '*') {
    status = (entry->flags_2 & kEntryStar) != 0 ? upper_parse.single(kLocAll) : refuse_form("*");
  } else if (abbreviates(u, n, "ENTRY", 3)) {
    status = upper_parse.single(kLocEntry);
  } else if (abbreviates(u, n, "EXIT", 2)) {
    status = upper_parse.single(kLocExit);
  } else if (n >= 6 && starts(u, n, "STMT(")) {
    status = statement_kinds(given + 5, n - 6, cmd, given_parse);
  } else if (n >= 5 && starts(u, n, "STM(")) {
    status = statement_kinds(given + 4, n - 5, cmd, given_parse);
  } else if (abbreviates(u, n, "NEXT", 1)) {
    status = (entry->flags_2 & kEntryNext) != 0 ? upper_parse.single(kLocNext) : refuse_form("NEXT");
  } else if (n >= 6 && starts(u, n, "FILE(")) {
    status = (entry->flags_3 & kEntryFile) != 0 ? file_name(given + 5, n - 6, cmd, given_parse) : refuse_form("FILE(");
  } else if (abbreviates(u, n, "OUT", 1)) {
    status = (entry->flags_3 & kEntryOut) != 0 ? upper_parse.single(kLocOut) : refuse_form("OUT");
  } else if (n == 1 && u[0] == '#') {
    status = (entry->flags_2 & kEntryHash) != 0 ? upper_parse.single(kLocHash) : refuse_form("#");
  } else {
    status = given_parse.positions();
  }
  // `given` may point into this copy, so it can be released only after the chosen form has been
  // read.
  svc_free(upper);
  return status;
}

}  // namespace debugengine
