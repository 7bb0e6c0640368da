/*
 * Splits GS1 text into elements and writes each with its application identifier in parentheses or
 * between blanks. Two tables built at compile time describe an element as a prefix followed by up
 * to three parts, each a character kind and a count. FormatAiText walks the text and asks
 * FindAiRow for the row and length at each position. FindAiRow tries the table's special rows with
 * match_special, then the others with match_template, and takes the first row that fits.
 */
#include "forms/barcode/linear/gs1_ai_table.h"

#include <algorithm>
#include <array>

#include "forms/barcode/linear/code128.h"

namespace barsymbols {

namespace {

constexpr AiPart part(char kind, uint32_t count) { return {kind, {}, count}; }
// Kind 0 ends a row's part list for both matchers.
constexpr AiPart none() { return {0, {}, 0}; }

// Rows are written by prefix; a range of prefixes ("310" to "316") is one
// row per prefix with the same other fields.
template <size_t N>
struct TableBuilder {
  // The rows start out zeroed, so the unused tail of a prefix is NUL and marks its end.
  std::array<AiRow, N> rows{};
  size_t used = 0;
  // `minimum` counts the whole element from its prefix on, and `ai_length` how much of it goes
  // between the parentheses. For 310 with a 7-digit part these are 3 + 7 = 10 and 4, the part's
  // first digit belonging to the identifier.
  constexpr void add(const char* prefix, uint32_t ai_length, uint32_t minimum, AiPart a,
                     AiPart b = none(), AiPart c = none()) {
    AiRow& r = rows[used++];
    r.ai_length = ai_length;
    r.minimum = minimum;
    for (size_t i = 0; prefix[i] != 0 && i < 7; ++i) r.prefix[i] = prefix[i];
    r.parts[0] = a;
    r.parts[1] = b;
    r.parts[2] = c;
  }
  // Three-digit prefixes from `first` to `last`.
  constexpr void add_range(int first, int last, uint32_t ai_length, uint32_t minimum, AiPart a,
                           AiPart b = none()) {
    for (int v = first; v <= last; ++v) {
      char p[4] = {char('0' + v / 100), char('0' + v / 10 % 10), char('0' + v % 10), 0};
      add(p, ai_length, minimum, a, b);
    }
  }
};

// The two special rows must stay first, since ai_table counts them off from the front. Text they
// refuse can still fit the later rows for 43 and 9.
constexpr std::array<AiRow, 45> make_legacy() {
  TableBuilder<45> t;
  t.add("43", 2, 15, part('n', 11), part('c', 10), part('n', 1));  // special
  t.add("90", 2, 3, part('c', 4), part('c', 26));                   // special
  t.add("00", 2, 20, part('n', 18));
  t.add("01", 2, 16, part('n', 14));
  t.add("02", 2, 16, part('n', 14));
  t.add("10", 2, 3, part('c', 20));
  for (const char* p : {"11", "13", "15", "17"}) t.add(p, 2, 8, part('n', 6));
  t.add("20", 2, 4, part('n', 2));
  t.add("21", 2, 3, part('c', 20));
  t.add("22", 2, 3, part('c', 29));
  t.add("23", 3, 4, part('n', 1), part('c', 19));
  t.add("24", 3, 4, part('n', 1), part('c', 30));
  t.add("250", 3, 4, part('c', 30));
  t.add("30", 2, 3, part('p', 8));
  for (const char* p : {"31", "32", "33", "34", "35", "36"}) t.add(p, 4, 10, part('n', 8));
  t.add("37", 2, 3, part('p', 8));
  t.add("400", 3, 4, part('c', 30));
  t.add("401", 3, 4, part('c', 30));
  t.add_range(410, 414, 3, 16, part('n', 13));
  t.add("420", 3, 4, part('c', 9));
  t.add("421", 3, 6, part('a', 2), part('c', 10));
  t.add("43", 2, 15, part('n', 11), part('a', 6), part('c', 5));
  t.add("8001", 4, 18, part('n', 14));
  t.add("8002", 4, 5, part('c', 20));
  t.add("8003", 4, 19, part('n', 14), part('c', 16));
  t.add("8004", 4, 5, part('c', 30));
  t.add("8005", 4, 10, part('n', 6));
  t.add("8006", 4, 22, part('n', 18));
  t.add("8018", 4, 22, part('n', 18));
  t.add("8100", 4, 10, part('n', 6));
  t.add("8101", 4, 14, part('n', 10));
  t.add("8102", 4, 6, part('n', 2));
  t.add("9", 2, 3, part('n', 1), part('c', 30));
  return t.rows;
}

// No prefix here begins another, so at most one row can fit a position and the order of rows does
// not matter.
constexpr std::array<AiRow, 119> make_current() {
  TableBuilder<119> t;
  t.add("00", 2, 20, part('n', 18));
  t.add("01", 2, 16, part('n', 14));
  t.add("02", 2, 16, part('n', 14));
  t.add("10", 2, 3, part('c', 20));
  for (const char* p : {"11", "12", "13", "15", "17"}) t.add(p, 2, 8, part('n', 6));
  t.add("20", 2, 4, part('n', 2));
  t.add("21", 2, 3, part('c', 20));
  t.add("22", 2, 3, part('c', 29));
  for (const char* p : {"240", "241", "250", "251"}) t.add(p, 3, 4, part('c', 30));
  t.add("253", 3, 17, part('n', 13), part('p', 17));
  t.add("30", 2, 10, part('n', 8));
  t.add_range(310, 316, 4, 10, part('n', 7));
  t.add_range(320, 337, 4, 10, part('n', 7));
  t.add_range(340, 357, 4, 10, part('n', 7));
  t.add_range(360, 369, 4, 10, part('n', 7));
  t.add("37", 2, 3, part('p', 8));
  t.add("390", 4, 5, part('n', 1), part('p', 15));
  t.add("391", 4, 8, part('n', 4), part('p', 15));
  t.add("392", 4, 5, part('n', 1), part('p', 15));
  t.add("393", 4, 8, part('n', 4), part('p', 15));
  t.add("400", 3, 4, part('c', 30));
  t.add("401", 3, 4, part('c', 30));
  t.add("402", 3, 20, part('n', 17));
  t.add("403", 3, 4, part('c', 30));
  t.add_range(410, 415, 3, 16, part('n', 13));
  t.add("420", 3, 4, part('c', 20));
  t.add("421", 3, 7, part('n', 3), part('c', 9));
  t.add("422", 3, 6, part('n', 3));
  t.add("423", 3, 18, part('n', 15));
  for (const char* p : {"424", "425", "426"}) t.add(p, 3, 6, part('n', 3));
  t.add("7001", 4, 17, part('n', 13));
  t.add("7002", 4, 5, part('c', 30));
  t.add("703", 4, 8, part('n', 4), part('c', 27));
  t.add("8001", 4, 18, part('n', 14));
  t.add("8002", 4, 5, part('c', 20));
  // The prefix is longer than the identifier: the fifth character must be 0 but is printed with
  // the data.
  t.add("80030", 4, 19, part('n', 13), part('c', 16));
  t.add("8004", 4, 5, part('c', 30));
  t.add("8005", 4, 10, part('n', 6));
  t.add("8006", 4, 22, part('n', 18));
  t.add("8007", 4, 5, part('c', 30));
  t.add("8008", 4, 16, part('n', 12));
  t.add("8018", 4, 22, part('n', 18));
  t.add("8020", 4, 5, part('c', 25));
  t.add("8100", 4, 10, part('n', 6));
  t.add("8101", 4, 14, part('n', 10));
  t.add("81020", 4, 6, part('n', 1));
  for (const char* p : {"90", "91", "92", "93", "94", "95", "96", "97", "98", "99"})
    t.add(p, 2, 3, part('c', 30));
  return t.rows;
}

constexpr std::array<AiRow, 45> kLegacyRows = make_legacy();
constexpr std::array<AiRow, 119> kCurrentRows = make_current();

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The byte at `i`, or NUL past the end: the matchers never read beyond it.
uint8_t byte_at(const std::string& t, size_t i) {
  return i < t.size() ? static_cast<uint8_t>(t[i]) : 0;
}

size_t prefix_length(const AiRow& row) {
  size_t n = 0;
  while (n < sizeof row.prefix && row.prefix[n] != 0) ++n;
  return n;
}

bool starts_with_prefix(const AiRow& row, const std::string& t, size_t start) {
  size_t n = prefix_length(row);
  for (size_t i = 0; i < n; ++i)
    if (byte_at(t, start + i) != uint8_t(row.prefix[i])) return false;
  return true;
}

// The template (prefix, then each part's kind `count` times) against the
// text: the number of characters matched up to the first mismatch; an FNC1
// that ends a 'p' or 'c' part is counted and ends the element.
size_t match_template(const AiRow& row, const std::string& t, size_t start) {
  size_t n = 0;
  // A partial prefix gives a count too; since each row's minimum exceeds its prefix length,
  // FindAiRow refuses such a match.
  for (; n < prefix_length(row); ++n)
    if (byte_at(t, start + n) != uint8_t(row.prefix[n])) return n;
  for (const AiPart& p : row.parts) {
    if (p.kind == 0) break;
    for (uint32_t k = 0; k < p.count; ++k) {
      uint8_t c = byte_at(t, start + n);
      bool fnc1_ends = (p.kind == 'p' || p.kind == 'c') && c == kFnc1;
      // 10ABC followed by FNC1 gives 2 + 3 + 1 = 6. Parts left in the row are skipped.
      if (fnc1_ends) return n + 1;
      bool ok = p.kind == 'n' || p.kind == 'p' ? is_digit(c) : c != 0;
      if (!ok) return n;
      ++n;
    }
  }
  // When the last part is filled to its count, a following FNC1 stays uncounted and FormatAiText
  // steps over it.
  return n;
}

// The special rule of the legacy table's first rows: 0 when the row fails,
// else the element's length. A NUL (or the text's end) accepts what was
// matched; an FNC1 that ends a part early, or follows a full 'p' or 'c'
// part, is consumed and ends the element.
size_t match_special(const AiRow& row, const std::string& t, size_t start) {
  if (!starts_with_prefix(row, t, start)) return 0;
  size_t n = prefix_length(row);
  if (byte_at(t, start + n) == 0) return 0;
  for (const AiPart& p : row.parts) {
    if (p.kind == 0) break;
    bool early = false;
    for (uint32_t k = 0; k < p.count && !early; ++k) {
      uint8_t c = byte_at(t, start + n);
      // The end is accepted in the middle of a part, so 90AB gives 4.
      if (c == 0) return n;
      bool ascii = c >= 0x01 && c <= 0x7F;
      switch (p.kind) {
        case 'n': if (!is_digit(c)) return 0; break;
        case 'a': if (!ascii) return 0; break;
        case 'p': early = !is_digit(c); break;
        default: early = !ascii; break;
      }
      // The character that stopped the part is not counted yet; the code below the loop counts it
      // if it is an FNC1 and otherwise refuses the row.
      if (!early) ++n;
    }
    uint8_t next = byte_at(t, start + n);
    if (early) return next == kFnc1 ? n + 1 : 0;
    // 90ABCD and an FNC1 end here with 7; without the FNC1 the second part goes on matching up to
    // 26 more characters.
    if ((p.kind == 'p' || p.kind == 'c') && next == kFnc1) return n + 1;
  }
  return n;
}

}  // namespace

AiTableView ai_table(AiTable table) {
  if (table == AiTable::kLegacy) return {kLegacyRows.data(), kLegacyRows.size(), 2};
  return {kCurrentRows.data(), kCurrentRows.size(), 0};
}

const AiRow* FindAiRow(AiTable table, const std::string& text, size_t start, size_t* length) {
  AiTableView v = ai_table(table);
  // Special rows are judged by their matcher alone; their minimum is not consulted.
  for (size_t i = 0; i < v.special; ++i) {
    size_t n = match_special(v.rows[i], text, start);
    if (n > 0) {
      *length = n;
      return &v.rows[i];
    }
  }
  for (size_t i = v.special; i < v.count; ++i) {
    size_t n = match_template(v.rows[i], text, start);
    // The row for 01 needs 16: with 13 digits after the prefix the count is 15 and the row is
    // refused.
    if (n >= v.rows[i].minimum && n > 0) {
      *length = n;
      return &v.rows[i];
    }
  }
  return nullptr;
}

bool FormatAiText(std::string& text, AiTable table, bool blanks) {
  std::string out;
  out.reserve(2 * text.size() + 3);
  const char open = blanks ? ' ' : '(', close = blanks ? ' ' : ')';
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<uint8_t>(text[i]);
    // A function character where an element would start is left out of the line.
    if (c >= kFnc1 && c <= kFnc4) {
      ++i;
      continue;
    }
    size_t length = 0;
    const AiRow* row = FindAiRow(table, text, i, &length);
    // `text` is replaced only at the end, so the caller keeps the whole input here, even after
    // earlier elements matched.
    if (row == nullptr) return false;
    length = std::min(length, text.size() - i);
    // Keeps `length - ai` from wrapping if an element is shorter than its identifier.
    size_t ai = std::min<size_t>(row->ai_length, length);
    out += open;
    out.append(text, i, ai);
    out += close;
    // An FNC1 counted in the length is copied along with the data; Gs1Prepare runs KeepPrintable
    // on the line afterwards.
    out.append(text, i + ai, length - ai);
    i += length;
  }
  // 0112345678901231 followed by 10AB becomes (01)12345678901231(10)AB, or 01 12345678901231 10 AB
  // with blanks, whose leading blank is removed here.
  if (blanks && !out.empty() && out[0] == ' ') out.erase(0, 1);
  text = out;
  return true;
}

}  // namespace barsymbols
