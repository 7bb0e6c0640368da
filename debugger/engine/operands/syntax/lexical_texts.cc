/*
 * Folds names to upper case, reads quoted literals and decimal numbers, checks query text and
 * repacks EUC characters. Except for plain numbers, text is stepped through by character width, so
 * the second byte of a wide character is not taken for a letter, quote or parenthesis. The folding
 * functions for texts share folded_copy and fold, and quote_state serves both the folding and the
 * query check. Results are handed to the caller's pointers only on success, so a failing status
 * leaves them as they were.
 */
#include "debugger/engine/operands/syntax/lexical_texts.h"

#include <cstring>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullText = 12210;

bool is_quote(uint8_t byte) { return byte == '\'' || byte == '"'; }

// Quoted parts of a text read byte by byte: an apostrophe or a quote opens
// a part that the same character closes.
struct quote_state {
  uint8_t open = 0;
  // Whether the single byte stands outside every quoted part (quotes
  // themselves do not).
  bool outside(uint8_t byte) {
    // The call itself moves the state, so single bytes must be passed one by one in text order. In
    // a'b"c'd only a and d are outside, since the quote between the apostrophes opens nothing. A
    // doubled apostrophe inside a part closes and reopens it.
    if (open != 0) {
      if (byte == open) open = 0;
      return false;
    }
    if (is_quote(byte)) {
      open = byte;
      return false;
    }
    return true;
  }
};

uint8_t upper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte; }

// Upper-cases `length` bytes in place, character by character; with
// `quotes` the quoted parts are kept as they are.
void fold(uint8_t* bytes, uint32_t length, bool quotes) {
  quote_state state;
  for (uint32_t at = 0; at < length;) {
    const uint32_t width = chr_width(bytes + at, length - at);
    // A double-byte character never reaches outside(), so it cannot open or close a part. With
    // `quotes` set, ab'cd'e becomes AB'cd'E.
    if (width == 1 && (!quotes || state.outside(bytes[at]))) bytes[at] = upper(bytes[at]);
    at += width;
  }
}

int folded_copy(const counted_text* text, counted_text** copy, bool quotes) {
  if (text == nullptr || copy == nullptr) svc_abort(kNullText);
  counted_text* made = txt_copy(kWorkPool, text);
  if (made == nullptr) return 100;
  fold(reinterpret_cast<uint8_t*>(text_bytes(made)), made->length, quotes);
  *copy = made;
  return 0;
}

}  // namespace

int svc_upper_name(const counted_text* text, counted_text** copy) { return folded_copy(text, copy, false); }

int opr_upper_unquoted(const counted_text* text, counted_text** copy) { return folded_copy(text, copy, true); }

int nam_upper_copy(const name_record* name, name_record** copy) {
  if (name == nullptr || copy == nullptr) svc_abort(kNullText);
  name_record* made = svc_make_name(name->length, name->flag, name_bytes(name), kWorkPool);
  if (made == nullptr) return 100;
  fold(reinterpret_cast<uint8_t*>(name_bytes(made)), made->length, false);
  *copy = made;
  return 0;
}

int svc_name_to_text(const name_record* name, counted_text** copy) {
  if (name == nullptr || copy == nullptr) svc_abort(kNullText);
  counted_text* made = txt_make(kWorkPool, name->length, name_bytes(name));
  if (made == nullptr) return 100;
  *copy = made;
  return 0;
}

// For 'it''s' X the value is it's and *used is 7, the index just past the closing quote. Whatever
// byte stands at text[0] is the delimiter.
int opr_quoted_literal(const uint8_t* text, uint32_t length, counted_text** value, uint32_t* used) {
  if (text == nullptr || length == 0 || value == nullptr || used == nullptr) svc_abort(kNullText);
  const uint8_t quote = text[0];
  // The content is never longer than the text.
  auto* made = static_cast<counted_text*>(svc_alloc(length + 2, kWorkPool, 0, 0));
  if (made == nullptr) return 100;
  auto* out = reinterpret_cast<uint8_t*>(text_bytes(made));
  uint32_t kept = 0;
  for (uint32_t at = 1; at < length;) {
    const uint32_t width = chr_width(text + at, length - at);
    if (width == 1 && text[at] == quote) {
      // A pair counts as content before a closing quote is considered, so 'a'' runs to the end of
      // the text and answers 1.
      if (at + 1 < length && text[at + 1] == quote) {
        out[kept++] = quote;
        at += 2;
        continue;
      }
      made->length = static_cast<uint16_t>(kept);
      *value = made;
      *used = at + 1;
      return 0;
    }
    std::memcpy(out + kept, text + at, width);
    kept += width;
    at += width;
  }
  svc_free(made);
  return 1;
}

int svc_parse_uint(const uint8_t* digits, uint32_t length, uint32_t* value) {
  if (length == 0) return 1;
  // All bytes are checked before the size is judged, so a long run of digits with a letter in it
  // answers 1, not 2.
  for (uint32_t at = 0; at < length; ++at)
    if (!chr_is_digit(digits[at])) return 1;
  uint32_t first = 0;
  while (first < length && digits[first] == '0') ++first;
  const uint32_t significant = length - first;
  if (significant > 10) return 2;
  // Both sides have ten digits here, so byte order is numeric order: 4294967295 passes and
  // 4294967296 does not. Shorter numbers cannot overflow the sum below.
  if (significant == 10 && std::memcmp(digits + first, "4294967295", 10) > 0) return 2;
  uint32_t number = 0;
  for (uint32_t at = first; at < length; ++at) number = number * 10 + static_cast<uint32_t>(digits[at] - '0');
  *value = number;
  return 0;
}

int opr_check_query_text(const char* text) {
  if (text == nullptr) return 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  if (length == 0) return 2;
  if (std::strspn(text, " \t") == length) return 3;
  int depth = 0;
  quote_state state;
  for (uint32_t at = 0; at < length;) {
    const uint32_t width = chr_length(bytes + at, length - at);
    if (width == 1 && state.outside(bytes[at])) {
      // A depth below zero stops at once, so ")(" is refused although its counts match.
      if (bytes[at] == '(') ++depth;
      else if (bytes[at] == ')' && --depth < 0) return 4;
    }
    at += width;
  }
  // Parentheses are judged before open quotes: f('x) answers 4, not 5, because its ")" lies inside
  // the unclosed part.
  if (depth != 0) return 4;
  if (state.open == '\'') return 5;
  if (state.open == '"') return 6;
  return 0;
}

int chr_pack_double(const uint8_t* text, uint32_t length, uint8_t** copy, uint32_t* copy_length) {
  if (text == nullptr || copy == nullptr || copy_length == nullptr) svc_abort(kNullText);
  // Packing only shortens, so `length` bytes are enough; an empty text still asks for one byte and
  // answers a copy length of 0.
  auto* made = static_cast<uint8_t*>(svc_alloc(length != 0 ? length : 1, kWorkPool, 0, 0));
  if (made == nullptr) return 100;
  const bool euc = ses_modes().code_set == kEuc;
  uint32_t kept = 0;
  for (uint32_t at = 0; at < length;) {
    const uint32_t width = chr_width(text + at, length - at);
    if (euc && width == 3) {
      // The lead byte is dropped: 8F B0 A1 becomes B0 21.
      made[kept++] = text[at + 1];
      made[kept++] = static_cast<uint8_t>(text[at + 2] & 0x7F);
    } else {
      std::memcpy(made + kept, text + at, width);
      kept += width;
    }
    at += width;
  }
  *copy = made;
  *copy_length = kept;
  return 0;
}

}  // namespace debugengine
