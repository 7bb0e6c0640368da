// Versions, capacities and the data bit stream of the matrix codes.
#include <algorithm>

#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {

namespace {

// Model 2: error correction codewords per block and block counts, by level
// (L, M, Q, H) and version.
constexpr int8_t kEcPerBlock[4][41] = {
    {-1, 7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {-1, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {-1, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}};
// Indexed like the table above as [level - 1][version]; the -1 in column 0 is filler, so a
// zero-based version index has to be raised by one before it is used here.
constexpr int8_t kBlocks[4][41] = {
    {-1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {-1, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {-1, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {-1, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81}};

// One Model 1 version. total counts data and error correction codewords together, and data and
// blocks are indexed by level - 1: version 1 at the first level has 19 data codewords out of 26,
// leaving 7 for error correction.
struct Model1Row {
  int16_t total;
  int16_t data[4];
  int8_t blocks[4];
};
constexpr Model1Row kModel1Table[14] = {
    {26, {19, 16, 13, 9}, {1, 1, 1, 1}},          {46, {36, 30, 24, 16}, {1, 1, 1, 1}},
    {72, {57, 44, 36, 24}, {1, 1, 1, 1}},         {100, {80, 60, 50, 34}, {1, 1, 1, 1}},
    {134, {108, 82, 68, 46}, {1, 1, 1, 2}},       {170, {136, 106, 86, 58}, {1, 2, 2, 2}},
    {212, {170, 132, 108, 72}, {1, 2, 2, 3}},     {256, {208, 160, 128, 87}, {2, 2, 2, 3}},
    {306, {246, 186, 156, 102}, {2, 2, 3, 3}},    {358, {290, 222, 183, 124}, {2, 2, 3, 4}},
    {416, {336, 256, 208, 145}, {2, 4, 4, 5}},    {476, {384, 292, 244, 165}, {2, 4, 4, 5}},
    {542, {432, 332, 276, 192}, {3, 4, 4, 6}},    {610, {489, 368, 310, 210}, {3, 4, 5, 6}}};

// Micro QR: total codewords, data codewords and data bits by level index 0-4.
constexpr int16_t kMicroTotal[4] = {5, 10, 17, 24};
constexpr int16_t kMicroData[4][5] = {{3, 0, 0, 0, 0}, {0, 5, 4, 0, 0}, {0, 11, 9, 0, 0},
                                      {0, 16, 14, 10, 0}};
// A zero marks a version and level pair that does not exist; the estimate and the builder both
// test for it. The figures are not always eight times kMicroData, because versions 1 and 3 end in
// a data codeword of four bits: 3 codewords give 20 bits and 11 give 84.
constexpr int16_t kMicroBits[4][5] = {{20, 0, 0, 0, 0}, {0, 40, 32, 0, 0}, {0, 84, 68, 0, 0},
                                      {0, 128, 112, 80, 0}};

// Counts the modules left for codewords once the function patterns are taken off. Version 7: (16 *
// 7 + 128) * 7 + 64 = 1744, less 140 for alignment patterns and 36 for version information, is
// 1568 modules or 196 codewords. The division drops remainder modules: version 2 has 359 and gets
// 44 codewords.
int32_t model2_total(int32_t v) {
  int32_t modules = (16 * v + 128) * v + 64;
  if (v >= 2) {
    int32_t align = v / 7 + 2;
    modules -= (25 * align - 10) * align - 55;
    if (v >= 7) modules -= 36;
  }
  return modules / 8;
}

int32_t max_version(int32_t model) { return model == kModel1 ? 14 : model == kModel2 ? 40 : 4; }

// Data codewords of a version at a level; 0 when the level does not exist.
int32_t data_codewords(int32_t model, int32_t v, int32_t level) {
  // Micro comes first because level 0 is valid there, and the range test below would turn it away.
  if (model == kMicro) return kMicroData[v - 1][level];
  if (level < 1 || level > 4) return 0;
  if (model == kModel1) return kModel1Table[v - 1].data[level - 1];
  return model2_total(v) - kEcPerBlock[level - 1][v] * kBlocks[level - 1][v];
}

int32_t ceil8(int64_t bits) { return int32_t((bits + 7) / 8); }

// A stream of bits written from the most significant bit of each byte.
struct BitWriter {
  uint8_t* out;
  int64_t limit_bits;
  int64_t pos = 0;
  void put(uint32_t value, int32_t bits) {
    for (int32_t i = bits - 1; i >= 0; --i, ++pos) {
      // Bits past the limit are dropped but still counted, so pos shows how long the stream wanted
      // to be.
      if (pos >= limit_bits) continue;
      // Only ones are written, by OR, so the output has to be zeroed beforehand.
      if ((value >> i) & 1) out[pos / 8] |= uint8_t(0x80 >> (pos % 8));
    }
  }
};

// Digits give 0-9, letters 10-35 and the symbols 36-44 in list order. Lower case counts as upper
// case.
int32_t alnum_value(uint8_t c) {
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  static const char kSymbols[] = " $%*+-./:";
  for (int i = 0; kSymbols[i] != 0; ++i)
    if (kSymbols[i] == c) return 36 + i;
  return 0;
}

// Segment lengths are in bytes, but the count field holds characters, and a Kanji character takes
// two bytes.
int32_t characters(const TwoDCodeSegment& s) {
  return s.mode == kModeKanji ? (s.length + 1) / 2 : s.length;
}

}  // namespace

// Width of the character count field. For Micro the rows are modes and the columns versions, with
// 0 where the version lacks the mode. For the other models the rows are the version classes 1-9,
// 10-26 and 27 up, so the same data can need more bits in a higher class.
int32_t CountWidth(int32_t model, int32_t version, uint8_t mode) {
  if (model == kMicro) {
    static constexpr int8_t kWidths[4][4] = {{3, 4, 5, 6}, {0, 3, 4, 5}, {0, 0, 4, 5}, {0, 0, 3, 4}};
    return kWidths[mode][version - 1];
  }
  static constexpr int8_t kWidths[3][4] = {{10, 9, 8, 8}, {12, 11, 16, 10}, {14, 13, 16, 12}};
  int32_t cls = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  return kWidths[cls][mode];
}

int32_t MicroModeBits(int32_t version) { return version - 1; }

int32_t MaxVersion(int32_t model) { return max_version(model); }

int32_t DataCodewords(int32_t model, int32_t version, int32_t level) {
  return data_codewords(model, version, level);
}

// Digits that fit in a single numeric segment. Model 2 version 1 at level L: 152 - 4 - 10 = 138
// bits hold 13 groups of three in 130 bits, and the 8 bits left hold two more digits in 7, which
// makes 41. Model 1 gives up four further bits for the head of its stream.
int32_t NumericCapacity(int32_t model, int32_t version, int32_t level) {
  int32_t bits = 8 * data_codewords(model, version, level) - 4 -
                 CountWidth(model, version, kModeNumeric) - (model == kModel1 ? 4 : 0);
  if (bits <= 0) return 0;
  int32_t rest = bits % 10;
  return 3 * (bits / 10) + (rest >= 7 ? 2 : rest >= 4 ? 1 : 0);
}

// Count field plus payload. The mode indicator is left to the caller, as its width depends on the
// model.
int32_t SegmentBits(const TwoDCodeSegment& s, int32_t count_width) {
  int32_t n = s.length, bits = count_width;
  switch (s.mode) {
    case kModeNumeric: bits += 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0); break;
    case kModeAlnum: bits += 11 * (n / 2) + 6 * (n % 2); break;
    case kModeByte: bits += 8 * n; break;
    default: bits += 13 * characters(s); break;
  }
  return bits;
}

int32_t EstimateVersion(const std::vector<TwoDCodeSegment>& segments, const TwoDCodeWork& w) {
  if (w.model == kMicro) {
    for (int32_t v = 1; v <= 4; ++v) {
      int32_t capacity = kMicroBits[v - 1][w.level];
      if (capacity == 0) continue;
      int64_t bits = 0;
      bool allowed = true;
      for (const auto& s : segments) {
        if (s.mode == kModeEnd) continue;
        // The bits are still added up for a version that lacks the mode, but the flag keeps it
        // from being chosen.
        if (CountWidth(kMicro, v, s.mode) == 0) allowed = false;
        bits += MicroModeBits(v) + SegmentBits(s, CountWidth(kMicro, v, s.mode));
      }
      if (allowed && bits <= capacity) return v - 1;
    }
    return -1;
  }
  // The head of the stream has to match what WriteDataBits puts there: for Model 1 four zero bits,
  // or 24 bits in a series; for Model 2 nothing, or 4 + 8 + 8 = 20.
  int64_t bits = w.model == kModel1 ? (w.series_flag ? 24 : 4) : (w.series_flag ? 20 : 0);
  for (const auto& s : segments)
    if (s.mode != kModeEnd) bits += 4 + SegmentBits(s, CountWidth(w.model, 1, s.mode));
  auto widen = [&](int32_t from, int32_t to) {
    for (const auto& s : segments)
      if (s.mode != kModeEnd) bits += CountWidth(w.model, to, s.mode) - CountWidth(w.model, from, s.mode);
  };
  // The sum starts with the count widths of versions 1-9. Wider fields are added only when it
  // overflows the last version of a class, and that never shrinks it, so the search below cannot
  // return a version from a narrower class than the one counted.
  if (ceil8(bits) > data_codewords(w.model, 9, w.level)) {
    widen(9, 10);
    if (w.model == kModel2 && ceil8(bits) > data_codewords(w.model, 26, w.level)) widen(26, 27);
  }
  for (int32_t v = 1; v <= max_version(w.model); ++v)
    if (data_codewords(w.model, v, w.level) >= ceil8(bits)) return v - 1;
  return -1;
}

// Writes head, segments and terminator into w.codewords and returns the number of codewords
// reached. w.stream_bits is taken before the terminator, so the builder can compare the data alone
// with the capacity.
int32_t WriteDataBits(TwoDCodeWork& w) {
  int32_t version = w.version_index + 1;
  BitWriter out{w.codewords.data(), int64_t(kMaxCodewords) * 8};
  if (w.model == kModel1) {
    if (w.series_flag) {
      out.put(0x03, 8);
      out.put(w.series_byte, 8);
      out.put(w.parity, 8);
    } else {
      out.put(0, 4);
    }
  } else if (w.model == kModel2 && w.series_flag) {
    out.put(3, 4);
    out.put(w.series_byte, 8);
    out.put(w.parity, 8);
  }
  for (const auto& s : w.segments) {
    if (s.mode == kModeEnd) continue;
    if (w.model == kMicro) {
      out.put(s.mode, MicroModeBits(version));
    } else {
      static constexpr uint8_t kIndicators[4] = {1, 2, 4, 8};
      out.put(kIndicators[s.mode], 4);
    }
    out.put(uint32_t(characters(s)), CountWidth(w.model, version, s.mode));
    const uint8_t* d = s.data;
    int32_t n = s.length;
    switch (s.mode) {
      case kModeNumeric:
        for (int32_t i = 0; i < n; i += 3) {
          int32_t left = std::min(3, n - i), value = 0;
          for (int32_t k = 0; k < left; ++k) value = value * 10 + (d[i + k] - 0x30);
          // Three digits take 10 bits, a rest of two takes 7 and a rest of one takes 4: 12345 goes
          // out as 123 in 10 bits and 45 in 7.
          out.put(uint32_t(value), left == 3 ? 10 : left == 2 ? 7 : 4);
        }
        break;
      case kModeAlnum:
        for (int32_t i = 0; i < n; i += 2) {
          // A pair is one number in base 45: "A1" is 45 * 10 + 1 = 451.
          if (i + 1 < n) out.put(uint32_t(45 * alnum_value(d[i]) + alnum_value(d[i + 1])), 11);
          else out.put(uint32_t(alnum_value(d[i])), 6);
        }
        break;
      case kModeByte:
        for (int32_t i = 0; i < n; ++i) out.put(d[i], 8);
        break;
      default:
        for (int32_t i = 0; i + 1 < n; i += 2) {
          int32_t lead = d[i], trail = d[i + 1];
          // The two lead byte ranges are closed up into one before packing: 0x93 0x5F gives 0x12 *
          // 0xC0 + 0x1F = 0xD9F.
          out.put(uint32_t((lead > 0x9F ? lead - 0xC1 : lead - 0x81) * 0xC0 + (trail - 0x40)), 13);
        }
        break;
    }
  }
  w.stream_bits = out.pos;
  if (w.model == kMicro) {
    int64_t capacity = kMicroBits[version - 1][w.level];
    // The terminator is 3, 5, 7 or 9 zero bits by version, cut short when less capacity is left
    // and omitted when none is.
    int64_t terminator = std::min<int64_t>(2 * version + 1, capacity - out.pos);
    if (terminator > 0) {
      out.put(0, int32_t(terminator));
      if (out.pos % 8 != 0 && out.pos < capacity) out.put(0, int32_t(8 - out.pos % 8));
    }
  } else {
    // Written whole even when the data codewords are nearly full, so the returned count can be one
    // more than w.data; the padding loop then has nothing to do.
    out.put(0, 4);
    if (out.pos % 8 != 0) out.put(0, int32_t(8 - out.pos % 8));
  }
  return ceil8(out.pos);
}

// Turns parsed segments into a finished matrix. False means that the data does not fit or that the
// version and level do not go together. The sizes and block figures are set before the four calls
// at the end, which receive nothing but w.
bool BuildTwoDCodeMatrix(int32_t fixed_version, TwoDCodeWork& w) {
  w.codewords.fill(0);
  // The automatic form arrives with the estimate of its last pass; the explicit form arrives with
  // -1 and is estimated here.
  if (w.version_index == -1) w.version_index = EstimateVersion(w.segments, w);
  if (w.version_index == -1) return false;
  if (fixed_version > 0) {
    // A fixed version may be larger than the estimate but not smaller.
    if (fixed_version - 1 < w.version_index || fixed_version > max_version(w.model)) return false;
    w.version_index = fixed_version - 1;
  }
  int32_t v = w.version_index + 1;
  if (w.model == kMicro) {
    if (kMicroBits[v - 1][w.level] == 0) return false;
    w.side = 9 + 2 * v;
    w.total = kMicroTotal[v - 1];
    w.data = kMicroData[v - 1][w.level];
    w.blocks = 1;
  } else if (w.model == kModel1) {
    if (w.level < 1) return false;
    w.side = 17 + 4 * v;
    w.total = kModel1Table[v - 1].total;
    w.data = kModel1Table[v - 1].data[w.level - 1];
    w.blocks = kModel1Table[v - 1].blocks[w.level - 1];
  } else {
    if (w.level < 1) return false;
    w.side = 17 + 4 * v;
    w.total = model2_total(v);
    w.data = data_codewords(kModel2, v, w.level);
    w.blocks = kBlocks[w.level - 1][v];
  }
  w.ec_per_block = (w.total - w.data) / w.blocks;
  // Model 2 blocks differ by at most one data codeword. Version 5 at level Q: 134 codewords less 4
  // * 18 leave 62 for data, so short_data is 15, with 2 long blocks of 16 and 2 short ones.
  w.short_data = w.data / w.blocks;
  w.long_blocks = w.model == kModel2 ? w.data % w.blocks : 0;
  w.short_blocks = w.blocks - w.long_blocks;
  w.written = WriteDataBits(w);
  // A fixed version in a wider count-field class than the estimate makes the
  // stream longer than estimated: refuse it rather than cut the data.
  int64_t capacity_bits = w.model == kMicro ? kMicroBits[v - 1][w.level] : int64_t(w.data) * 8;
  if (w.stream_bits > capacity_bits) return false;
  // Versions 1 and 3 end on a half codeword. Pad bytes stop before it, and only its upper four
  // bits may carry data, so the lower four are cleared, or the whole byte when the stream did not
  // reach it.
  bool half_last = w.model == kMicro && (v == 1 || v == 3);
  int32_t pad_end = half_last ? w.data - 1 : w.data;
  for (int32_t i = w.written, k = 0; i < pad_end; ++i, ++k) w.codewords[i] = k % 2 ? 0x11 : 0xEC;
  if (half_last) {
    uint8_t& last = w.codewords[w.data - 1];
    last = w.written >= w.data ? uint8_t(last & 0xF0) : 0;
  }
  // What the terminator wrote beyond the data codewords is not used.
  for (int32_t i = w.data; i < kMaxCodewords; ++i) w.codewords[i] = 0;
  AddErrorCorrection(w);
  DrawFunctionPatterns(w);
  PlaceCodewords(w);
  ChooseMask(w);
  return true;
}

}  // namespace barsymbols
