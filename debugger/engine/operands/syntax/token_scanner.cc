/*
 * Cuts an expression text into tokens, one per call, and keeps copies of the last three so that a
 * parser can step back. The entry point takes the scanner from the session, serves a pushed-back
 * token if there is one, and otherwise builds a short-lived scan object that skips blanks, picks a
 * routine by the first characters and fills in the token. Literals get a value record allocated
 * behind the token. Results are 0 for a token, 1 for a refusal with its message and 100 for a
 * failed allocation. The position in the text moves only when a token succeeds.
 */
#include "debugger/engine/operands/syntax/token_scanner.h"

#include <cstring>
#include <string>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kBadPushBack = 12601;
constexpr uint16_t kNoScanner = 12602;

// The subcommands whose operands are data: they select message 32 over 48 for a bad character, and
// kList also selects 4882 for text behind a quoted literal.
enum : uint16_t { kLink = 7, kDtr = 12, kList = 15 };

// The table is searched from the top and the first match wins, so * placed before ** would split a
// power sign into two tokens.
struct operator_symbol {
  const char* text;
  uint8_t code, token_class;
};
// Two-byte symbols first.
constexpr operator_symbol kOperators[] = {
    {"->", kOpArrow, 28},        {"::", kOpObject, 26}, {"**", kOpPower, 23},  {"<=", kOpLessEqual, 19},
    {">=", kOpGreaterEqual, 19}, {"(", kOpOpen, 28},    {")", kOpClose, 28},   {"*", kOpTimes, 22},
    {"/", kOpDivide, 22},        {"<", kOpLess, 19},    {">", kOpGreater, 19}, {"=", kOpAssign, 6},
    {":", kOpColon, 4},
};

// A word that has its own token. The whole word must match, so the order of the entries does not
// matter and ZEROS is not taken for ZERO.
struct reserved_word {
  const char* text;
  uint8_t code;
  uint16_t kind;
  uint8_t token_class;
  bool figurative;  // recognised in upper case only
};
// The entries run from 2 bytes (IS) to 11 (HIGH-VALUES), and word() searches the table for those
// lengths alone. A longer entry would not be found until that range is widened.
constexpr reserved_word kReserved[] = {
    {"IS", kTokIs, kTokenIsNotAll, 19, false},
    {"NOT", kTokNot, kTokenIsNotAll, 19, false},
    {"ALL", kTokAll, kTokenIsNotAll, 33, false},
    {"IN", kOpIn, kTokenOperator, 29, false},
    {"OF", kOpOf, kTokenOperator, 29, false},
    {"AS", kOpAs, kTokenOperator, 27, false},
    {"AND", kOpAnd, kTokenOperator, 16, false},
    {"OR", kOpOr, kTokenOperator, 15, false},
    {"LESS", kOpLess, kTokenOperator, 19, false},
    {"GREATER", kOpGreater, kTokenOperator, 19, false},
    {"EQUAL", kOpEqual, kTokenOperator, 19, false},
    {"TO", kTokTo, kTokenOperator, 19, false},
    {"THAN", kTokThan, kTokenOperator, 19, false},
    {"ZERO", kTokZero, kTokenLiteral, 33, true},
    {"ZEROS", kTokZeros, kTokenLiteral, 33, true},
    {"ZEROES", kTokZeroes, kTokenLiteral, 33, true},
    {"SPACE", kTokSpace, kTokenLiteral, 33, true},
    {"SPACES", kTokSpaces, kTokenLiteral, 33, true},
    {"QUOTE", kTokQuote, kTokenLiteral, 33, true},
    {"QUOTES", kTokQuotes, kTokenLiteral, 33, true},
    {"LOW-VALUE", kTokLowValue, kTokenLiteral, 33, true},
    {"LOW-VALUES", kTokLowValues, kTokenLiteral, 33, true},
    {"HIGH-VALUE", kTokHighValue, kTokenLiteral, 33, true},
    {"HIGH-VALUES", kTokHighValues, kTokenLiteral, 33, true},
    {"NULL", kTokNull, kTokenLiteral, 33, true},
    {"NULLS", kTokNulls, kTokenLiteral, 33, true},
};
// These are 9 to 12 bytes long, the range word() tests before searching here. They match in upper
// case only.
constexpr const char* kEditWords[] = {"EDIT-MODE",   "EDIT-COLOR",   "EDIT-STATUS", "EDIT-CURSOR",
                                      "EDIT-OPTION", "EDIT-OPTION2", "EDIT-OPTION3"};

bool digit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
bool is_quote(uint8_t byte) { return byte == '\'' || byte == '"'; }

// One scan: the text, the position and the token being built.
class scan {
 public:
  // Works on a copy of the position. The scanner's own is written back in next() after success, so
  // a refused token can be read again from the same place.
  scan(scanner_state* state, scan_token* token)
      : state_(state), token_(token), text_(reinterpret_cast<const uint8_t*>(text_bytes(state->text))),
        length_(state->text->length), at_(state->position) {}

  int next() {
    // A comma is skipped only before a blank, so "1, 2" is two numbers, while in ",5" the comma
    // stays and serves as the decimal point.
    while (at_ < length_ && (text_[at_] == ' ' || (text_[at_] == ',' && at_ + 1 < length_ && text_[at_ + 1] == ' ')))
      ++at_;
    start_ = at_;
    *token_ = {};
    // The end is a token and not an error, and it can be read repeatedly because the position is
    // left as it was.
    if (at_ == length_) {
      *token_ = {kTokenEnd, 0xFF, 0xFF, reinterpret_cast<const char*>(text_ + at_), 0, nullptr};
      return 0;
    }
    const int status = dispatch();
    if (status != 0) {
      // A routine may have stored its value before finding a bad character behind the literal, as
      // in X'0F'B. Freeing it here means no routine has to clean up, and the caller gets no record
      // with a refusal.
      if (token_->value != nullptr) svc_free(token_->value);
      token_->value = nullptr;
      return status;
    }
    // The text is not copied, so the source must stay in place for as long as the token is used.
    token_->text = reinterpret_cast<const char*>(text_ + start_);
    token_->length = at_ - start_;
    state_->position = at_;
    return 0;
  }

 private:
  bool data_form() const {
    const uint16_t code = state_->subcommand;
    return code == kLink || code == kDtr || code == kList;
  }
  // Gives 0 past the end, which matches none of the characters looked for, so the routines can
  // look ahead without checking the length.
  uint8_t byte(uint32_t at) const { return at < length_ ? text_[at] : 0; }
  // Gives 0 past the end, so a message about a character there gets an empty insert.
  uint32_t width(uint32_t at) const { return at < length_ ? chr_width(text_ + at, length_ - at) : 0; }
  bool double_bytes() const { return ses_modes().code_set != kNamesUtf8; }
  // Under UTF-8 no byte counts as a lead byte, so such names go through the ordinary word routine.
  bool lead(uint32_t at) const { return at < length_ && double_bytes() && chr_is_lead_byte(text_[at]); }
  bool separator(uint32_t at) const { return at >= length_ || chr_is_separator(text_[at]); }
  // A separator that may end a word or a number: a comma only before a blank.
  bool ends(uint32_t at) const {
    if (at >= length_) return true;
    // A comma that is the last byte, or has no blank behind it, does not end a word: "A,B" is
    // refused at the comma.
    if (text_[at] == ',') return at + 1 < length_ && text_[at + 1] == ' ';
    return chr_is_separator(text_[at]);
  }
  const char* chars(uint32_t at) const { return reinterpret_cast<const char*>(text_ + at); }
  int span(uint32_t from, uint32_t to) const { return static_cast<int>(to - from); }

  int syntax_error() const { return expr_syntax_error(state_->subcommand); }
  int refuse(uint16_t number) {
    svc_add_message(number, "");
    return 1;
  }
  int refuse_text(uint16_t number, uint32_t from, uint32_t to) {
    svc_add_message(number, "%.*s", span(from, to), chars(from));
    return 1;
  }
  // Shows the stretch and then the character at fault, taken at its full width so that a
  // double-byte character is not cut in half.
  int refuse_text_char(uint16_t number, uint32_t from, uint32_t to, uint32_t at) {
    svc_add_message(number, "%.*s%.*s", span(from, to), chars(from), static_cast<int>(width(at)), chars(at));
    return 1;
  }
  // A character that begins nothing: 32 with the text and the character
  // for the data operands, else 48 with the character.
  int bad_character(uint32_t at) {
    if (data_form()) return refuse_text_char(32, start_, length_, at);
    svc_add_message(48, "%.*s", static_cast<int>(width(at)), chars(at));
    return 1;
  }

  void set(uint16_t kind, uint8_t code, uint8_t token_class) {
    token_->kind = kind;
    token_->code = code;
    token_->token_class = token_class;
  }

  // Allocates the fixed part and the data as one block with the data directly behind, the layout
  // readers of the record rely on. The record is hung on the token at once, so next() can free it
  // if a later step refuses. Null means no memory, and callers turn it into 100.
  template <typename Fixed>
  Fixed* value(uint32_t kind, const void* data, uint32_t length) {
    auto* made = static_cast<Fixed*>(svc_alloc(static_cast<uint32_t>(sizeof(Fixed)) + length, kWorkPool, 1, 0));
    if (made == nullptr) return nullptr;
    made->kind = kind;
    made->length = length;
    if (length != 0) std::memcpy(reinterpret_cast<uint8_t*>(made) + sizeof(Fixed), data, length);
    token_->value = made;
    return made;
  }

  // The order of the tests decides the reading. Signs come before the operator table because they
  // may begin a number, and the prefixes X, NX, N, NC and B come before words because without a
  // quote behind them they are ordinary names.
  int dispatch() {
    const uint8_t first = text_[at_];
    if (is_quote(first)) return alphanumeric();
    if (first == '+' || first == '-') return sign();
    for (const operator_symbol& op : kOperators) {
      const uint32_t n = static_cast<uint32_t>(std::strlen(op.text));
      if (at_ + n <= length_ && std::memcmp(text_ + at_, op.text, n) == 0) {
        at_ += n;
        set(kTokenOperator, op.code, op.token_class);
        return 0;
      }
    }
    // A comma or period begins a number only when a digit follows, as in .5; otherwise it begins
    // nothing.
    if (first == ',' || first == '.') return digit(byte(at_ + 1)) ? number() : bad_character(at_);
    if (first == 'X' && is_quote(byte(at_ + 1))) return hexadecimal(at_ + 1, false);
    if (first == 'N' && byte(at_ + 1) == 'X' && is_quote(byte(at_ + 2))) return hexadecimal(at_ + 2, true);
    if (first == 'N' && is_quote(byte(at_ + 1))) return national(at_ + 1);
    if (first == 'N' && byte(at_ + 1) == 'C' && is_quote(byte(at_ + 2))) return national(at_ + 2);
    if (first == 'B' && is_quote(byte(at_ + 1))) return boolean(at_ + 1);
    if (digit(first)) return digits_or_name();
    if (lead(at_)) return national_word();
    if (chr_is_word_char(first)) return word();
    return bad_character(at_);
  }

  // A sign is an operator when a blank or the end follows, so A - B subtracts while -1.5 is one
  // signed literal. Before a letter it is refused: +X with 32 and the letter, -X with 35 and the
  // rest of the text.
  int sign() {
    const uint8_t after = byte(at_ + 1);
    if (at_ + 1 == length_ || after == ' ') {
      set(kTokenOperator, text_[at_] == '+' ? kOpPlus : kOpMinus, 21);
      ++at_;
      return 0;
    }
    if (text_[at_] == '-' && after == '>') {
      set(kTokenOperator, kOpArrow, 28);
      at_ += 2;
      return 0;
    }
    if (digit(after) || ((after == '.' || after == ',') && digit(byte(at_ + 2)))) return number();
    if (text_[at_] == '+') return refuse_text_char(32, at_, at_ + 1, at_ + 1);
    return refuse_text(35, at_, length_);
  }

  // A run of digits: a number, or with word characters after it a name.
  int digits_or_name() {
    uint32_t end = at_;
    while (end < length_ && digit(text_[end])) ++end;
    // No word character follows, so this is a number; number() then judges whatever comes next,
    // including a decimal point.
    if (end == length_ || !chr_is_word_char(text_[end]) || lead(end)) return number();
    while (end < length_ && chr_is_word_char(text_[end]) && !lead(end)) ++end;
    // A name that starts with a digit needs a character that is neither digit nor hyphen, and must
    // not end in a hyphen. So 12X passes, and 12-34 is refused.
    bool letter = false;
    for (uint32_t i = at_; i < end; ++i) letter = letter || (!digit(text_[i]) && text_[i] != '-');
    if (!letter || text_[end - 1] == '-') return refuse_text(35, at_, end);
    at_ = end;
    set(kTokenWord, kTokName, 0);
    return after_word();
  }

  // A comma is a decimal point unless a blank follows: 1,5 is one number with scale 1, while in
  // "1, 2" it separates two.
  bool decimal_point(uint32_t at) const {
    return at < length_ && (text_[at] == '.' || (text_[at] == ',' && !(at + 1 < length_ && text_[at + 1] == ' ')));
  }

  // Collects the digits on both sides of the point into one string and counts those behind it as
  // the scale, so 12.50 becomes 1250 with scale 2.
  int number() {
    uint32_t i = at_;
    const bool signed_number = text_[i] == '+' || text_[i] == '-';
    const bool negative = text_[i] == '-';
    if (signed_number) ++i;
    std::string digits;
    for (; i < length_ && digit(text_[i]); ++i) digits.push_back(static_cast<char>(text_[i]));
    uint32_t scale = 0;
    bool point = false;
    if (decimal_point(i)) {
      point = true;
      // A point must have something behind it. The text "1." is refused with the inserts 1 and the
      // period.
      if (i + 1 == length_) return refuse_text_char(63, at_, i, i);
      for (++i; i < length_ && digit(text_[i]); ++i, ++scale) digits.push_back(static_cast<char>(text_[i]));
    }
    // Counts the digits on both sides, leading zeros included. Checking here covers fixed-point
    // and float numbers alike.
    if (digits.size() > 18) {
      svc_add_message(4864, "%.*s", 2, "18");
      return 1;
    }
    // The exponent is considered only after a point, so 15E3 does not come here but is taken as a
    // name earlier.
    if (point && i < length_ && (text_[i] == 'E' || text_[i] == 'e')) return exponent(i, digits, scale);
    if (!ends(i)) {
      const uint8_t next = text_[i];
      // A second point, a sign or a comma shows the number read so far, as 1.5 for "1.5."; other
      // characters are shown beside it with 63.
      if (point && (next == '.' || next == '+' || next == '-' || next == ',')) return refuse_text(5056, at_, i);
      return refuse_text_char(63, at_, i, i);
    }
    // Fixed point: the digits, the sign in the zone of the last one.
    auto* made = value<value_digits>(kValueZoned, digits.data(), static_cast<uint32_t>(digits.size()));
    if (made == nullptr) return 100;
    made->scale = static_cast<uint16_t>(scale);
    // The upper half of the last byte becomes 5 for minus and 4 for plus. For -1.5 the bytes 31 35
    // turn into 31 55; without a sign they stay 31 35.
    if (signed_number && !digits.empty()) {
      uint8_t& last = reinterpret_cast<uint8_t*>(made)[sizeof(value_digits) + digits.size() - 1];
      last = static_cast<uint8_t>((negative ? 0x50 : 0x40) | (last & 0x0F));
    }
    at_ = i;
    set(kTokenLiteral, kTokFixed, 0);
    return 0;
  }

  // Accepts one or two exponent digits with an optional sign. The loop takes up to three so that a
  // third is seen and refused, as in 1.2E123. When the failure is at the end of the text, the
  // message shows the last byte, since there is no character behind it.
  int exponent(uint32_t i, const std::string& digits, uint32_t scale) {
    uint32_t e = i + 1;
    if (e < length_ && (text_[e] == '+' || text_[e] == '-')) ++e;
    uint32_t count = 0;
    while (e < length_ && digit(text_[e]) && count < 3) ++e, ++count;
    const uint32_t fail = e;
    if (count == 0 || count > 2 || !ends(e)) {
      if (fail < length_ && text_[fail] == ')') return refuse_text(5056, at_, fail);
      return refuse_text_char(63, at_, fail, fail < length_ ? fail : length_ - 1);
    }
    // A float takes at most 15 mantissa digits, fewer than the 18 of a fixed-point number, so this
    // needs its own check.
    if (digits.size() > 15) {
      svc_add_message(4928, "%.*s", 2, "16");
      return 1;
    }
    // Stores the text as typed, with sign, point and exponent; the counts set below let a reader
    // find the mantissa without parsing it again.
    auto* made = value<value_digits>(kValueExternalFloat, text_ + at_, e - at_);
    if (made == nullptr) return 100;
    made->mantissa_digits = static_cast<uint16_t>(digits.size());
    made->scale = static_cast<uint16_t>(scale);
    made->form_flags = 0x04;
    at_ = e;
    set(kTokenLiteral, kTokFloat, 0);
    return 0;
  }

  // The closing quote of a literal opened at `quote_at`, or length_.
  uint32_t closing(uint32_t quote_at) const {
    // Steps by whole characters, so the second byte of a wide character is never compared with the
    // quote. The first matching quote closes the literal, as doubled quotes have no use in
    // hexadecimal or boolean content.
    for (uint32_t i = quote_at + 1; i < length_; i += width(i))
      if (text_[i] == text_[quote_at]) return i;
    return length_;
  }

  // A literal must be followed by a separator or the end. 'A'B is refused at the B with 63, or
  // with 4882 when a quoted literal stands in LIST.
  int literal_end(bool alphanumeric_in_list = false) {
    if (separator(at_)) return 0;
    return refuse_text_char(alphanumeric_in_list ? 4882 : 63, start_, at_, at_);
  }

  // The quoted content at `quote_at`: 0; 1 (an unclosed literal is the
  // syntax error, an empty one message `empty`); 100.
  int quoted(uint32_t quote_at, uint16_t empty, counted_text** content, uint32_t* used) {
    const int status = opr_quoted_literal(text_ + quote_at, length_ - quote_at, content, used);
    if (status == 100) return 100;
    if (status == 1) return syntax_error();
    return (*content)->length == 0 ? refuse(empty) : 0;
  }

  int alphanumeric() {
    counted_text* content = nullptr;
    uint32_t used = 0;
    if (const int status = quoted(at_, 4881, &content, &used); status != 0) return status;
    if (value<value_text>(kValueText, text_bytes(content), content->length) == nullptr) return 100;
    // The count is of source bytes, quotes included: 'IT''S' uses 7 bytes for 4 bytes of content.
    at_ += used;
    set(kTokenLiteral, kTokAlphanumeric, 0);
    return literal_end(state_->subcommand == kList);
  }

  // Reads digits in pairs for both X and NX, which differ in their message numbers and in the
  // record made.
  int hexadecimal(uint32_t quote_at, bool national) {
    const uint32_t close = closing(quote_at);
    if (close == length_) return syntax_error();
    std::string bytes;
    for (uint32_t i = quote_at + 1; i < close; i += 2) {
      // Both digits are tested before the conversion, so std::stoi gets valid input and cannot
      // throw. A wrong digit is reported before an odd count: X'0G' gives 5056, X'0' gives 4898.
      if (!chr_is_hex_digit(text_[i]) || (i + 1 < close && !chr_is_hex_digit(text_[i + 1])))
        return refuse_text(5056, start_, close + 1);
      if (i + 1 == close) return refuse(national ? 4962 : 4898);
      bytes.push_back(static_cast<char>(std::stoi(std::string(chars(i), 2), nullptr, 16)));
    }
    if (bytes.empty()) return refuse(national ? 4961 : 4897);
    at_ = close + 1;
    if (!national) {
      if (value<value_bytes>(kValueBytes, bytes.data(), static_cast<uint32_t>(bytes.size())) == nullptr) return 100;
      set(kTokenLiteral, kTokHex, 0);
      return literal_end();
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t length = static_cast<uint32_t>(bytes.size());
    uint8_t* packed = nullptr;
    // Packing has to come before the test for an even length. The five bytes 8F A1 C1 A4 A2 are
    // valid and become the four bytes A1 41 A4 A2.
    if (ses_modes().code_set == kEuc) {
      if (chr_pack_double(data, length, &packed, &length) != 0) return 100;
      data = packed;
    }
    if (length % 2 != 0) return refuse(4962);
    auto* made = value<value_national>(kValueNational, data, length);
    if (made == nullptr) return 100;
    made->form = 1;
    set(kTokenLiteral, kTokNationalLiteral, 0);
    return literal_end();
  }

  // Stores the characters 0 and 1 themselves, one byte each, so B'0110' has the data 30 31 31 30.
  int boolean(uint32_t quote_at) {
    const uint32_t close = closing(quote_at);
    if (close == length_) return syntax_error();
    for (uint32_t i = quote_at + 1; i < close; ++i)
      if (text_[i] != '0' && text_[i] != '1') return refuse_text(5056, start_, close + 1);
    if (close == quote_at + 1) return refuse(5057);
    if (value<value_digits>(kValueBoolean, text_ + quote_at + 1, close - quote_at - 1) == nullptr) return 100;
    at_ = close + 1;
    set(kTokenLiteral, kTokBoolean, 0);
    return literal_end();
  }

  // Whether every character of a national literal's content is one of
  // the session's multi-byte characters.
  bool all_national(const uint8_t* data, uint32_t length) const {
    const uint16_t set = ses_modes().code_set;
    for (uint32_t i = 0; i < length;) {
      if (set == kNamesUtf8) {
        // Only three-byte UTF-8 sequences count, so an ASCII letter or a two-byte character makes
        // the answer false.
        if (length - i < 3 || (data[i] & 0xF0) != 0xE0) return false;
        const uint32_t c = (data[i] & 0x0Fu) << 12 | (data[i + 1] & 0x3Fu) << 6 | (data[i + 2] & 0x3Fu);
        // U+FF61 to U+FF9F are the half-width forms. EF BD B1 decodes to U+FF71 and is therefore
        // not counted as national.
        if (c >= 0xFF61 && c <= 0xFF9F) return false;
        i += 3;
        continue;
      }
      const uint32_t w = chr_width(data + i, length - i);
      if (w == 1 || !chr_is_lead_byte(data[i]) || !chr_is_valid_trail(data + i)) return false;
      i += w;
    }
    return true;
  }

  // Handles N and NC alike. Content may mix in single-byte characters and is then marked in the
  // record, but a lead byte without its second byte is refused.
  int national(uint32_t quote_at) {
    counted_text* content = nullptr;
    uint32_t used = 0;
    if (const int status = quoted(quote_at, 4945, &content, &used); status != 0) return status;
    const auto* data = reinterpret_cast<const uint8_t*>(text_bytes(content));
    uint32_t length = content->length;
    // A lead byte without its second byte is an invalid character.
    if (double_bytes())
      for (uint32_t i = 0; i < length; i += chr_width(data + i, length - i))
        if (chr_is_lead_byte(data[i]) && chr_width(data + i, length - i) == 1) {
          const char* character = reinterpret_cast<const char*>(data + i);
          if (data_form())
            svc_add_message(32, "%.*s%.*s", span(start_, length_), chars(start_), 1, character);
          else
            svc_add_message(48, "%.*s", 1, character);
          return 1;
        }
    // Must look at the content before packing, because packing can leave pairs such as A1 41 that
    // are no longer valid characters of the code set.
    const bool single = !all_national(data, length);
    uint8_t* packed = nullptr;
    if (ses_modes().code_set == kEuc) {
      if (chr_pack_double(data, length, &packed, &length) != 0) return 100;
      data = packed;
    }
    auto* made = value<value_national>(kValueNational, data, length);
    if (made == nullptr) return 100;
    made->content = single ? 1 : 0;
    at_ = quote_at + used;
    set(kTokenLiteral, kTokNationalLiteral, 0);
    return literal_end();
  }

  // A run of double-byte characters alone. It stops at the first other byte, and after_word() then
  // refuses a letter that follows directly, so the two kinds do not mix in one word.
  int national_word() {
    uint32_t i = at_;
    while (i < length_ && lead(i)) {
      const uint32_t w = width(i);
      if (w == 1 || !chr_is_valid_trail(text_ + i)) return bad_character(i);
      i += w;
    }
    at_ = i;
    set(kTokenWord, kTokNational, 0);
    return after_word();
  }

  // The next word after blanks from `from`: its extent.
  void word_after(uint32_t from, uint32_t* begin, uint32_t* end) const {
    while (from < length_ && text_[from] == ' ') ++from;
    *begin = from;
    while (from < length_ && chr_is_word_char(text_[from]) && !lead(from)) ++from;
    *end = from;
  }
  // Compares whole words. With lower_too the word may be all upper or all lower case but not
  // mixed, so Less is no match for LESS.
  bool word_is(uint32_t begin, uint32_t end, const char* upper, bool lower_too) const {
    const uint32_t n = static_cast<uint32_t>(std::strlen(upper));
    if (end - begin != n) return false;
    if (std::memcmp(text_ + begin, upper, n) == 0) return true;
    if (!lower_too) return false;
    for (uint32_t i = 0; i < n; ++i)
      if (text_[begin + i] != static_cast<uint8_t>(upper[i] - 'A' + 'a') && upper[i] != '-') return false;
    return true;
  }

  int word() {
    uint32_t end = at_;
    while (end < length_ && chr_is_word_char(text_[end]) && !lead(end)) ++end;
    // Hyphens are word characters, so in A->B the loop has taken "A-". Before > the hyphen is
    // given back to the arrow; anywhere else a hyphen at the end of a word is refused.
    if (text_[end - 1] == '-') {
      if (byte(end) != '>') return refuse_text(35, at_, end);
      --end;  // the hyphen begins "->"
    }
    if (end == at_) return bad_character(at_);
    const uint32_t n = end - at_;
    // These bounds are the shortest and longest entries of the table and spare other words the
    // search.
    if (n >= 2 && n <= 11)
      for (const reserved_word& r : kReserved)
        if (word_is(at_, end, r.text, !r.figurative)) return reserved(r, end);
    if (n >= 9 && n <= 12)
      for (const char* edit : kEditWords)
        if (word_is(at_, end, edit, false)) {
          at_ = end;
          set(kTokenWord, kTokEditWord, 0);
          return after_word();
        }
    if (word_is(at_, end, "FUNCTION", false)) return function(end);
    if (word_is(at_, end, "LENGTH", false)) return length_of(end);
    at_ = end;
    set(kTokenWord, kTokName, 0);
    return after_word();
  }

  // Comparison words join the word behind them into one token: LESS and GREATER may take THAN,
  // EQUAL may take TO. The crossed pairs, as in EQUAL THAN, are syntax errors.
  int reserved(const reserved_word& r, uint32_t end) {
    set(r.kind, r.code, r.token_class);
    uint32_t begin = 0, next_end = 0;
    word_after(end, &begin, &next_end);
    const bool less_or_greater = r.code == kOpLess || r.code == kOpGreater;
    if (r.code == kTokTo || r.code == kTokThan) return syntax_error();  // TO or THAN alone
    if (less_or_greater || r.code == kOpEqual) {
      const char* absorbed = less_or_greater ? "THAN" : "TO";
      const char* wrong = less_or_greater ? "TO" : "THAN";
      if (word_is(begin, next_end, wrong, true)) return syntax_error();
      // Moving the end makes the token's text span both words, with the blanks between them as
      // typed.
      if (word_is(begin, next_end, absorbed, true)) end = next_end;
      uint32_t rest = end;
      while (rest < length_ && text_[rest] == ' ') ++rest;
      // A comparison needs something behind it, so "A GREATER" is refused here and not left to the
      // parser.
      if (rest == length_) return syntax_error();
    }
    at_ = end;
    return after_word();
  }

  // FUNCTION and its name form one operator token, with blanks allowed between them. ADDR, LENGTH
  // and LENG are known. A missing name, at the end or before a closing parenthesis, is 4370;
  // another name is 4371 with the rest of the text, as SUM(A).
  int function(uint32_t end) {
    uint32_t begin = 0, next_end = 0;
    word_after(end, &begin, &next_end);
    uint8_t code = 0;
    if (word_is(begin, next_end, "ADDR", false)) code = kTokAddr;
    else if (word_is(begin, next_end, "LENGTH", false)) code = kTokLength;
    else if (word_is(begin, next_end, "LENG", false)) code = kTokLeng;
    if (code == 0) {
      if (begin == length_ || text_[begin] == ')') return refuse(4370);
      return refuse_text(4371, begin, length_);
    }
    at_ = next_end;
    set(kTokenOperator, code, 24);
    return after_word();
  }

  // LENGTH outside FUNCTION is valid only with OF behind it. "LENGTH OF" at the very end has its
  // own message, while "LENGTH A" is a plain syntax error.
  int length_of(uint32_t end) {
    uint32_t begin = end;
    while (begin < length_ && text_[begin] == ' ') ++begin;
    if (begin + 2 == length_ && std::memcmp(text_ + begin, "OF", 2) == 0) {
      svc_add_message(4379, "%.*s", 9, "LENGTH OF");
      return 1;
    }
    // The length is tested first so that the comparison does not read past the text. The blank
    // behind OF is required but left for the next token to skip.
    if (begin + 3 > length_ || std::memcmp(text_ + begin, "OF ", 3) != 0) return syntax_error();
    at_ = begin + 2;
    set(kTokenOperator, kTokLengthOf, 25);
    return 0;
  }

  // The check shared by the word routines: the end, a separator or an arrow must follow. A.B is
  // refused with 32, A and the period; a double-byte character directly behind a word gives 35
  // with the word alone.
  int after_word() {
    if (ends(at_) || (byte(at_) == '-' && byte(at_ + 1) == '>')) return 0;
    if (lead(at_)) return refuse_text(35, start_, at_);
    return refuse_text_char(32, start_, at_, at_);
  }

  scanner_state* state_;
  scan_token* token_;
  const uint8_t* text_;
  uint32_t length_;
  // Moves ahead while a token is recognised; start_ stays at its first byte, for the token's text
  // and for messages.
  uint32_t at_;
  uint32_t start_ = 0;
};

// A copy of `source` whose value record is its own.
int copy_token(const scan_token& source, scan_token* target) {
  *target = source;
  // Cleared before copying, so that a failed copy does not leave two tokens pointing to one
  // record.
  target->value = nullptr;
  return source.value == nullptr ? 0 : opr_copy_value(source.value, kWorkPool, &target->value);
}

}  // namespace

// Serves a pushed-back token or scans a new one. The caller steps back by setting pushed to 1 or
// 2; a value above 2 aborts, as does a missing scanner or token. The caller owns the value record
// it receives, since the history keeps copies.
int opr_next_token(scan_token* token) {
  scanner_state* state = ses_operand().scanner;
  if (state == nullptr || token == nullptr) svc_abort(kNoScanner);
  if (state->pushed > 2) svc_abort(kBadPushBack);
  if (state->pushed != 0) {
    // With pushed at 2 this gives buffers[1], the older token, and the next call gives buffers[0],
    // so tokens return in text order. The history does not shift meanwhile.
    const scan_token& saved = *state->buffers[state->pushed - 1];
    --state->pushed;
    return copy_token(saved, token);
  }
  scan one(state, token);
  // A refusal returns before the history is touched, so the earlier tokens can still be pushed
  // back.
  if (const int status = one.next(); status != 0) return status;
  // The history: the oldest token drops out with its value.
  if (state->buffers[2]->value != nullptr) svc_free(state->buffers[2]->value);
  *state->buffers[2] = *state->buffers[1];
  *state->buffers[1] = *state->buffers[0];
  // The record moved to buffers[1] with the assignment above; clearing the pointer leaves it with
  // one owner.
  state->buffers[0]->value = nullptr;
  const int status = copy_token(*token, state->buffers[0]);
  // If the copy for the history fails, the whole read fails, so the caller's record is freed as
  // well and no value comes back with an error.
  if (status != 0 && token->value != nullptr) {
    svc_free(token->value);
    token->value = nullptr;
  }
  return status;
}

}  // namespace debugengine
