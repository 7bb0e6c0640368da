/*
 * Splits one request's data into members and writes the description text of each. The data is
 * first cut into weighted characters, and Member tells by trial encoding which version a range of
 * them needs. ChooseSeriesVersion uses this to find a version whose members hold everything, and
 * SplitSeries then moves the cuts so that the members carry similar weights.
 * BuildSeriesDescription reads the plan SplitSeries filled, so it has to run after it. Characters
 * refer to the request's items by index and offset, so the item data must stay in place
 * throughout.
 */
#include "forms/barcode/matrix/matrix_series.h"

#include <cstdio>
#include <memory>

#include "forms/barcode/barcode.h"
#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {

namespace {

// Turns the percentage into the index the capacity functions take: 7 gives 1, 30 gives 4. Without
// the flag it is 2, the same as for 15, which agrees with the 'M' of level_letter.
int32_t level_index(const TwoDCodeRequest& r) {
  if (!(r.flags & k2DFlagErrorCorrection)) return 2;
  switch (r.error_correction) {
    case 0: return 0;
    case 7: return 1;
    case 25: return 3;
    case 30: return 4;
    default: return 2;
  }
}

char level_letter(const TwoDCodeRequest& r) {
  if (!(r.flags & k2DFlagErrorCorrection)) return 'M';
  static constexpr char kLetters[5] = {'0', 'L', 'M', 'Q', 'H'};
  return kLetters[level_index(r)];
}

// The item mode is used as an index unchecked, so it must be 0 to 4; build_request lets no other
// through.
uint8_t engine_mode(uint32_t item_mode) {
  static constexpr uint8_t kModes[5] = {kModeByte, kModeNumeric, kModeAlnum, kModeKanji, kModeByte};
  return kModes[item_mode];
}

// Roughly the bits one character costs: three digits share 10 bits, two alphanumeric characters
// 11.
double weight_of(uint8_t mode) {
  switch (mode) {
    case kModeNumeric: return 3.3;
    case kModeAlnum: return 5.5;
    case kModeKanji: return 13.0;
    default: return 8.0;
  }
}

// The data as characters: where each begins, how many bytes it has, which
// item it belongs to, its mode and its weight.
struct Character {
  int32_t item;
  int32_t offset;  // in the item
  int32_t bytes;
  uint8_t mode;
  double weight;
};

std::vector<Character> characters_of(const TwoDCodeRequest& r) {
  std::vector<Character> out;
  for (int32_t i = 0; i < r.item_count; ++i) {
    const TwoDCodeItem& it = r.items[i];
    const uint8_t* end = it.data + it.length;
    for (int32_t k = 0; k < it.length;) {
      uint8_t mode = r.form == 0 ? uint8_t(ClassifyCharacter(it.data + k, end)) : engine_mode(it.mode);
      // A Kanji pair is one character, so no cut between members can part its bytes. An odd last
      // byte stands alone: a Kanji item of 5 bytes gives 2, 2 and 1.
      bool pair = mode == kModeKanji && k + 1 < it.length;
      int32_t bytes = pair ? 2 : 1;
      out.push_back({i, k, bytes, mode, weight_of(mode)});
      k += bytes;
    }
  }
  return out;
}

// The data codewords a series member may use: Model 1 keeps one back.
int32_t member_codewords(int32_t model, int32_t version, int32_t level) {
  int32_t d = DataCodewords(model, version, level);
  return model == kModel1 ? d - 1 : d;
}

// Segments of the characters [from, to): automatic, or one segment per piece
// of an explicit item.
struct Member {
  const TwoDCodeRequest& r;
  const std::vector<Character>& chars;
  int32_t model, level;

  // The version (1-based) a member of characters [from, to) needs, or -1.
  int32_t version_of(size_t from, size_t to) const {
    // An empty range fits any version, which gives largest_fit a valid lower end to search from.
    if (from >= to) return 1;
    // Each trial gets a work area of its own, so segments of an earlier one cannot add up. Its
    // contents are not zeroed for us, hence the settings made before the estimate.
    auto w = std::make_unique_for_overwrite<TwoDCodeWork>();
    w->model = model;
    w->level = level;
    w->series_flag = 3;
    if (r.form == 0) {
      const uint8_t* start = r.items[0].data + chars[from].offset;
      // Form 0 has one item, so the range is one run of bytes. From offset 4 to a two-byte
      // character at offset 9 it is 9 + 2 - 4 = 7 bytes.
      int32_t length = chars[to - 1].offset + chars[to - 1].bytes - chars[from].offset;
      SegmentAutomatically(start, length, *w);
      return w->version_index < 0 ? -1 : w->version_index + 1;
    }
    // Neighbouring characters of one item make one segment. An item cut between two members thus
    // becomes a segment in each, with the same mode.
    for (size_t c = from; c < to;) {
      size_t e = c;
      int32_t bytes = 0;
      while (e < to && chars[e].item == chars[c].item) bytes += chars[e++].bytes;
      w->segments.push_back({chars[c].mode, bytes, r.items[chars[c].item].data + chars[c].offset});
      c = e;
    }
    int32_t v = EstimateVersion(w->segments, *w);
    return v < 0 ? -1 : v + 1;
  }
  bool fits(size_t from, size_t to, int32_t version) const {
    int32_t v = version_of(from, to);
    // The test for v > 0 is needed because -1, no version at all, would pass the comparison.
    return v > 0 && v <= version;
  }
  // The most characters from `from` on that one member of `version` holds.
  size_t largest_fit(size_t from, int32_t version) const {
    size_t lo = from, hi = chars.size();
    // Digits pack most densely, so no member holds more characters than its numeric capacity; the
    // cap shortens the search.
    size_t cap = size_t(NumericCapacity(model, version, level));
    if (hi - from > cap) hi = from + cap;
    while (lo < hi) {
      // Rounds up so that the search ends: with lo 4 and hi 5 the middle is 5, while 4 would leave
      // lo where it was for ever. If not even one character fits, the result is `from`.
      size_t mid = (lo + hi + 1) / 2;
      if (fits(from, mid, version)) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  }
  std::string text(size_t from, size_t to) const {
    std::string out;
    if (r.form == 0) {
      if (from < to)
        out.append(reinterpret_cast<const char*>(r.items[0].data) + chars[from].offset,
                   size_t(chars[to - 1].offset + chars[to - 1].bytes - chars[from].offset));
      return out;
    }
    for (size_t c = from; c < to;) {
      size_t e = c;
      int32_t bytes = 0;
      while (e < to && chars[e].item == chars[c].item) bytes += chars[e++].bytes;
      if (!out.empty()) out += ',';
      static constexpr char kLetters[4] = {'N', 'A', 'B', 'K'};
      // The letters are indexed by engine mode, so their order has to follow the values of the
      // mode constants.
      out += kLetters[chars[c].mode];
      // Bytes may themselves be commas, so a byte segment states its length first: 12 bytes begin
      // with B0012.
      if (chars[c].mode == kModeByte) {
        char count[8];
        std::snprintf(count, sizeof count, "%04d", bytes);
        out += count;
      }
      out.append(reinterpret_cast<const char*>(r.items[chars[c].item].data) + chars[c].offset,
                 size_t(bytes));
      c = e;
    }
    return out;
  }
};

// Greedy test: do `total` members of `version` hold all the characters?
bool feasible(const Member& m, int32_t version, int32_t total) {
  // Filling each member to the brim leaves the least for the next, so if this fails, no other cut
  // is expected to work. Running out of characters early still counts as success.
  size_t from = 0;
  for (int32_t member = 0; member < total; ++member) {
    if (from == m.chars.size()) return true;
    size_t to = m.largest_fit(from, version);
    if (to == from) return false;
    from = to;
  }
  return from == m.chars.size();
}

int32_t bit_estimate(const TwoDCodeRequest& r) {
  int64_t bits = 0;
  if (r.form == 0) return int32_t(20 + 8 * int64_t(r.items[0].length));
  for (int32_t i = 0; i < r.item_count; ++i) {
    int32_t n = r.items[i].length;
    switch (r.items[i].mode) {
      // Seven digits give 18 + 20 + 4 = 42 bits: two groups of three and one digit left over.
      case 1: bits += 18 + 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0); break;
      // An odd last character costs 6 bits more, 23 instead of 17: five characters give 23 + 22 =
      // 45.
      case 2: bits += (n % 2 ? 23 : 17) + 11 * (n / 2); break;
      case 3: bits += 16 + 13 * n; break;
      default: bits += 20 + 8 * n; break;
    }
  }
  return int32_t(bits);
}

}  // namespace

int32_t ChooseSeriesVersion(const TwoDCodeRequest& r) {
  int32_t model = ModelOfKind(r.kind), level = level_index(r);
  std::vector<Character> chars = characters_of(r);
  Member m{r, chars, model, level};
  // Only an average share to start the search from; feasible decides. The total must not be 0,
  // which build_request ensures for structured append.
  int32_t per_member = bit_estimate(r) / r.append_total;
  int32_t top = MaxVersion(model), start = top;
  // A share of 100 bits asks for 108, so the first version with 14 data codewords (112 bits) is
  // the start. If none is large enough, the start stays at the top version.
  for (int32_t v = 1; v <= top; ++v)
    if (8 * member_codewords(model, v, level) >= per_member + 8) {
      start = v;
      break;
    }
  if (feasible(m, start, r.append_total)) {
    int32_t best = start;
    // Goes down only as far as the versions keep holding the data; the first that fails ends the
    // search.
    for (int32_t v = start - 1; v >= 1 && feasible(m, v, r.append_total); --v) best = v;
    return best;
  }
  for (int32_t v = start + 1; v <= top; ++v)
    if (feasible(m, v, r.append_total)) return v;
  return -1;
}

uint16_t SplitSeries(const TwoDCodeRequest& r, SeriesPlan& plan) {
  int32_t model = ModelOfKind(r.kind), level = level_index(r);
  std::vector<Character> chars = characters_of(r);
  int32_t total = r.append_total;
  if (int32_t(chars.size()) < total) return kErrLayout;
  int32_t v = ChooseSeriesVersion(r);
  if (v < 0) return kErrLayout;
  // A fixed version may be larger than needed but not smaller. With 10 fixed and 6 found, the cuts
  // are made for 6 and the descriptions say 10.
  if ((r.flags & k2DFlagVersion) && v > r.version) return kErrLayout;
  Member m{r, chars, model, level};
  double weights = 0;
  for (const auto& c : chars) weights += c.weight;
  double target = weights / total;

  // Members [0, fixed) are fixed by the largest fit; the rest are cut by
  // weight. An attempt fails when a member cut by weight does not fit.
  std::vector<size_t> ends(size_t(total), chars.size());
  size_t fixed_end = 0;
  // Starts with all cuts made by weight. Each failure fixes one more member at its largest fit,
  // which moves towards the greedy split that ChooseSeriesVersion has already found to hold
  // everything.
  for (int32_t fixed = 0; fixed <= total; ++fixed) {
    bool failed = false;
    size_t from = fixed_end;
    double a = 0;
    for (int32_t k = fixed; k < total - 1 && !failed; ++k) {
      // What a member leaves of its share carries over to the next. Ten byte characters over three
      // members have a target of 26.67: the first takes 3 and leaves 2.67, the second takes 3, and
      // the last gets 4.
      a += target;
      size_t to = from;
      // The first character is taken whatever its weight, so a member is not left empty while
      // characters remain; an overdraft is charged to the next.
      if (to < chars.size()) a -= chars[to++].weight;
      while (a > 0 && to < chars.size() && a - chars[to].weight > 0) a -= chars[to++].weight;
      ends[size_t(k)] = to;
      failed = !m.fits(from, to, v);
      from = to;
    }
    // The last member takes all that is left, so rounding in the weights cannot lose a character.
    ends[size_t(total - 1)] = chars.size();
    if (!failed && fixed < total) failed = !m.fits(from, chars.size(), v);
    if (!failed) break;
    if (fixed == total) return kErrLayout;
    // Fix this member at the most it holds and try the rest again.
    fixed_end = m.largest_fit(fixed_end, v);
    ends[size_t(fixed)] = fixed_end;
  }
  plan.version = (r.flags & k2DFlagVersion) ? r.version : v;
  char prefix[16];
  // Version 7 at level M gives "V07,MA," for automatic data and "V07,MM," for explicit items.
  std::snprintf(prefix, sizeof prefix, "V%02d,%c%c,", plan.version, level_letter(r),
                r.form == 0 ? 'A' : 'M');
  plan.members.clear();
  size_t from = 0;
  for (int32_t k = 0; k < total; ++k) {
    // Each member starts where the one before ended, so nothing is dropped or repeated, and the
    // maximum keeps a range from running backwards.
    size_t to = std::max(from, ends[size_t(k)]);
    plan.members.push_back(prefix + m.text(from, to));
    from = to;
  }
  return 0;
}

// `k` counts from 1 and must not exceed the number of members. Member 2 of 3 with parity 0x5A
// begins with "D02035a,".
std::string BuildSeriesDescription(const TwoDCodeRequest& r, const SeriesPlan& plan, int32_t k) {
  char field[16];
  std::snprintf(field, sizeof field, "D%02d%02d%02x,", k, r.append_total, r.parity & 0xFF);
  return field + plan.members[size_t(k - 1)];
}

}  // namespace barsymbols
