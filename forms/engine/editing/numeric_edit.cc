// Numeric editing. The value is laid out right-aligned in a row of
// positions of the output length: the leading area holds the currency text
// and the leading or floating sign, then come the integer digits with their
// separators, the decimal character and the fraction, then the trailing
// sign ("CR", "DB" or a sign character).
#include "forms/engine/editing/numeric_edit.h"

#include <algorithm>

namespace formengine {
namespace {

constexpr char kEmpty = ' ';

bool has(const NumericEdit& edit, uint16_t bits) { return (edit.flags & bits) == bits; }

std::string currency_of(const NumericEdit& edit) {
  if (!has(edit, kEditCurrency)) return {};
  return edit.currency.substr(0, kCurrencyLimit);
}

enum class SignForm { kNone, kCredit, kDebit, kTrailing, kLeading, kFloating };

// Without kEditSign the other sign flags count for nothing here. With several of them set the
// first test wins; with none of them the sign floats.
SignForm sign_form(const NumericEdit& edit) {
  if (!has(edit, kEditSign)) return SignForm::kNone;
  if (has(edit, kEditCredit)) return SignForm::kCredit;
  if (has(edit, kEditDebit)) return SignForm::kDebit;
  if (has(edit, kEditTrailingSign)) return SignForm::kTrailing;
  if (has(edit, kEditLeadingSign)) return SignForm::kLeading;
  return SignForm::kFloating;
}

// The min keeps the unsigned subtraction from wrapping: 5 decimals on 3 digits leave 0 integer
// digits, and the whole value is fraction.
size_t integer_digits(const NumericEdit& edit, size_t digits) { return digits - std::min<size_t>(edit.decimals, digits); }

size_t group_size(const NumericEdit& edit) {
  const size_t n = edit.grouping & 0x07;
  return n == 0 ? 3 : n;
}

// An empty result means that the "-" stays as it is. The option is used as an index into the two
// built-in marks, so its test has to stay ahead of the lookup.
std::string minus_mark(const NumericEdit& edit) {
  if (edit.minus_option == 1 || edit.minus_option == 2) return edit.minus_marks[edit.minus_option - 1];
  return edit.minus_option == 255 ? edit.minus_text : std::string();
}

EditedValue unusable(std::string_view data) { return {-1, std::string(data), false}; }

bool all_zero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// The separator every n digits from the right; a separator with no digit
// printed to its left stays empty.
std::string with_separators(const std::string& digits, size_t n, char separator, bool first_only) {
  std::string out;
  size_t placed = 0;
  // Works from the right and reverses at the end, so that groups count from the last digit:
  // "1234567" by 3 gives "1,234,567".
  for (size_t i = digits.size(); i-- > 0;) {
    const size_t from_right = digits.size() - 1 - i;
    if (from_right > 0 && from_right % n == 0 && (!first_only || placed == 0)) {
      // A blank is still pushed and counted where the digit to the left is suppressed, so the
      // length does not depend on suppression: "   234" by 3 becomes "    234", seven positions.
      out.push_back(digits[i] == kEmpty ? kEmpty : separator);
      ++placed;
    }
    out.push_back(digits[i]);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Leading zeros become empty: all of them with `every`, else all but the
// last position.
void suppress_leading_zeros(std::string& digits, bool every) {
  // Keeping the last position makes "0000" print as "   0" instead of nothing; the test for empty
  // avoids 0 - 1 in size_t.
  const size_t keep = every ? digits.size() : (digits.empty() ? 0 : digits.size() - 1);
  for (size_t i = 0; i < keep && digits[i] == '0'; ++i) digits[i] = kEmpty;
}

EditedValue edit_grouped(const NumericEdit& edit, std::string_view data, bool ebcdic) {
  std::string digits;
  bool negative = false;
  if (!decode_zoned(data, ebcdic, &digits, &negative)) return unusable(data);
  const size_t length = edit_output_length(edit, digits.size());
  // Tested before suppression, while the digits are still zeros. The blanks fill the full edited
  // length, so the field keeps its width.
  if (all_zero(digits) && has(edit, kEditZeroBlank)) return {0, std::string(length, kEmpty), false};
  if (has(edit, kEditSuppress)) suppress_leading_zeros(digits, has(edit, kEditSuppressAll));
  const std::string out =
      with_separators(digits, group_size(edit), edit.layout_separator, (edit.grouping & 0x08) != 0);
  return {0, out, negative && !all_zero(digits)};
}

// Digit positions of the fixed layouts, with the separator between.
struct FixedLayout {
  size_t digits;
  size_t groups[3];
};

EditedValue edit_fixed(const NumericEdit& edit, std::string_view data, const FixedLayout& layout) {
  // These layouts take plain digits only: a sign overpunched in the last byte, as in "24030A",
  // makes the data unusable.
  if (data.size() != layout.digits) return unusable(data);
  for (char c : data) {
    if (c < '0' || c > '9') return unusable(data);
  }
  const size_t length = layout.digits + 2;
  if (has(edit, kEditZeroBlank) && all_zero(std::string(data))) return {0, std::string(length, kEmpty), false};
  std::string out;
  size_t at = 0;
  for (size_t g = 0; g < 3; ++g) {
    std::string group(data.substr(at, layout.groups[g]));
    at += layout.groups[g];
    // The last digit of a group stays, so "03" becomes " 3", "00" becomes " 0" and "0012" becomes
    // "  12". The separators print regardless.
    if (has(edit, kEditSuppress)) {
      // The first digit of a pair; the leading zeros of the first three of four.
      const size_t reach = group.size() == 4 ? 3 : 1;
      for (size_t i = 0; i < reach && group[i] == '0'; ++i) group[i] = kEmpty;
    }
    if (g > 0) out.push_back(edit.layout_separator);
    out += group;
  }
  return {0, out, false};
}

// The leading area and the sign of a plain numeric edit.
struct Placement {
  std::string text;
  // Index of the sign in text, for apply_minus_mark(); it stays npos without a sign and for CR and
  // DB.
  size_t sign_at = std::string::npos;
};

// Reserves the currency and sign positions as blanks before the core and overwrites them in place,
// so the length does not depend on where they land. With "EUR", "-" and core "  123", a leading
// sign gives "-  EUR123", or with fixed currency "EUR-  123" ("-EUR  123" with the sign first). A
// floating sign gives "  -EUR123", or "EUR  -123" with fixed currency.
Placement place_currency_and_sign(const NumericEdit& edit, const std::string& core, char sign_char,
                                  SignForm form, bool negative) {
  const std::string currency = currency_of(edit);
  const bool sign_in_lead = form == SignForm::kLeading || form == SignForm::kFloating;
  const size_t lead = currency.size() + (sign_in_lead ? 1 : 0);
  Placement p;
  p.text = std::string(lead, kEmpty) + core;
  const char sign = sign_char != 0 ? sign_char : kEmpty;
  // The first printed position of the value.
  size_t first = p.text.find_first_not_of(kEmpty, lead);
  if (first == std::string::npos) first = p.text.size();
  const bool fixed = (edit.floating & kFloatFixedCurrency) != 0;
  const bool sign_first = (edit.floating & kFloatSignFirst) != 0;
  if (form == SignForm::kLeading) {
    const size_t sign_at = fixed && !sign_first && !currency.empty() ? currency.size() : 0;
    p.text[sign_at] = sign;
    p.sign_at = sign_at;
    const size_t currency_at = sign_at == 0 && fixed ? 1 : 0;
    if (fixed) {
      p.text.replace(currency_at, currency.size(), currency);
    } else {
      p.text.replace(first - currency.size(), currency.size(), currency);
    }
  } else if (fixed) {
    p.text.replace(0, currency.size(), currency);
    if (form == SignForm::kFloating) {
      p.sign_at = first - 1;
      p.text[p.sign_at] = sign;
    }
  } else {
    p.text.replace(first - currency.size(), currency.size(), currency);
    if (form == SignForm::kFloating) {
      // Cannot go below 0: first is at least lead, which counts the currency and the one sign
      // position.
      p.sign_at = first - currency.size() - 1;
      p.text[p.sign_at] = sign;
    }
  }
  switch (form) {
    case SignForm::kCredit: p.text += negative ? "CR" : "  "; break;
    case SignForm::kDebit: p.text += negative ? "DB" : "  "; break;
    case SignForm::kTrailing:
      p.sign_at = p.text.size();
      p.text.push_back(sign);
      break;
    default: break;
  }
  return p;
}

// The minus mark in place of the sign: every "-" without currency editing,
// else only the sign the currency layout placed.
void apply_minus_mark(const NumericEdit& edit, Placement& p, SignForm form) {
  const std::string mark = minus_mark(edit);
  if (mark.empty()) return;
  if (!has(edit, kEditCurrency)) {
    std::string out;
    for (char c : p.text) {
      if (c == '-') out += mark;
      else out.push_back(c);
    }
    p.text = out;
    return;
  }
  const bool laid_out = form == SignForm::kLeading || form == SignForm::kFloating;
  if (laid_out && p.sign_at < p.text.size() && p.text[p.sign_at] == '-') p.text.replace(p.sign_at, 1, mark);
}

EditedValue edit_plain(const NumericEdit& edit, std::string_view data, bool ebcdic) {
  std::string digits;
  bool negative = false;
  if (!decode_zoned(data, ebcdic, &digits, &negative)) return unusable(data);
  const size_t k = digits.size();
  const size_t length = edit_output_length(edit, k);
  const bool zero = all_zero(digits);
  // Zero has no sign: "00}" in the EBCDIC convention is edited as plain zero, so no "-", CR or DB
  // shows and the result is not reported as negative.
  if (zero) negative = false;
  if (zero && has(edit, kEditZeroBlank)) return {0, std::string(length, kEmpty), false};
  const bool suppress = has(edit, kEditSuppress);
  // Returning here leaves out the currency and the sign too, so a fully suppressed zero is blanks
  // at full length.
  if (zero && suppress && has(edit, kEditSuppressAll)) return {0, std::string(length, kEmpty), false};
  const SignForm form = sign_form(edit);
  char sign_char = 0;
  if (form != SignForm::kNone) sign_char = negative ? '-' : (has(edit, kEditPlus | kEditSign) ? '+' : 0);

  std::string integer = digits.substr(0, integer_digits(edit, k));
  std::string fraction = digits.substr(integer.size());
  // Only integer zeros are suppressed. The order matters: separators look at the blanks, then
  // check protection turns leading blanks and blank separators alike into "*", so "0001234" gives
  // "****1,234" with thousands editing.
  if (suppress) suppress_leading_zeros(integer, has(edit, kEditSuppressAll));
  if (has(edit, kEditThousands)) integer = with_separators(integer, 3, edit.thousands_char, false);
  if (suppress && has(edit, kEditCheckProtect)) {
    for (size_t i = 0; i < integer.size() && integer[i] == kEmpty; ++i) integer[i] = '*';
  }
  std::string core = integer;
  if (!fraction.empty()) {
    bool point = true;
    // Fraction "500" shrinks to "5"; "000" vanishes and takes the point with it unless
    // kFloatKeepPoint is set.
    if ((edit.floating & kFloatTrimFraction) != 0) {
      const size_t last = fraction.find_last_not_of('0');
      fraction.resize(last == std::string::npos ? 0 : last + 1);
      point = !fraction.empty() || (edit.floating & kFloatKeepPoint) != 0;
    }
    if (point) core.push_back(edit.decimal_char);
    core += fraction;
  }
  // Trimmed fraction positions keep the value right-aligned.
  const size_t nominal = length - currency_of(edit).size() -
                         (form == SignForm::kNone ? 0 : (form == SignForm::kCredit || form == SignForm::kDebit ? 2 : 1));
  // The nominal width is the output length less the currency and sign, which
  // place_currency_and_sign() adds. A "1.50" trimmed to "1.5" is padded to " 1.5".
  if (core.size() < nominal) core.insert(0, nominal - core.size(), kEmpty);
  Placement p = place_currency_and_sign(edit, core, sign_char, form, negative);
  if (negative) apply_minus_mark(edit, p, form);
  // Comes after the minus mark, since erasing a byte could shift the position that sign_at refers
  // to. "12.50" becomes "1250".
  if (edit.attribute_count != 0 && (edit.attribute_bits & 0x04) != 0) {
    const bool first = has(edit, kEditCurrency) && has(edit, kEditLeadingSign);
    const size_t at = first ? p.text.find(edit.decimal_char) : p.text.rfind(edit.decimal_char);
    if (at != std::string::npos) p.text.erase(at, 1);
  }
  return {0, p.text, negative};
}

}  // namespace

// Bytes before the last must be "0" to "9"; the last carries digit and sign. "A" to "I" are +1 to
// +9 in both conventions, so "12C" gives 123, but negatives differ: "R" is -9 with ebcdic and -2
// without. On failure digits is left empty.
bool decode_zoned(std::string_view data, bool ebcdic, std::string* digits, bool* negative) {
  digits->clear();
  *negative = false;
  if (data.empty()) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] < '0' || data[i] > '9') return false;
  }
  digits->assign(data.substr(0, data.size() - 1));
  const char last = data.back();
  char digit;
  if (last >= '0' && last <= '9') {
    digit = last;
  } else if (last >= 'A' && last <= 'I') {
    digit = static_cast<char>('1' + (last - 'A'));
  } else if (ebcdic && last == '{') {
    digit = '0';
  } else if (ebcdic && last == '}') {
    digit = '0';
    *negative = true;
  } else if (ebcdic && last >= 'J' && last <= 'R') {
    digit = static_cast<char>('1' + (last - 'J'));
    *negative = true;
  } else if (!ebcdic && last == '@') {
    digit = '0';
  } else if (!ebcdic && last == 'P') {
    digit = '0';
    *negative = true;
  } else if (!ebcdic && last >= 'Q' && last <= 'Y') {
    digit = static_cast<char>('1' + (last - 'Q'));
    *negative = true;
  } else {
    digits->clear();
    return false;
  }
  digits->push_back(digit);
  return true;
}

// Has to agree with what the editing routines lay out, because edit_plain() derives its padding
// from it and blank results take it as their size. Seven digits with 2 decimals, thousands, "EUR"
// and a sign need 7 + 1 + 1 + 3 + 1 = 13, as in "EUR-12,345.67".
size_t edit_output_length(const NumericEdit& edit, size_t k) {
  if (has(edit, kEditLayout222)) return k + (k == 0 ? 0 : (k - 1) / 2);
  if (has(edit, kEditLayout422) || has(edit, kEditLayout224)) return k + 2;
  if (has(edit, kEditGroup)) {
    const size_t n = group_size(edit);
    if ((edit.grouping & 0x08) != 0) return k + (n < k ? 1 : 0);
    return k + (k == 0 ? 0 : (k - 1) / n);
  }
  const size_t integer = integer_digits(edit, k);
  size_t length = k;
  if (has(edit, kEditThousands) && integer > 0) length += (integer - 1) / 3;
  if (edit.decimals > 0 && k > integer) length += 1;
  length += currency_of(edit).size();
  switch (sign_form(edit)) {
    case SignForm::kNone: break;
    case SignForm::kCredit: case SignForm::kDebit: length += 2; break;
    default: length += 1; break;
  }
  return length;
}

size_t max_edit_length(const NumericEdit& edit, size_t digits) {
  // The mark replaces a sign byte that the output length already counts. An empty mark leaves the
  // "-", so it counts as 1, which also keeps the subtraction from wrapping.
  const size_t mark = std::max<size_t>(minus_mark(edit).size(), 1);
  return edit_output_length(edit, digits) + mark - 1;
}

EditedValue edit_numeric(const NumericEdit& edit, std::string_view data, bool ebcdic) {
  // Layouts come before grouping and grouping before plain editing, the same precedence as in
  // edit_output_length(); with several bits set the first match wins.
  if (has(edit, kEditLayout222)) return edit_fixed(edit, data, {6, {2, 2, 2}});
  if (has(edit, kEditLayout422)) return edit_fixed(edit, data, {8, {4, 2, 2}});
  if (has(edit, kEditLayout224)) return edit_fixed(edit, data, {8, {2, 2, 4}});
  if (has(edit, kEditGroup)) return edit_grouped(edit, data, ebcdic);
  return edit_plain(edit, data, ebcdic);
}

}  // namespace formengine
