// Error correction, function patterns, module placement, format and version
// information and data masks of the matrix codes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {

namespace {

// GF(256) by the polynomial 0x11D; the powers are tabled twice over, so a
// sum of two logarithms needs no reduction.
struct Galois {
  std::array<uint8_t, 512> exp{};
  std::array<uint8_t, 256> log{};
  constexpr Galois() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = exp[i + 255] = uint8_t(x);
      log[x] = uint8_t(i);
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    exp[510] = exp[0];
  }
  constexpr uint8_t mul(uint8_t a, uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]];
  }
};
constexpr Galois kGf;

// Coefficients of the product of (x - a^i) for i < degree, highest first
// (the leading 1 left out), as logarithms: their coefficients are never 0
// (for any degree up to 199).
std::vector<uint8_t> generator_logs(int32_t degree) {
  std::vector<uint8_t> g(size_t(degree), 0);
  g[size_t(degree) - 1] = 1;
  uint8_t root = 1;
  for (int32_t i = 0; i < degree; ++i) {
    for (int32_t j = 0; j < degree; ++j) {
      g[j] = kGf.mul(g[j], root);
      if (j + 1 < degree) g[j] ^= g[j + 1];
    }
    root = kGf.mul(root, 2);
  }
  for (uint8_t& c : g) c = kGf.log[c];
  return g;
}

// The most error correction codewords a block has (Model 1, version 9 at
// level H); the generators up to it are computed once, at first use.
constexpr int32_t kTabledDegrees = 68;

const std::vector<uint8_t>& tabled_generator(int32_t degree) {
  static const auto all = [] {
    std::array<std::vector<uint8_t>, kTabledDegrees + 1> g;
    for (int32_t d = 1; d <= kTabledDegrees; ++d) g[size_t(d)] = generator_logs(d);
    return g;
  }();
  return all[size_t(degree)];
}

uint32_t bch(uint32_t data, int32_t data_bits, uint32_t poly, int32_t poly_degree) {
  uint32_t v = data << poly_degree;
  for (int32_t i = data_bits + poly_degree - 1; i >= poly_degree; --i)
    if (v & (1u << i)) v ^= poly << (i - poly_degree);
  return (data << poly_degree) | v;
}

constexpr bool mask_bit(int32_t pattern, int32_t i, int32_t j) {  // row i, column j
  switch (pattern) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

int32_t micro_pattern(int32_t mask) {
  static constexpr int32_t kPatterns[4] = {1, 4, 6, 7};
  return kPatterns[mask];
}

void set_function(TwoDCodeWork& w, int32_t x, int32_t y, bool dark) {
  if (x < 0 || y < 0 || x >= w.side || y >= w.side) return;
  w.module(x, y) = dark;
  w.region(x, y) = 0;
}

void finder(TwoDCodeWork& w, int32_t left, int32_t top, int32_t area) {
  for (int32_t dy = -1; dy < area; ++dy)
    for (int32_t dx = -1; dx < area; ++dx) set_function(w, left + dx, top + dy, false);
  for (int32_t dy = 0; dy < 7; ++dy)
    for (int32_t dx = 0; dx < 7; ++dx) {
      int32_t ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
      set_function(w, left + dx, top + dy, ring != 2 && ring != 4);
    }
}

std::vector<int32_t> alignment_positions(int32_t version) {
  if (version == 1) return {};
  int32_t count = version / 7 + 2;
  int32_t side = 17 + 4 * version;
  int32_t step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int32_t> result{6};
  for (int32_t i = count - 2, pos = side - 7 - i * step; i >= 0; --i, pos = side - 7 - i * step)
    result.push_back(pos);
  return result;
}

// Module bytes (0 or 1 each) eight at a time.
uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }
// The sum of eight bytes of at most 8 each.
int32_t byte_sum(uint64_t v) { return int32_t((v * 0x0101010101010101ull) >> 56); }
constexpr uint64_t kLowBits = 0x0101010101010101ull;
// Multiplying eight bytes of 0 or 1 by this gathers them in the top byte,
// byte k as bit k: the partial products never meet, so nothing carries.
constexpr uint64_t kPackBytes = 0x0102040810204080ull;

// Every pattern repeats after 12 rows and 6 columns: its rows for the 12
// row phases, across the widest symbol, 1 where the pattern inverts.
using MaskRow = std::array<uint8_t, kMaxSide>;
constexpr auto kMaskRows = [] {
  std::array<std::array<MaskRow, 12>, 8> rows{};
  for (int32_t p = 0; p < 8; ++p)
    for (int32_t i = 0; i < 12; ++i)
      for (int32_t j = 0; j < kMaxSide; ++j) rows[p][i][j] = mask_bit(p, i, j) ? 1 : 0;
  return rows;
}();

// masked = modules ^ (region & pattern) over one row of `n` modules.
void mask_row(uint8_t* masked, const uint8_t* modules, const uint8_t* region,
              const uint8_t* pattern, int32_t n) {
  int32_t x = 0;
  for (; x + 8 <= n; x += 8)
    store8(masked + x, load8(modules + x) ^ (load8(region + x) & load8(pattern + x)));
  for (; x < n; ++x) masked[x] = modules[x] ^ uint8_t(region[x] & pattern[x]);
}

void apply_mask(TwoDCodeWork& w, int32_t mask) {
  WriteFormatInformation(mask, w);
  const auto& pattern = kMaskRows[size_t(w.model == kMicro ? micro_pattern(mask) : mask)];
  for (int32_t y = 0; y < w.side; ++y) {
    size_t row = size_t(y) * kMaxSide;
    mask_row(w.masked.data() + row, w.modules.data() + row, w.data_region.data() + row,
             pattern[size_t(y % 12)].data(), w.side);
  }
}

// Runs penalty and finder-like patterns of one line of `side` modules.
int32_t penalty_of_line(const uint8_t* line, int32_t side) {
  // The line as bits (module k at bit k % 64 of word k / 64); a run ends
  // where a bit differs from the one before it, the first compared with a
  // light module before the line.
  uint64_t bits[3] = {0, 0, 0};
  int32_t k = 0;
  for (; k + 8 <= side; k += 8) bits[k / 64] |= ((load8(line + k) * kPackBytes) >> 56) << (k % 64);
  for (; k < side; ++k) bits[k / 64] |= uint64_t(line[k]) << (k % 64);
  int32_t runs[kMaxSide + 3];
  int32_t count = 0, start = 0;  // runs[0] the light run first, perhaps empty
  uint64_t before = 0;
  for (int32_t word = 0; word * 64 < side; ++word) {
    uint64_t change = bits[word] ^ ((bits[word] << 1) | before);
    before = bits[word] >> 63;
    for (; change != 0; change &= change - 1) {
      int32_t at = word * 64 + std::countr_zero(change);
      if (at >= side) break;
      runs[count++] = at - start;
      start = at;
    }
  }
  runs[count++] = side - start;
  int32_t penalty = 0;
  for (int32_t i = 0; i < count; ++i)
    if (runs[i] >= 5) penalty += runs[i] - 2;
  runs[0] = 127;
  if (count % 2 == 0) runs[count++] = 127;  // ends dark: a light border follows
  else runs[count - 1] = 127;
  for (int32_t i = 1; i + 5 < count; i += 2) {
    int32_t d = runs[i];
    if (runs[i + 1] == d && runs[i + 2] == 3 * d && runs[i + 3] == d && runs[i + 4] == d &&
        (runs[i - 1] >= 4 * d || runs[i + 5] >= 4 * d))
      penalty += 40;
  }
  return penalty;
}

// The 2 x 2 blocks of one colour, eight blocks a step: the low bit of a
// byte of `differ` is 1 where one of a block's modules differs from its
// top left one.
int32_t squares(const TwoDCodeWork& w) {
  int32_t count = 0;
  for (int32_t y = 0; y + 1 < w.side; ++y) {
    const uint8_t* a = w.masked.data() + size_t(y) * kMaxSide;
    const uint8_t* b = a + kMaxSide;
    int32_t x = 0;
    for (; x + 9 <= w.side; x += 8) {
      uint64_t here = load8(a + x);
      uint64_t differ =
          (here ^ load8(a + x + 1)) | (here ^ load8(b + x)) | (here ^ load8(b + x + 1));
      count += byte_sum(~differ & kLowBits);
    }
    for (; x + 1 < w.side; ++x)
      count += (a[x] == a[x + 1]) & (a[x] == b[x]) & (a[x] == b[x + 1]);
  }
  return count;
}

// The dark modules of the masked symbol.
int32_t dark_modules(const TwoDCodeWork& w) {
  int32_t dark = 0;
  for (int32_t y = 0; y < w.side; ++y) {
    const uint8_t* row = w.masked.data() + size_t(y) * kMaxSide;
    int32_t x = 0;
    for (; x + 8 <= w.side; x += 8) dark += byte_sum(load8(row + x));
    for (; x < w.side; ++x) dark += row[x];
  }
  return dark;
}

}  // namespace

std::vector<uint8_t> ReedSolomonRemainder(const uint8_t* data, int32_t length, int32_t ec) {
  std::vector<uint8_t> r(size_t(ec), 0);
  if (ec <= 0) return r;
  std::vector<uint8_t> own;
  const uint8_t* g = ec <= kTabledDegrees ? tabled_generator(ec).data()
                                          : (own = generator_logs(ec)).data();
  // The register shifts one place a codeword: kept in a window that moves
  // along a buffer instead of moving its bytes.
  std::vector<uint8_t> window(size_t(length) + size_t(ec), 0);
  uint8_t* reg = window.data();
  for (int32_t i = 0; i < length; ++i, ++reg) {
    uint8_t factor = data[i] ^ reg[0];
    if (factor == 0) continue;
    int32_t f = kGf.log[factor];
    for (int32_t j = 0; j < ec; ++j) reg[j + 1] ^= kGf.exp[g[j] + f];
  }
  std::copy(reg, reg + ec, r.begin());
  return r;
}

uint32_t VersionInformation(int32_t version) { return bch(uint32_t(version), 6, 0x1F25, 12); }

void AddErrorCorrection(TwoDCodeWork& w) {
  if (w.model == kMicro) {
    int32_t v = w.version_index + 1;
    bool half = v == 1 || v == 3;
    if (half) w.codewords[w.data - 1] &= 0xF0;
    std::vector<uint8_t> ec = ReedSolomonRemainder(w.codewords.data(), w.data, w.total - w.data);
    // The error correction bits follow the data bits without a gap.
    int32_t pos = half ? w.data * 8 - 4 : w.data * 8;
    for (uint8_t byte : ec)
      for (int32_t b = 7; b >= 0; --b, ++pos) {
        uint8_t& cell = w.codewords[pos / 8];
        uint8_t bit = uint8_t(0x80 >> (pos % 8));
        cell = ((byte >> b) & 1) ? uint8_t(cell | bit) : uint8_t(cell & ~bit);
      }
    w.to_place = pos;
    return;
  }
  int32_t e = w.ec_per_block;
  int32_t offset = 0;
  for (int32_t b = 0; b < w.blocks; ++b) {
    int32_t k = w.short_data + (b >= w.short_blocks ? 1 : 0);
    std::vector<uint8_t> ec = ReedSolomonRemainder(w.codewords.data() + offset, k, e);
    std::copy(ec.begin(), ec.end(), w.codewords.begin() + w.data + b * e);
    offset += k;
  }
  if (w.model == kModel1) {
    for (int32_t i = w.data + w.blocks * e, k = 0; i < w.total; ++i, ++k)
      w.codewords[i] = k % 2 ? 0x11 : 0xEC;
    w.to_place = w.total * 8;
    return;
  }
  // Interleave: data codeword i of every block, the long blocks' last ones,
  // then error correction codeword i of every block.
  int32_t n = 0;
  std::vector<int32_t> starts(size_t(w.blocks));
  for (int32_t b = 0, s = 0; b < w.blocks; ++b) {
    starts[b] = s;
    s += w.short_data + (b >= w.short_blocks ? 1 : 0);
  }
  for (int32_t i = 0; i < w.short_data; ++i)
    for (int32_t b = 0; b < w.blocks; ++b) w.interleaved[n++] = w.codewords[starts[b] + i];
  for (int32_t b = w.short_blocks; b < w.blocks; ++b)
    w.interleaved[n++] = w.codewords[starts[b] + w.short_data];
  for (int32_t i = 0; i < e; ++i)
    for (int32_t b = 0; b < w.blocks; ++b) w.interleaved[n++] = w.codewords[w.data + b * e + i];
  w.to_place = n * 8;
}

void DrawFunctionPatterns(TwoDCodeWork& w) {
  // Only the symbol's rows are read: the planes are cleared that far.
  int32_t side = w.side;
  size_t used = size_t(side) * kMaxSide;
  std::fill_n(w.modules.begin(), used, uint8_t(0));
  std::fill_n(w.data_region.begin(), used, uint8_t(0));
  std::fill_n(w.masked.begin(), used, uint8_t(0));
  for (int32_t y = 0; y < side; ++y)
    std::fill_n(w.data_region.begin() + std::ptrdiff_t(y) * kMaxSide, side, uint8_t(1));
  if (w.model == kMicro) {
    finder(w, 0, 0, 8);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 9; ++x) w.region(x, y) = 0;
    for (int32_t k = 8; k < side; ++k) {
      set_function(w, k, 0, k % 2 == 0);
      set_function(w, 0, k, k % 2 == 0);
    }
    return;
  }
  finder(w, 0, 0, 8);
  finder(w, side - 7, 0, 8);
  finder(w, 0, side - 7, 8);
  for (int32_t k = 8; k <= side - 9; ++k) {
    set_function(w, k, 6, k % 2 == 0);
    set_function(w, 6, k, k % 2 == 0);
  }
  for (int32_t i = 0; i <= 7; ++i) {
    w.region(i, 8) = w.region(8, i) = 0;
    w.region(8, side - 1 - i) = w.region(side - 1 - i, 8) = 0;
  }
  w.region(8, 8) = 0;
  w.module(8, side - 8) = 1;
  int32_t version = w.version_index + 1;
  if (w.model == kModel2) {
    std::vector<int32_t> pos = alignment_positions(version);
    for (size_t a = 0; a < pos.size(); ++a)
      for (size_t b = 0; b < pos.size(); ++b) {
        bool corner = (a == 0 && b == 0) || (a == 0 && b + 1 == pos.size()) ||
                      (a + 1 == pos.size() && b == 0);
        if (corner) continue;
        for (int32_t dy = -2; dy <= 2; ++dy)
          for (int32_t dx = -2; dx <= 2; ++dx)
            set_function(w, pos[a] + dx, pos[b] + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
      }
    if (version >= 7) {
      uint32_t bits = VersionInformation(version);
      for (int32_t i = 0; i < 18; ++i) {
        bool dark = (bits >> i) & 1;
        set_function(w, side - 11 + i % 3, i / 3, dark);
        set_function(w, i / 3, side - 11 + i % 3, dark);
      }
    }
    return;
  }
  // Model 1: the corner block and the extension blocks of the right and
  // bottom edges.
  for (int32_t dy = 0; dy < 2; ++dy)
    for (int32_t dx = 0; dx < 2; ++dx) w.region(side - 2 + dx, side - 2 + dy) = 0;
  w.module(side - 1, side - 1) = 1;
  for (int32_t y = side - 9; y > 12; y -= 8)
    for (int32_t r = y - 3; r <= y; ++r)
      for (int32_t c = side - 2; c < side; ++c) w.region(c, r) = w.region(r, c) = 0;
}

void PlaceCodewords(TwoDCodeWork& w) {
  int32_t side = w.side;
  if (w.model == kModel1) {
    int32_t next = 0;
    auto put = [&](uint8_t byte, int32_t x, int32_t y, bool tall) {
      for (int32_t n = 0; n < 8; ++n) {
        if (!((byte >> (7 - n)) & 1)) continue;
        if (tall) w.module(x - n % 2, y - n / 2) = 1;
        else w.module(x - n % 4, y - n / 4) = 1;
      }
    };
    auto codeword = [&] { return next < w.total ? w.codewords[next++] : uint8_t(0); };
    int32_t r = side - 1;
    for (int32_t y = r; y > 8; y -= 4) {
      bool extension = y != r && y >= 13 && (r - y) / 4 % 2 == 0;
      put(extension ? 0xAA : codeword(), r, y, true);
    }
    for (int32_t y = r; y > 8; y -= 4) put(codeword(), r - 2, y, true);
    for (int32_t y = r; y > 8; y -= 2) put(codeword(), r - 4, y, false);
    for (int32_t x = r - 8; x >= 9; x -= 4) {
      bool extension = x > 12 && (r - x) / 4 % 2 == 0;
      put(extension ? 0xF0 : codeword(), x, r, false);
      for (int32_t y = r - 2; y > 0; y -= 2) {
        if (y == 6) y = 5;
        put(codeword(), x, y, false);
      }
    }
    for (int32_t x = 8; x > 0; x -= 2) {
      if (x == 6) x = 5;
      for (int32_t y = side - 9; y > 8; y -= 4) put(codeword(), x, y, true);
    }
    w.written = next;
    return;
  }
  const uint8_t* bits = w.model == kMicro ? w.codewords.data() : w.interleaved.data();
  int32_t i = 0;
  bool upward = true;
  for (int32_t right = side - 1; right >= 1; right -= 2, upward = !upward) {
    if (w.model == kModel2 && right == 6) right = 5;
    for (int32_t vert = 0; vert < side; ++vert)
      for (int32_t j = 0; j < 2; ++j) {
        int32_t x = right - j, y = upward ? side - 1 - vert : vert;
        if (!w.region(x, y)) continue;
        if (i < w.to_place && ((bits[i / 8] >> (7 - i % 8)) & 1)) w.module(x, y) = 1;
        ++i;
      }
  }
}

void WriteFormatInformation(int32_t mask, TwoDCodeWork& w) {
  int32_t side = w.side;
  if (w.model == kMicro) {
    int32_t v = w.version_index + 1;
    static constexpr int8_t kSymbolNumber[4][5] = {
        {0, -1, -1, -1, -1}, {-1, 1, 2, -1, -1}, {-1, 3, 4, -1, -1}, {-1, 5, 6, 7, -1}};
    uint32_t data = uint32_t(kSymbolNumber[v - 1][w.level] << 2 | mask);
    uint32_t bits = bch(data, 5, 0x537, 10) ^ 0x4445;
    for (int32_t i = 0; i < 8; ++i) w.module(8, 1 + i) = (bits >> i) & 1;
    for (int32_t i = 8; i < 15; ++i) w.module(15 - i, 8) = (bits >> i) & 1;
    return;
  }
  static constexpr uint32_t kLevelBits[5] = {0, 1, 0, 3, 2};
  uint32_t data = kLevelBits[w.level] << 3 | uint32_t(mask);
  uint32_t bits = bch(data, 5, 0x537, 10) ^ (w.model == kModel2 ? 0x5412u : 0x2825u);
  auto bit = [&](int32_t i) -> uint8_t { return (bits >> i) & 1; };
  for (int32_t i = 0; i <= 5; ++i) w.module(8, i) = bit(i);
  w.module(8, 7) = bit(6);
  w.module(8, 8) = bit(7);
  w.module(7, 8) = bit(8);
  for (int32_t i = 9; i < 15; ++i) w.module(14 - i, 8) = bit(i);
  for (int32_t i = 0; i < 8; ++i) w.module(side - 1 - i, 8) = bit(i);
  for (int32_t i = 8; i < 15; ++i) w.module(8, side - 15 + i) = bit(i);
}

void ChooseMask(TwoDCodeWork& w) {
  int32_t side = w.side;
  if (w.model == kMicro) {
    int32_t best = 0, best_score = -1;
    for (int32_t mask = 0; mask < 4; ++mask) {
      apply_mask(w, mask);
      int32_t sum1 = 0, sum2 = 0;
      for (int32_t k = 1; k < side; ++k) {
        sum1 += w.finished(side - 1, k);
        sum2 += w.finished(k, side - 1);
      }
      int32_t score = sum1 <= sum2 ? 16 * sum1 + sum2 : 16 * sum2 + sum1;
      if (score > best_score) {
        best_score = score;
        best = mask;
      }
    }
    apply_mask(w, best);
    w.mask = best;
    return;
  }
  std::array<int32_t, 8> score{};
  for (int32_t mask = 0; mask < 8; ++mask) {
    apply_mask(w, mask);
    score[mask] = 20888 - 3 * squares(w);
  }
  std::array<int32_t, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return score[a] > score[b]; });
  int32_t best = -1, best_score = 0;
  for (int32_t k = 0; k < 3; ++k) {
    int32_t mask = order[k];
    apply_mask(w, mask);
    int32_t s = score[mask];
    // The columns as rows, so that both are read one after the other.
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x)
        w.transposed[size_t(x) * kMaxSide + y] = w.masked[size_t(y) * kMaxSide + x];
    for (int32_t line = 0; line < side; ++line)
      s -= penalty_of_line(w.masked.data() + size_t(line) * kMaxSide, side) +
           penalty_of_line(w.transposed.data() + size_t(line) * kMaxSide, side);
    int32_t dark = dark_modules(w);
    int32_t p = dark / (side * side / 100);
    s -= 10 * std::abs((p - 50) / 5);
    if (best < 0 || s > best_score) {
      best = mask;
      best_score = s;
    }
  }
  apply_mask(w, best);
  w.mask = best;
}

}  // namespace barsymbols
