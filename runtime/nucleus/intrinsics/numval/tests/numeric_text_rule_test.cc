// NUMVAL, NUMVAL-C and the code-set numeric text against the rule followed
// step by step on random texts: a digit at a time into a work number through
// the work-format entries (QTR8MX10, QTR8ADDX, QTR8NEGX) and stored by
// QTR8XTOB. The whole result buffer is compared byte for byte, the bytes
// past the item's words too, with the messages issued.
#include <random>

#include "runtime/nucleus/intrinsics/tests/intrinsics_fixture.h"

namespace {

struct CodeSet {
  uint8_t space, plus, minus, zero, point, separator;
  // The set's form of a text written in ASCII.
  std::vector<uint8_t> from_ascii(const std::string& text) const {
    std::vector<uint8_t> out;
    for (const char c : text) {
      switch (c) {
        case ' ': out.push_back(space); break;
        case '+': out.push_back(plus); break;
        case '-': out.push_back(minus); break;
        case '.': out.push_back(point); break;
        case ',': out.push_back(separator); break;
        default: out.push_back(c >= '0' && c <= '9' ? static_cast<uint8_t>(zero + (c - '0')) : c);
      }
    }
    return out;
  }
};
constexpr CodeSet kAscii{0x20, 0x2B, 0x2D, 0x30, '.', ','};
constexpr CodeSet kEbcdic{0x40, 0x4E, 0x60, 0xF0, 0x4B, 0x6B};

struct Form {
  const CodeSet& set;
  std::string currency;  // NUMVAL-C only
  bool separators;       // NUMVAL-C and the code-set text
  bool credit_debit;     // NUMVAL and NUMVAL-C
  int digit_limit;
};

// The rule: the value as a work number, or nothing for a malformed text.
bool rule(const std::vector<uint8_t>& t, const Form& form, WorkNumber* x) {
  const CodeSet& set = form.set;
  auto is_digit = [&](size_t i) { return i < t.size() && t[i] >= set.zero && t[i] <= set.zero + 9; };
  auto is = [&](size_t i, uint8_t c) { return i < t.size() && t[i] == c; };
  size_t i = 0;
  auto spaces = [&] {
    while (is(i, set.space)) ++i;
  };
  bool sign_seen = false, negative = false;
  spaces();
  if (is(i, set.plus) || is(i, set.minus)) {
    sign_seen = true;
    negative = t[i++] == set.minus;
    spaces();
  }
  const std::string& cur = form.currency;
  if (!cur.empty() && i + cur.size() < t.size() && std::equal(cur.begin(), cur.end(), t.begin() + i)) {
    i += cur.size();
    spaces();
  }
  *x = WorkNumber{};
  int digits = 0, fraction = 0;
  bool point_seen = false;
  for (const size_t start = i; i < t.size(); ++i) {
    if (is_digit(i)) {
      QTR8MX10(nullptr, x);
      WorkNumber digit{};
      digit.limbs[0] = t[i] - set.zero;
      QTR8ADDX(nullptr, x, &digit, x);
      ++digits;
      fraction += point_seen ? 1 : 0;
    } else if (t[i] == set.point) {
      if (point_seen) return false;
      point_seen = true;
    } else if (form.separators && t[i] == set.separator) {
      if (i == start || point_seen || !is_digit(i + 1)) return false;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > form.digit_limit) return false;
  spaces();
  if (!sign_seen) {
    if (is(i, set.plus) || is(i, set.minus)) {
      negative = t[i++] == set.minus;
    } else if (form.credit_debit && ((is(i, 'C') && is(i + 1, 'R')) || (is(i, 'D') && is(i + 1, 'B')))) {
      negative = true;
      i += 2;
    }
  }
  spaces();
  if (i != t.size()) return false;
  x->exponent = -fraction;
  if (negative) QTR8NEGX(nullptr, x);
  return true;
}

// Texts near the accepted forms: spaces, signs, the currency string,
// separators (now and then two together), runs of up to 21 digits around a point (so that runs of digits
// end at every place of an eight-character word), CR and DB, and now and
// then a character replaced or put in.
class RandomTexts {
 public:
  std::string next(const std::string& currency, bool separators) {
    std::string s(pick(3), ' ');
    if (chance(3)) s += chance(2) ? "-" : "+";
    s += std::string(pick(2), ' ');
    if (!currency.empty() && chance(2)) s += currency + std::string(pick(2), ' ');
    const int digits = pick(22);
    const int point_at = chance(2) ? pick(digits + 1) : -1;
    for (int k = 0; k < digits; ++k) {
      if (k == point_at) s += '.';
      if (separators && k > 0 && point_at < 0 && chance(3)) s += chance(20) ? ",," : ",";
      s += static_cast<char>('0' + pick(10));
    }
    if (point_at == digits) s += '.';
    s += std::string(pick(2), ' ');
    static const char* const kEndings[] = {"", "", "", "-", "+", "CR", "DB", "cr", "C"};
    s += kEndings[pick(9)];
    s += std::string(pick(3), ' ');
    if (chance(4)) {
      static const char kAlphabet[] = " +-.,$0123456789CRDBX\xF5\x40";
      const char c = kAlphabet[pick(sizeof kAlphabet - 1)];
      const size_t at = static_cast<size_t>(pick(static_cast<int>(s.size()) + 1));
      if (at < s.size() && chance(2))
        s[at] = c;
      else
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), c);
    }
    return s;
  }
  int pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  // Places mostly 0-6, sometimes far enough either way to leave one word.
  int places() { return chance(8) ? pick(50) - 25 : pick(7); }

 private:
  bool chance(int one_in) { return pick(one_in) == 0; }
  std::mt19937_64 rng_{20261228};
};

class NumericTextRuleTest : public testing::Test {
 protected:
  // Compares the entry's result bytes and messages with the rule's.
  template <typename Call>
  void expect_rule(const std::vector<uint8_t>& text, const Form& form, int length, int places, Call call) {
    std::vector<uint8_t> got(static_cast<size_t>(length) + 4, 0xAA), want = got;
    unit.messages.clear();
    call(got.data());
    WorkNumber x;
    const bool accepted = rule(text, form, &x);
    if (accepted)
      QTR8XTOB(nullptr, &x, want.data(), length, -places);
    else
      std::fill(want.begin(), want.begin() + length, 0);
    ASSERT_EQ(got, want) << "text \"" << std::string(text.begin(), text.end()) << "\" length " << length
                         << " places " << places;
    ASSERT_EQ(unit.messages.size(), accepted ? 0u : 1u);
  }
  intrinsics_test::FakeRunUnit unit;
  RandomTexts random;
};

// NUMVAL, NUMVAL-C with one- and three-character currency strings, and both
// with the comma as the decimal point (and the period as the separator).
TEST_F(NumericTextRuleTest, NumvalAndNumvalC) {
  struct Variant {
    std::string currency;  // empty: NUMVAL
    bool comma_point;
  };
  for (const Variant& v : {Variant{"", false}, Variant{"", true}, Variant{"$", false}, Variant{"EUR", true}}) {
    const bool currency_form = !v.currency.empty();
    const CodeSet set{0x20, 0x2B, 0x2D, 0x30, static_cast<uint8_t>(v.comma_point ? ',' : '.'),
                      static_cast<uint8_t>(v.comma_point ? '.' : ',')};
    const Form form{set, v.currency, currency_form, true, 18};
    for (int n = 0; n < 20000; ++n) {
      const std::vector<uint8_t> text = set.from_ascii(random.next(v.currency, currency_form));
      const int length = 1 + random.pick(18), places = random.places();
      expect_rule(text, form, length, places, [&](uint8_t* result) {
        const NumericTextArguments a{text.data(), static_cast<int32_t>(text.size()),
                                     reinterpret_cast<const uint8_t*>(v.currency.data()),
                                     static_cast<int32_t>(v.currency.size()), set.point,
                                     static_cast<uint8_t>(currency_form ? set.separator : 0), result, length, places};
        QTR8NVCB(&unit.program, &a);
      });
    }
  }
}

TEST_F(NumericTextRuleTest, CodeSetText) {
  for (const auto& [characters, code_set] : {std::pair{&kAscii, CODE_SET_ANSI}, std::pair{&kEbcdic, CODE_SET_MAKER}}) {
    const CodeSet* set = characters;
    unit.program.code_set = static_cast<uint8_t>(code_set);
    for (const uint8_t limit : {0, 1}) {
      const Form form{*set, "", true, false, limit != 0 ? 19 : 18};
      for (int n = 0; n < 20000; ++n) {
        // Every eighth text in the other code set's characters: none of
        // its digits is a digit here.
        const CodeSet* written_in = n % 8 == 0 ? (set == &kAscii ? &kEbcdic : &kAscii) : set;
        const std::vector<uint8_t> text = written_in->from_ascii(random.next("", true));
        const int length = 1 + random.pick(18), places = random.places();
        expect_rule(text, form, length, places, [&](uint8_t* result) {
          const CodeSetNumericTextArguments a{text.data(), static_cast<int32_t>(text.size()), &limit, 0,
                                              set->point, set->separator, result, length, places};
          QTR8ACNV(&unit.program, &a);
        });
      }
    }
  }
}

}  // namespace
