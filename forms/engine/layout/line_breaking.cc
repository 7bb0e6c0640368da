// The line-end rules of a rectangle field's line: hanging punctuation,
// the compression of the following line-head characters into the line,
// the break search over line-head and line-end prohibited characters and
// the word spans, and word wrap.
#include <algorithm>

#include "forms/engine/layout/char_field.h"

namespace formengine {
namespace {

// Reasons why a line may not end at a place.
constexpr uint8_t kReasonNoLineEnd = 0x80;
constexpr uint8_t kReasonNoLineHead = 0x40;
constexpr uint8_t kReasonInWord = 0x20;

uint32_t width_of(const CharCtlEntry& e) {
  if (e.advance != 0) return e.advance;
  return e.glyph_w > e.dot_corr ? e.glyph_w - e.dot_corr : 0;
}

bool has(const CharCtlTbl& t, uint32_t i, uint8_t bits) { return (class_at(t, i) & bits) != 0; }

// A marked word span [first, last]; none when first > last.
struct WordSpan {
  uint32_t first = 1;
  uint32_t last = 0;
  bool holds(uint32_t i) const { return first <= last && i >= first && i <= last; }
  void forget() { *this = WordSpan{}; }
};

// The word ending at `last`: its word characters backwards, not before
// `limit`.
WordSpan span_ending_at(const CharCtlTbl& t, uint32_t last, uint32_t limit) {
  WordSpan span;
  if (!has(t, last, kCharWord)) return span;
  uint32_t first = last;
  while (first > limit && has(t, first - 1, kCharWord)) --first;
  span.first = first;
  span.last = last;
  return span;
}

// Compression of the c line-head characters after the line into it, by
// narrowing every advance to 99 ... 95 percent.
bool compress(CharCtlTbl* t, uint32_t c, bool apply) {
  const uint32_t first = t->run_start;
  const uint32_t end = first + t->run_count + c;
  if (end > t->char_count || t->entries[first].advance == 0) return false;
  for (uint32_t p = 99; p >= 95; --p) {
    uint64_t sum = 0;
    for (uint32_t i = first; i < end; ++i) sum += t->entries[i].advance * p / 100;
    if (sum > t->avail) continue;
    if (apply) {
      for (uint32_t i = first; i < end; ++i) t->entries[i].advance = t->entries[i].advance * p / 100;
      t->reduce_pct = static_cast<uint8_t>(p);
    }
    return true;
  }
  return false;
}

// Compression of a proportional line: the compressible characters of the
// line and the c pulled ones are drawn narrower, at the highest
// horizontal scale from the start percent down to 66 at which the whole
// fits, measured by the device on the session's work table.
bool compress_proportional(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& f, CharCtlTbl* t, uint32_t c, bool apply) {
  const uint32_t first = t->run_start;
  const uint32_t end = first + t->run_count + c;
  if (end > t->char_count) return false;
  uint64_t s = 0;
  uint64_t total = 0;
  uint32_t compressible = 0;
  for (uint32_t i = first; i < end; ++i) {
    total += t->entries[i].glyph_w;
    if ((t->entries[i].cls & kCharCompressible) != 0) {
      s += t->entries[i].glyph_w;
      ++compressible;
    }
  }
  const uint64_t w = t->avail;
  if (compressible <= 2 || s == 0 || total <= w || total - w >= s) return false;
  uint64_t start = (s + w - total) * 100 / s;
  if (f.scale_h != 0) start = start * f.scale_h / 100;
  if (copy_to_work_table(ctx, ditbl, *t) != 0) return false;
  CharCtlTbl* work = ditbl->layout.work_table;
  CharField scaled = f;
  for (uint64_t p = std::min<uint64_t>(start, 100); p >= 66; --p) {
    scaled.scale_h = static_cast<uint8_t>(p);
    if (scaled.scale_v == 0) scaled.scale_v = 100;
    set_metrics(ditbl, scaled, work);
    for (uint32_t i = 0; i < work->char_count; ++i)
      work->entries[i].glyph_w = work->entries[i].wide != 0 ? work->kanji_glyph_w : work->ank_glyph_w;
    if (zqfchr003_charinfo(ctx, ditbl, &scaled, work) != 0) {
      layout_trace(ctx, __LINE__, "zqfchr117_HyphSizeRdct", "zqfchr003_charinfo");
      return false;
    }
    uint64_t sum = 0;
    for (uint32_t i = first; i < end; ++i)
      sum += (t->entries[i].cls & kCharCompressible) != 0 ? work->entries[i].glyph_w : t->entries[i].glyph_w;
    if (sum > w) continue;
    if (apply) {
      for (uint32_t i = first; i < end; ++i)
        if ((t->entries[i].cls & kCharCompressible) != 0) t->entries[i].size_red |= 1;
      t->reduce_pct = static_cast<uint8_t>(p);
      t->reduced = 1;
    }
    return true;
  }
  return false;
}

enum class Search { kNoChange, kMoved, kBlocked };

// The break search of a filled line [first, e] followed by `next`: the
// line end moves back over the characters that may not end a line, those
// before a character that may not begin one and the words that would be
// cut. `span` is the word span of the break, when word wrap applies.
Search break_search(CharCtlTbl* t, uint32_t first, uint32_t e, WordSpan span) {
  const uint32_t next = e + 1;
  // Blanks at the line end are passed over.
  uint32_t last = e;
  while (last > first && has(*t, last, kCharBlank)) --last;
  if (last != e) {
    if (last - first + 1 < 2) return Search::kNoChange;
    if (has(*t, last, kCharWord)) span = span_ending_at(*t, last, first);
  }
  uint8_t reasons = 0;
  if (has(*t, last, kCharNoLineEnd)) reasons |= kReasonNoLineEnd;
  if (span.holds(last)) reasons |= kReasonInWord;
  if (!has(*t, next, kCharNoLineHead)) {
    if (reasons == 0) return Search::kNoChange;
    if (has(*t, last, kCharNoLineHead)) reasons |= kReasonNoLineHead;
  } else if (has(*t, last, kCharNoLineHead)) {
    reasons |= kReasonNoLineHead;
  } else if (reasons == 0) {
    reasons = kReasonNoLineEnd;
  }
  bool prohibited = has(*t, last, kCharNoLineHead | kCharNoLineEnd);
  auto reasons_of = [&](uint32_t i) {
    uint8_t r = class_at(*t, i) & (kReasonNoLineEnd | kReasonNoLineHead);
    if (has(*t, i, kCharWord) && span.holds(i)) r |= kReasonInWord;
    return r;
  };
  uint32_t k = last;
  for (uint32_t p = last; p > first;) {
    --p;
    if (has(*t, p, kCharNoLineHead | kCharNoLineEnd)) prohibited = true;
    if (has(*t, p, kCharBlank)) {
      if (reasons == kReasonInWord) reasons = kReasonNoLineEnd | kReasonInWord;
      span = p > first ? span_ending_at(*t, p - 1, first) : WordSpan{};
      reasons &= static_cast<uint8_t>(~kReasonInWord);
      continue;
    }
    const uint8_t own = reasons_of(p);
    const bool head_k = has(*t, k, kCharNoLineHead);
    if ((own & reasons) == reasons) {
      k = p;
    } else if ((own & reasons) == 0) {
      if ((reasons & kReasonNoLineEnd) != 0 && !head_k) {
        // The line ends at p; the blanks between it and k stay at its end.
        t->run_count = k - first;
        return Search::kMoved;
      }
      if ((reasons & kReasonNoLineEnd) != 0 && p == first) break;
      if (has(*t, p, kCharNoLineEnd)) reasons |= kReasonNoLineEnd;
      if (has(*t, p, kCharWord) && span.holds(p)) {
        reasons |= kReasonInWord;
      } else if ((reasons & kReasonInWord) != 0) {
        reasons &= static_cast<uint8_t>(~kReasonInWord);
        span.forget();
      }
      // p becomes the next line's candidate first character: a reason of
      // its own, or the old one resolved, so that the line must now end
      // before it on a character that may end a line.
      if (has(*t, p, kCharNoLineHead)) {
        reasons |= kReasonNoLineHead;
      } else if ((reasons & kReasonNoLineHead) != 0) {
        reasons = static_cast<uint8_t>((reasons & ~kReasonNoLineHead) | kReasonNoLineEnd);
        if (p == first) break;
      }
      k = p;
    } else {
      reasons = static_cast<uint8_t>((reasons & 0x3F) | (own & (kReasonNoLineEnd | kReasonNoLineHead)));
      if (has(*t, p, kCharWord) && span.holds(p)) {
        reasons |= kReasonInWord;
      } else if ((reasons & kReasonInWord) != 0 && !has(*t, p, kCharWord)) {
        reasons &= static_cast<uint8_t>(~kReasonInWord);
        span.forget();
      }
      k = p;
    }
  }
  return prohibited ? Search::kBlocked : Search::kNoChange;
}

// The line-end rules for the filled line [run_start, run_start + run_count).
void line_end_rules(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& f, CharCtlTbl* t, int mode) {
  const uint32_t first = t->run_start;
  if (t->run_count <= 1) return;
  const uint32_t e = first + t->run_count - 1;
  const uint32_t next = e + 1;
  if (next >= t->char_count || has(*t, e, kCharLineBreak) || has(*t, next, kCharLineBreak)) return;
  const bool wrap = (f.rect_break & kBreakWordWrap) != 0;
  const bool justify = mode == 1 && ((f.rect_break & kBreakJustify) != 0 || ditbl->layout.justify_wrapped != 0);
  // The word the break would cut: word characters on from the next one,
  // and back from the last one to the nearest blank.
  WordSpan span;
  if (wrap && !has(*t, e, kCharBlank) && !has(*t, next, kCharBlank)) {
    uint32_t last = next;
    while (has(*t, last, kCharWord) && last + 1 < t->char_count && has(*t, last + 1, kCharWord)) ++last;
    uint32_t start = e;
    while (start > first && !has(*t, start - 1, kCharBlank)) --start;
    if (has(*t, next, kCharWord)) span = WordSpan{start, last};
  }
  // Hanging punctuation into the right margin.
  const uint8_t n = class_at(*t, next);
  if ((t->kinsoku_tables & 0x20) != 0 && (n & kCharHanging) != 0 && (n & kCharNoLineEnd) == 0 && !span.holds(next) &&
      (next + 1 >= t->char_count || !has(*t, next + 1, kCharNoLineHead)) &&
      width_of(t->entries[next]) <= static_cast<uint32_t>(std::max(f.margin_right, 0))) {
    ++t->run_count;
    return;
  }
  // Compression of the following line-head characters.
  if ((t->kinsoku_tables & 0x10) != 0 && (n & kCharNoLineHead) != 0) {
    uint32_t c = 0;
    while (next + c < t->char_count && has(*t, next + c, kCharNoLineHead)) ++c;
    const bool end_blocked = has(*t, next + c - 1, kCharNoLineEnd) && next + c < t->char_count;
    const bool in_word = span.holds(next);
    uint32_t word = 0;
    while (has(*t, next + 1 + word, kCharWord)) ++word;
    const bool blank_before_word = has(*t, next, kCharBlank) && word > 1;
    if (!end_blocked && !in_word && !blank_before_word) {
      const bool pulled = t->entries[first].advance == 0 ? compress_proportional(ctx, ditbl, f, t, c, mode == 1)
                                                         : compress(t, c, mode == 1);
      if (pulled) {
        t->run_count += c;
        return;
      }
    }
  }
  const Search found = break_search(t, first, e, span);
  if (found == Search::kMoved) {
    if (justify) justify_trimmed(ditbl, f, t);
    return;
  }
  if (found == Search::kNoChange && wrap && word_wrap(t) && justify) justify_trimmed(ditbl, f, t);
}

}  // namespace

void justify_trimmed(const Ditbl* ditbl, const CharField& f, CharCtlTbl* t) {
  uint32_t n = t->run_count;
  uint32_t blanks = 0;
  while (n > 0 && has(*t, t->run_start + n - 1, kCharBlank | kCharLineBreak)) --n, ++blanks;
  t->trail_blanks = static_cast<int32_t>(blanks);
  if (n < 2) return;
  const uint32_t count = t->run_count;
  t->run_count = n;
  place_justify(ditbl, f, t);
  t->run_count = count;
}

bool word_wrap(CharCtlTbl* t) {
  const uint32_t e = t->run_start + t->run_count - 1;
  if (!has(*t, e, kCharWord) || !has(*t, e + 1, kCharWord)) return false;
  for (uint32_t i = e; i > t->run_start; --i) {
    if (has(*t, i - 1, kCharBlank)) {
      t->run_count = i - t->run_start;
      return true;
    }
    if (!has(*t, i - 1, kCharWord)) return false;
  }
  return false;   // a word longer than the line is split where it is full
}

int32_t zqfchr113_rectHyphenation(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& f, CharCtlTbl* t, int mode) {
  line_end_rules(ctx, ditbl, f, t, mode);
  // The line break just after the line goes with it.
  const uint32_t after = t->run_start + t->run_count;
  if (ditbl->layout.break_follow != 0 && t->keep_breaks == 0 && t->run_count > 0 &&
      !has(*t, after - 1, kCharLineBreak) && has(*t, after, kCharLineBreak))
    ++t->run_count;
  return 0;
}

}  // namespace formengine
