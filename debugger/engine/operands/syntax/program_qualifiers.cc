/*
 * Turns the text of program qualifiers into prog_qual records in three steps: the text is copied
 * and folded if the modes ask for it, a left-to-right scan splits it into names and separators,
 * and a classification step derives the kind from the scan's final state and the marks found.
 * These steps yield only an error code and an offset. The IN/SCOP and PROC parsers on top turn
 * those into messages and decide which kinds their operand accepts. Status 1 means a message was
 * queued there, 100 that a service such as an allocation failed.
 */
#include "debugger/engine/operands/syntax/program_qualifiers.h"

#include <string>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullArgument = 12101;

bool is_quote(uint8_t byte) { return byte == '\'' || byte == '"'; }
bool is_mark(uint8_t byte) { return byte == '*' || byte == '&' || byte == '#'; }

// One name of a qualifier as scanned: a word, or a literal's content.
struct name_part {
  // For a literal this holds the content without quotes and with doubled quotes reduced to one, so
  // it can be shorter than the source text.
  std::string bytes;
  bool quoted = false;
  bool given = false;
  // A quoted "*" is an ordinary one-character name; only an unquoted one acts as a mark.
  bool is(char mark) const { return !quoted && bytes.size() == 1 && bytes[0] == mark; }
  bool is_mark_only() const { return !quoted && bytes.size() == 1 && is_mark(static_cast<uint8_t>(bytes[0])); }
};

// A left-to-right scan of a qualifier text into up to three names and the
// separators between them; the first error stops it.
class qualifier_scan {
 public:
  qualifier_scan(const uint8_t* text, uint32_t length)
      : text_(text), length_(length), double_bytes_(ses_modes().code_set != kNamesUtf8) {}

  // For "A.B" the loop reads A, takes "." at offset 1 (state 2), reads B and ends at offset 3 with
  // two parts. A word may come out empty, as before the dot in ".A"; classify rejects that. After
  // a failure only error and position are meaningful.
  bool run() {
    if (length_ == 1 && (text_[0] == '.' || text_[0] == ':')) return fail(kQualSyntax, 0);
    for (uint32_t at = 0;;) {
      if (count_ == 3) return fail(kQualSyntax, at);
      name_part& part = parts_[count_++];
      part.given = true;
      if (!name(at, part)) return false;
      if (at == length_) return true;
      if (!separator(at)) return false;
      ++at;
      // A separator must be followed by something: "A." fails here at offset 1. This also
      // guarantees that name() can read its first byte.
      if (at == length_) return fail(kQualSyntax, at - 1);
    }
  }

  uint8_t error = 0;
  uint32_t position = 0;
  name_part parts_[3];
  int count_ = 0;
  int state_ = 0;  // 0 first name, 1 after ":", 2 after ".", 3 after the second "."

 private:
  bool fail(uint8_t code, uint32_t at) {
    error = code;
    position = at;
    return false;
  }

  // In a double-byte code set a trail byte may equal an ASCII quote or separator, so pairs are
  // stepped over whole. UTF-8 needs no such care, because the bytes of its multibyte characters
  // are all 0x80 or above.
  uint32_t width(uint32_t at) const { return double_bytes_ ? chr_width(text_ + at, length_ - at) : 1; }
  // A lead byte whose second byte is missing or invalid.
  bool bad_double_byte(uint32_t at, uint32_t width) const {
    return double_bytes_ && chr_is_lead_byte(text_[at]) && (width == 1 || !chr_is_valid_trail(text_ + at));
  }

  bool name(uint32_t& at, name_part& part) {
    uint32_t quote_at = at;
    bool national = false;
    // N and NC count as literal prefixes only directly before a quote; otherwise the letter starts
    // an ordinary word.
    if (text_[at] == 'N' && at + 1 < length_ && is_quote(text_[at + 1])) {
      national = true;
      quote_at = at + 1;
    } else if (text_[at] == 'N' && at + 2 < length_ && text_[at + 1] == 'C' && is_quote(text_[at + 2])) {
      national = true;
      quote_at = at + 2;
    }
    if (is_quote(text_[quote_at])) return literal(quote_at, national, at, part);
    return word(at, part);
  }

  bool literal(uint32_t quote_at, bool national, uint32_t& at, name_part& part) {
    const uint8_t quote = text_[quote_at];
    part.quoted = true;
    uint32_t i = quote_at + 1;
    for (;;) {
      if (i >= length_) return fail(kQualOpenLiteral, quote_at);
      const uint32_t w = width(i);
      if (bad_double_byte(i, w)) return fail(kQualBadDoubleByte, i);
      // Two quotes in a row stand for one, so 'A''B' gives A'B. A quote of the other sort is plain
      // content.
      if (w == 1 && text_[i] == quote) {
        if (i + 1 < length_ && text_[i + 1] == quote) {
          part.bytes.push_back(static_cast<char>(quote));
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      // With double-byte names a national literal may hold double-byte characters only. The
      // closing quote is tested earlier because it is a single byte itself.
      if (national && w == 1 && double_bytes_) return fail(kQualBadDoubleByte, i);
      part.bytes.append(reinterpret_cast<const char*>(text_ + i), w);
      i += w;
    }
    if (part.bytes.empty()) return fail(kQualEmptyLiteral, quote_at);
    // After the closing quote only the end or a separator with text behind it may follow. So 'A'.
    // is reported here as text after the literal, while the unquoted A. gets the syntax error in
    // run().
    if (i < length_ && !((text_[i] == '.' || text_[i] == ':') && i + 1 < length_)) return fail(kQualAfterLiteral, i);
    at = i;
    return true;
  }

  bool word(uint32_t& at, name_part& part) {
    uint32_t i = at;
    while (i < length_ && text_[i] != '.' && text_[i] != ':') {
      const uint8_t byte = text_[i];
      // These bytes are allowed in a name only when it is quoted.
      if (byte == ' ' || byte == '\t' || byte == ',') return fail(kQualBlankInName, i);
      if (is_quote(byte)) return fail(kQualSyntax, i);
      const uint32_t w = width(i);
      if (bad_double_byte(i, w)) return fail(kQualBadDoubleByte, i);
      i += w;
    }
    part.bytes.assign(reinterpret_cast<const char*>(text_ + at), i - at);
    at = i;
    return true;
  }

  // Moves the state on: ":" is accepted only after the first name, and nothing may follow the name
  // after it. A first "." leads to state 2, a second one only to state 3.
  bool separator(uint32_t at) {
    if (text_[at] == ':') {
      if (state_ != 0) return fail(kQualMisplacedMark, at);
      state_ = 1;
      return true;
    }
    if (state_ == 1) return fail(kQualSyntax, at);
    if (state_ == 0) {
      state_ = 2;
      return true;
    }
    // name.name.* only: this "." is the second-to-last byte before "*".
    if (state_ == 2 && at + 2 == length_ && text_[at + 1] == '*') {
      state_ = 3;
      return true;
    }
    // A broken double-byte character right after the refused "." takes precedence and is reported
    // at its own offset.
    if (at + 1 < length_ && bad_double_byte(at + 1, width(at + 1))) return fail(kQualBadDoubleByte, at + 1);
    return fail(kQualSyntax, at);
  }

  const uint8_t* text_;
  uint32_t length_;
  bool double_bytes_;
};

// Step 3: the marks "*", "&" and "#" where the scan let them stand, and the
// record's kind. 0 with the kind, or the error code.
uint8_t classify(const qualifier_scan& scan, uint32_t length, uint8_t* kind, uint32_t* position) {
  const name_part& first = scan.parts_[0];
  const name_part& second = scan.parts_[1];
  *position = 0;
  if (scan.count_ == 1) {
    // The comma expression stores the kind and then returns 0 as the status.
    if (first.is('*')) return *kind = kQualAll, 0;
    if (first.is('&')) return *kind = kQualCurrent, 0;
    if (first.is('#')) return kQualBlankInName;
    *kind = kQualName;
    return 0;
  }
  if (first.is_mark_only()) return length == 2 ? kQualSyntax : kQualMisplacedMark;
  // The scan lets an empty first name through: ".*" ends as a misplaced mark, ".A" as a syntax
  // error.
  if (first.bytes.empty()) return length == 2 && second.is_mark_only() ? kQualMisplacedMark : kQualSyntax;
  *position = static_cast<uint32_t>(length - second.bytes.size());
  // The position now points at the second name, for "PGM.&" 5 - 1 = 4. It is reported only for a
  // lone unquoted mark, whose stored size equals its size in the text.
  if (scan.state_ == 1) {
    if (second.is('*')) return *kind = kQualClassStar, 0;
    if (second.is('#')) return kQualSyntax;
    if (second.is('&')) return kQualMisplacedMark;
    // Quoting turns OBJECT and FACTORY into plain method names, so this test has to precede the
    // keyword comparison.
    if (second.quoted) return *kind = kQualMethod, 0;
    *kind = second.bytes == "OBJECT" ? kQualObject : second.bytes == "FACTORY" ? kQualFactory : kQualMethod;
    return 0;
  }
  // State 3 is entered only when "*" is the last byte, so the third part needs no check, only the
  // middle name does.
  if (scan.state_ == 3) {
    *position = 0;
    if (second.is('#')) return kQualSyntax;
    if (second.is_mark_only()) return kQualMisplacedMark;
    *kind = kQualNameStar;
    return 0;
  }
  if (second.is('*')) return *kind = kQualNameStar, 0;
  if (second.is('#')) return kQualSyntax;
  if (second.is('&')) return kQualMisplacedMark;
  *kind = kQualNested;
  return 0;
}

name_record* make_name(const name_part& part) {
  // The cast cannot truncate: the text is at most 0xFFFF bytes long and the scan never makes a
  // name longer than its source.
  return svc_make_name(static_cast<uint16_t>(part.bytes.size()), 0, part.bytes.data(), kWorkPool);
}

// The text (folded when names are folded and program names are not kept).
int folded_text(const uint8_t* text, uint32_t length, counted_text** folded) {
  counted_text* copy = txt_make(kWorkPool, static_cast<uint16_t>(length), text);
  if (copy == nullptr) return 100;
  const uint16_t case_mode = ses_modes().kinds[0];
  // Folding happens only with bit 0 set and bit 1 clear: mode 1 folds, modes 0, 2 and 3 keep the
  // text as typed.
  if ((case_mode & 1) == 0 || (case_mode & 2) != 0) {
    *folded = copy;
    return 0;
  }
  return svc_upper_name(copy, folded);
}

// The character at `at` of `text`, for a message insert.
int character_width(const counted_text* text, uint32_t at) {
  // At the end of the text the width 0 makes the "%.*s" insert empty instead of reading past the
  // last byte.
  if (at >= text->length) return 0;
  return static_cast<int>(chr_width(reinterpret_cast<const uint8_t*>(text_bytes(text)) + at, text->length - at));
}

}  // namespace

int opr_parse_prog_qual(const uint8_t* text, uint32_t length, prog_qual** qualifier, uint8_t* error,
                        uint32_t* position) {
  if (text == nullptr || qualifier == nullptr || error == nullptr || position == nullptr || length == 0 ||
      length > 0xFFFF)
    svc_abort(kNullArgument);
  counted_text* folded = nullptr;
  if (folded_text(text, length, &folded) != 0) return 100;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text_bytes(folded));
  // The scan runs over the folded copy with the original length, and callers apply the reported
  // offset to their unfolded text, so folding must keep every byte position.
  qualifier_scan scan(bytes, length);
  uint8_t kind = 0;
  if (!scan.run()) {
    *error = scan.error;
    *position = scan.position;
    return 1;
  }
  if (const uint8_t code = classify(scan, length, &kind, position); code != 0) {
    *error = code;
    return 1;
  }
  auto* made = static_cast<prog_qual*>(svc_alloc(sizeof(prog_qual), kWorkPool, 1, 0));
  if (made == nullptr) return 100;
  made->kind_code = kProgQualRecord;
  made->kind = kind;
  if (scan.state_ == 1) made->flags |= kQualColonForm;
  *qualifier = made;
  // The two marks name no program, so both name fields stay null.
  if (kind == kQualAll || kind == kQualCurrent) return 0;
  if ((made->name = make_name(scan.parts_[0])) == nullptr) return 100;
  // name.* keeps no second name; name.name.* keeps the middle one.
  const bool second = scan.count_ > 1 && !(kind == kQualNameStar && scan.count_ == 2) && kind != kQualClassStar;
  // Both star forms carry kQualNameStar, so second_name tells them apart: null for "A.*", B for
  // "A.B.*". "A:*" also keeps just its first name.
  if (second && (made->second_name = make_name(scan.parts_[1])) == nullptr) return 100;
  return 0;
}

int opr_parse_in_clause(const opr_token* token, uint16_t mode, prog_qual** qualifier) {
  if (token == nullptr || token->value == nullptr || qualifier == nullptr || mode > kScopeOperand)
    svc_abort(kNullArgument);
  const counted_text* text = token->value;
  const int length = text->length;
  const char* bytes = text_bytes(text);
  prog_qual* made = nullptr;
  uint8_t error = 0;
  uint32_t at = 0;
  const int status = opr_parse_prog_qual(reinterpret_cast<const uint8_t*>(bytes), text->length, &made, &error, &at);
  if (status == 100) return 100;
  const bool in = mode == kInKeyword;
  // The inserts quote the operand as typed, not the folded copy. On any error the caller's
  // qualifier pointer is left untouched.
  if (status == 1) {
    const int width = character_width(text, at);
    const char* character = bytes + at;
    switch (error) {
      case kQualSyntax: case kQualBadDoubleByte: case kQualMisplacedMark:
        if (in)
          svc_add_message(65, "%.*s%.*s%.*s", 2, "IN", length, bytes, width, character);
        else
          svc_add_message(3808, "%.*s%.*s", length, bytes, width, character);
        return 1;
      case kQualBlankInName:
        svc_add_message(in ? 71 : 3812, "%.*s", length, bytes);
        return 1;
      case kQualEmptyLiteral:
        svc_add_message(4881, "");
        return 1;
      case kQualAfterLiteral:
        svc_add_message(4882, "%.*s%.*s", length, bytes, width, character);
        return 1;
      case kQualOpenLiteral:
        svc_add_message(in ? 4882 : 3808, "%.*s%.*s", length, bytes, width, character);
        return 1;
      default:
        svc_abort(kNullArgument + 1);
    }
  }
  // A well-formed qualifier can still be refused: this operand needs one definite program, so "*",
  // "&" and the star forms end in a message.
  switch (made->kind) {
    case kQualName: case kQualNested: case kQualObject: case kQualFactory: case kQualMethod:
      if (in) made->flags |= kQualInMark;
      *qualifier = made;
      return 0;
    case kQualAll: case kQualCurrent:
      if (in)
        svc_add_message(71, "%.*s", length, bytes);
      else
        svc_add_message(3812, "%.*s", 1, made->kind == kQualAll ? "*" : "&");
      return 1;
    case kQualNameStar: case kQualClassStar:
      svc_add_message(in ? 71 : 3812, "%.*s", length, bytes);
      return 1;
    default:
      svc_abort(kNullArgument + 2);
  }
}

int opr_parse_proc_list(const opr_token* token, prog_qual** first) {
  if (token == nullptr || token->value == nullptr || token->value->length == 0 || first == nullptr)
    svc_abort(kNullArgument);
  const counted_text* text = token->value;
  const int length = text->length;
  const char* bytes = text_bytes(text);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes);
  prog_qual** place = first;
  bool alone = false;  // a "*" or "&" was taken
  int taken = 0;
  for (uint32_t at = 0; at < text->length;) {
    const uint8_t byte = data[at];
    // Separators are skipped one at a time, so runs of them, as in "A, ,B", add no empty entries.
    if (byte == ' ' || byte == '\t' || byte == ',') {
      ++at;
      continue;
    }
    // One word: up to a separator outside quotes.
    uint32_t end = at;
    // Holds the open quote character, or 0. A doubled quote closes and reopens the literal, so
    // 'A''B' stays one word; an unclosed one runs to the end of the text and is then reported by
    // opr_parse_prog_qual.
    uint8_t quote = 0;
    while (end < text->length) {
      const uint8_t ch = data[end];
      if (quote == 0 && (ch == ' ' || ch == '\t' || ch == ',')) break;
      if (quote == 0 && is_quote(ch)) quote = ch;
      else if (quote != 0 && ch == quote) quote = 0;
      end += chr_width(data + end, text->length - end);
    }
    prog_qual* made = nullptr;
    uint8_t error = 0;
    uint32_t position = 0;
    const int status = opr_parse_prog_qual(data + at, end - at, &made, &error, &position);
    if (status == 100) return 100;
    if (status == 1) {
      // The offset counts from the start of the word; adding at makes it an offset into the whole
      // argument.
      const uint32_t where = at + position;
      const int width = character_width(text, where);
      switch (error) {
        case kQualSyntax: case kQualBadDoubleByte:
          svc_add_message(80, "%.*s%.*s%.*s", 4, "PROC", length, bytes, width, bytes + where);
          return 1;
        case kQualBlankInName: case kQualMisplacedMark:
          svc_add_message(85, "%.*s", length, bytes);
          return 1;
        case kQualEmptyLiteral:
          svc_add_message(4881, "");
          return 1;
        case kQualAfterLiteral: case kQualOpenLiteral:
          svc_add_message(4882, "%.*s%.*s", length, bytes, width, bytes + where);
          return 1;
        default:
          svc_abort(kNullArgument + 1);
      }
    }
    const bool mark = made->kind == kQualAll || made->kind == kQualCurrent;
    // "*" and "&" must be the only entry: "A *" fails on taken, "* A" on alone. Unlike for IN,
    // star forms such as "A.*" are accepted.
    if ((mark && taken != 0) || alone || (!mark && made->name == nullptr)) {
      svc_add_message(85, "%.*s", length, bytes);
      return 1;
    }
    alone = mark;
    ++taken;
    *place = made;
    // Appending at the tail keeps the typed order. If a later word fails, *first already points to
    // the entries taken before it.
    place = &made->next;
    at = end;
  }
  // An argument of separators alone names no program.
  if (taken == 0) {
    svc_add_message(85, "%.*s", length, bytes);
    return 1;
  }
  return 0;
}

}  // namespace debugengine
