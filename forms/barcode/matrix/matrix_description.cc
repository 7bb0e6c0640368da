// The description text of a matrix symbol, its parser, the character classes
// and the automatic segmentation of data given in the automatic form.
#include <algorithm>
#include <cstring>

#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {

namespace {

// A zero byte is not in the punctuation list (strchr would find the list's
// terminator).
bool is_alnum(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr(" $%*+-./:", c) != nullptr);
}

// A stretch of bytes in one mode. start is an offset from base; length is in bytes and stays 0
// until the run is closed.
struct Run {
  uint8_t mode = 0;
  int32_t length = 0;
  int32_t start = 0;
};

// The runs the segmentation is weighing, up to four, and the list it emits.
struct Segmenter {
  const TwoDCodeWork& work;
  int32_t version;  // assumed, 1-based
  const uint8_t* base;
  Run window[4];
  int count = 0;
  std::vector<TwoDCodeSegment>& out;

  // Bits a run costs as a segment of its own, mode indicator and count field included, at the
  // assumed version. In Model 2 version 1 five digits cost 4 + 10 + 17 = 31 as numeric and 4 + 9 +
  // 28 = 41 as alphanumeric.
  int32_t cost(uint8_t mode, int32_t length) const {
    TwoDCodeSegment s{mode, length, nullptr};
    int32_t header = work.model == kMicro
                         ? MicroModeBits(version) + CountWidth(kMicro, version, mode)
                         : 4 + CountWidth(work.model, version, mode);
    return header + SegmentBits(s, 0);
  }
  int32_t cost(const Run& r) const { return cost(r.mode, r.length); }
  // Makes the first run final and moves the others down a slot. The segment points into base, so
  // that buffer must stay in place as long as the list is used.
  void emit() {
    out.push_back({window[0].mode, window[0].length, base + window[0].start});
    for (int i = 1; i < count; ++i) window[i - 1] = window[i];
    --count;
  }
  void merge(int first, uint8_t mode) {
    window[first].mode = mode;
    window[first].length += window[first + 1].length;
    for (int i = first + 2; i < count; ++i) window[i - 1] = window[i];
    --count;
  }
  // Weighs the first three runs and takes one decision: emit the first, join the first two, or
  // join the second and third. Every path frees exactly one slot, which lets the caller append
  // another run. The fourth slot is read for its mode only, as it may be a run still open.
  void window_rule() {
    const Run &s0 = window[0], &s1 = window[1], &s2 = window[2], &s3 = window[3];
    int32_t c0 = cost(s0), c1 = cost(s1), c2 = cost(s2);
    uint8_t m01 = MergeModes(MatrixMode(s0.mode), MatrixMode(s1.mode));
    uint8_t m12 = MergeModes(MatrixMode(s1.mode), MatrixMode(s2.mode));
    uint8_t m012 = MergeModes(MatrixMode(m01), MatrixMode(m12));
    int32_t c01 = cost(m01, s0.length + s1.length);
    int32_t c12 = cost(m12, s1.length + s2.length);
    int32_t c012 = cost(m012, s0.length + s1.length + s2.length);
    // When this holds, joining the first two and keeping the third apart is cheaper than one
    // segment for all three.
    if (c01 + c2 < c012) {
      if ((c12 < c1 + c2 && c01 + c2 <= c0 + c12) || (c1 + c2 <= c12 && c01 <= c0 + c1))
        merge(0, m01);
      else if (m12 == kModeByte || c1 + c2 < c12)
        emit();
      else
        merge(1, m12);
    } else {
      // One segment for all three costs no more here. If it is also no dearer than keeping the
      // first run apart, joining starts with the first pair, unless the whole would be byte data
      // while the later runs could still go on as alphanumeric.
      if ((c12 < c1 + c2 && c012 <= c0 + c12) || (c1 + c2 <= c12 && c012 <= c0 + c1 + c2)) {
        if (m012 == kModeByte && c12 <= c1 + c2 &&
            MergeModes(MatrixMode(m12), MatrixMode(s3.mode)) == kModeAlnum)
          merge(1, m12);
        else
          merge(0, m01);
      } else if (m12 == kModeByte || c1 + c2 < c12) {
        emit();
      } else {
        merge(1, m12);
      }
    }
  }
  // Settles the last two runs. Both branches leave one run and the end marker, and the final emit
  // writes that run. For "A1" in Model 2 version 1 the runs cost 19 + 18 = 37 apart and 24
  // together, so they are joined.
  void pair_rule() {
    uint8_t m01 = MergeModes(MatrixMode(window[0].mode), MatrixMode(window[1].mode));
    if (cost(window[0]) + cost(window[1]) < cost(m01, window[0].length + window[1].length))
      emit();
    else
      merge(0, m01);
    emit();
  }
};

}  // namespace

int32_t ModelOfKind(uint32_t kind) { return kind == 1 ? kModel1 : kind == 2 ? kModel2 : kMicro; }

MatrixMode ClassifyCharacter(const uint8_t* at, const uint8_t* end) {
  uint8_t lead = *at;
  // Past the end the second byte reads as 0, so a lead byte in last place is classed as byte data
  // and the two-byte steps of the segmentation never overrun the data.
  uint8_t trail = at + 1 < end ? at[1] : 0;
  if (lead >= '0' && lead <= '9') return kModeNumeric;
  if (is_alnum(lead)) return kModeAlnum;
  bool lead_ok = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) ||
                 (lead == 0xEB && trail <= 0xBF);
  if (lead_ok && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) return kModeKanji;
  return kModeByte;
}

// The narrowest mode that holds both. This relies on the mode values rising from numeric through
// alphanumeric to byte; Kanji joined with anything else falls back to byte.
MatrixMode MergeModes(MatrixMode a, MatrixMode b) {
  if ((a == kModeKanji) != (b == kModeKanji)) return kModeByte;
  return a > b ? a : b;
}

// Splits the data into segments, in several passes because the cheapest split depends on count
// widths, these on the version, and the version on the split. Returns the characters read, a Kanji
// pair counting once, or kMaxMatrixData + 1 when a limit stopped the reading.
int32_t SegmentAutomatically(const uint8_t* data, int32_t length, TwoDCodeWork& w) {
  w.data_copy.assign(data, data + length);
  const uint8_t* base = w.data_copy.data();
  const uint8_t* end = base + length;
  int32_t assumed = w.model == kMicro ? 1 : 0;
  int32_t characters = 0;
  for (int pass = 0; pass < 4; ++pass) {
    w.segments.clear();
    Segmenter seg{w, assumed + 1, base, {}, 0, w.segments};
    characters = 0;
    int32_t pos = 0;
    if (length > 0) {
      MatrixMode m = ClassifyCharacter(base, end);
      seg.window[0] = {m, 0, 0};
      seg.count = 1;
      pos = m == kModeKanji ? 2 : 1;
      characters = 1;
    }
    while (pos < length && characters < kMaxMatrixData &&
           int32_t(w.segments.size()) < kMaxSegments) {
      MatrixMode m = ClassifyCharacter(base + pos, end);
      Run& last = seg.window[seg.count - 1];
      if (m != last.mode) {
        last.length = pos - last.start;
        seg.window[seg.count++] = {m, 0, pos};
        // The run just opened moves from the fourth slot to the third, which is why last is looked
        // up afresh on each turn of the loop.
        if (seg.count == 4) seg.window_rule();
      }
      pos += m == kModeKanji ? 2 : 1;
      ++characters;
    }
    if (seg.count > 0) {
      Run& last = seg.window[seg.count - 1];
      last.length = pos - last.start;
      // The end marker follows the last closed run, so window_rule finds a filled fourth slot at
      // the end of the data too. It is never emitted.
      seg.window[seg.count++] = {kModeEnd, 0, pos};
      int closed = seg.count - 1;
      if (closed == 1) {
        seg.emit();
      } else if (closed == 2) {
        seg.pair_rule();
      } else if (closed == 3) {
        seg.window_rule();
        seg.pair_rule();
      }
    }
    // Data left unread (limits reached) is dropped by the caller's checks.
    if (pos < length) characters = kMaxMatrixData + 1;
    int32_t estimate = EstimateVersion(w.segments, w);
    w.version_index = estimate;
    if (estimate == -1) {
      // Micro starts by assuming version 2; when nothing fits, the split is tried again with the
      // costs of version 4 before giving up.
      if (w.model == kMicro && assumed != 3) {
        assumed = 3;
        continue;
      }
      break;
    }
    // Micro has to land on the very version assumed, since its header widths differ between
    // versions. The other models stop once the assumed count-field class is no narrower than the
    // estimated one: assuming 1, an estimate of 8 is accepted and one of 12 needs another pass.
    if (w.model == kMicro) {
      if (estimate == assumed) break;
    } else if (estimate + 1 < 10 || (estimate + 1 <= 26 && assumed + 1 >= 10) ||
               (estimate + 1 >= 27 && assumed + 1 >= 27)) {
      break;
    }
    assumed = estimate;
  }
  return characters;
}

// Reads an optional series head, an optional version, the level, the form and the data, then
// builds the matrix. Returns 0, -1 when the data is too long or no matrix can be built, -2 for too
// many segments and -3 for a bad series head.
int ParseTwoDCodeDescription(const std::string& text, TwoDCodeWork& w) {
  w.description = text;
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* end = p + text.size();
  auto digits = [&](int n) {
    int32_t v = 0;
    for (int i = 0; i < n && p < end; ++i, ++p) v = v * 10 + (*p - '0');
    return v;
  };
  if (p < end && *p == 'D') {
    ++p;
    int32_t position = digits(2), total = digits(2);
    if (w.model == kMicro || position - 1 < 0 || position - 1 > 15 || total - 1 < 1 ||
        total - 1 > 15 || position > total || end - p < 3)
      return -3;
    w.series_flag = 3;
    // Position and total are each stored less one in four bits: part 3 of 5 gives 0x24.
    w.series_byte = uint8_t((position - 1) << 4 | (total - 1));
    auto hex = [](uint8_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    w.parity = uint8_t(hex(p[0]) << 4 | hex(p[1]));
    p += 3;
  }
  w.version_index = -1;
  int32_t fixed = 0;
  if (p < end && *p == 'V') {
    ++p;
    fixed = digits(2);
    if (p < end && *p == ',') ++p;
  }
  if (p < end) {
    switch (*p | 0x20) {
      case '0': w.level = 0; ++p; break;
      case 'l': w.level = 1; ++p; break;
      case 'm': w.level = 2; ++p; break;
      case 'q': w.level = 3; ++p; break;
      case 'h': w.level = 4; ++p; break;
      // Not a level letter: the default applies and the byte is left to be read as the form.
      default: w.level = 2; break;
    }
  }
  // The level letter "M" and the form letter "M" are the same byte: a lone
  // "M" before the comma is the form.
  if (p < end && *p == ',' && (p[-1] | 0x20) == 'm' && w.level == 2) {
    // "M," right after an optional version: level default, explicit form.
    --p;
  }
  bool automatic = p < end && (*p | 0x20) == 'a';
  if (p < end) ++p;
  if (p < end && *p == ',') ++p;
  w.automatic = automatic;
  w.segments.clear();
  if (automatic) {
    int32_t length = int32_t(end - p);
    if (length > kMaxMatrixData) return -1;
    int32_t read = SegmentAutomatically(p, length, w);
    if (read > kMaxMatrixData) return -1;
    if (int32_t(w.segments.size()) >= kMaxSegments && read < length) return -2;
  } else {
    w.data_copy.assign(p, end);
    const uint8_t* q = w.data_copy.data();
    const uint8_t* qend = q + w.data_copy.size();
    int32_t total = 0;
    while (q < qend) {
      if (int32_t(w.segments.size()) >= kMaxSegments) return -2;
      uint8_t letter = *q;
      TwoDCodeSegment s;
      // Byte data is taken by its count of up to four digits, so it may contain commas and line
      // ends; the other modes run to the next comma or carriage return.
      if (letter == 'B') {
        ++q;
        int32_t n = 0;
        for (int i = 0; i < 4 && q < qend; ++i, ++q) n = n * 10 + (*q - '0');
        // A count beyond the end of the text is cut to the bytes that are there.
        n = std::min<int32_t>(n, int32_t(qend - q));
        s = {kModeByte, n, q};
        q += n;
        while (q < qend && *q != ',' && *q != '\n') ++q;
        if (q < qend) ++q;
      } else {
        uint8_t mode = letter == 'N' ? kModeNumeric : letter == 'K' ? kModeKanji : kModeAlnum;
        // Without a mode letter the segment is alphanumeric and its first byte already belongs to
        // the data.
        if (letter == 'N' || letter == 'A' || letter == 'K') ++q;
        const uint8_t* start = q;
        while (q < qend && *q != ',' && *q != 13 && q - start < kMaxMatrixData) ++q;
        s = {mode, int32_t(q - start), start};
        if (q < qend) ++q;
        if (q < qend && *q == '\n') ++q;
      }
      total += s.length;
      w.segments.push_back(s);
    }
    if (total > kMaxMatrixData) return -1;
  }
  return BuildTwoDCodeMatrix(fixed, w) ? 0 : -1;
}

}  // namespace barsymbols
