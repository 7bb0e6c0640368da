// Error correction, function patterns, module placement, format and version
// information and data masks of the matrix codes.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "forms/barcode/matrix/matrix_work.h"

namespace barsymbols {

namespace {

struct Galois {
  std::array<uint8_t, 256> exp{};
  std::array<uint8_t, 256> log{};
  Galois() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = uint8_t(x);
      log[x] = uint8_t(i);
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    exp[255] = exp[0];
  }
  uint8_t mul(uint8_t a, uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[(log[a] + log[b]) % 255];
  }
};
const Galois& gf() {
  static const Galois g;
  return g;
}

// Coefficients of the product of (x - a^i) for i < degree, highest first
// (the leading 1 left out).
std::vector<uint8_t> generator(int32_t degree) {
  std::vector<uint8_t> g(size_t(degree), 0);
  g[size_t(degree) - 1] = 1;
  uint8_t root = 1;
  for (int32_t i = 0; i < degree; ++i) {
    for (int32_t j = 0; j < degree; ++j) {
      g[j] = gf().mul(g[j], root);
      if (j + 1 < degree) g[j] ^= g[j + 1];
    }
    root = gf().mul(root, 2);
  }
  return g;
}

uint32_t bch(uint32_t data, int32_t data_bits, uint32_t poly, int32_t poly_degree) {
  uint32_t v = data << poly_degree;
  for (int32_t i = data_bits + poly_degree - 1; i >= poly_degree; --i)
    if (v & (1u << i)) v ^= poly << (i - poly_degree);
  return (data << poly_degree) | v;
}

bool mask_bit(int32_t pattern, int32_t i, int32_t j) {  // row i, column j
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

// The mask pattern applied to the data region, one pattern per
// instantiation so that the inner loop has no switch.
template <int Pattern>
void xor_pattern(TwoDCodeWork& w) {
  for (int32_t y = 0; y < w.side; ++y) {
    size_t row = size_t(y) * kMaxSide;
    for (int32_t x = 0; x < w.side; ++x)
      w.masked[row + x] = w.modules[row + x] ^ uint8_t(w.data_region[row + x] & mask_bit(Pattern, y, x));
  }
}

void apply_mask(TwoDCodeWork& w, int32_t mask) {
  WriteFormatInformation(mask, w);
  switch (w.model == kMicro ? micro_pattern(mask) : mask) {
    case 0: xor_pattern<0>(w); break;
    case 1: xor_pattern<1>(w); break;
    case 2: xor_pattern<2>(w); break;
    case 3: xor_pattern<3>(w); break;
    case 4: xor_pattern<4>(w); break;
    case 5: xor_pattern<5>(w); break;
    case 6: xor_pattern<6>(w); break;
    default: xor_pattern<7>(w); break;
  }
}

// Runs penalty and finder-like patterns of one row or column: `step` is 1
// along a row and kMaxSide down a column.
int32_t penalty_of_line(const uint8_t* line, size_t step, int32_t side) {
  int32_t runs[kMaxSide + 3];
  int32_t count = 1;
  runs[0] = 0;  // light first
  uint8_t dark = 0;
  for (int32_t k = 0; k < side; ++k) {
    uint8_t m = line[k * step];
    if (m != dark) {
      runs[count++] = 0;
      dark = m;
    }
    ++runs[count - 1];
  }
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

int32_t squares(const TwoDCodeWork& w) {
  int32_t count = 0;
  for (int32_t y = 0; y + 1 < w.side; ++y) {
    const uint8_t* a = w.masked.data() + size_t(y) * kMaxSide;
    const uint8_t* b = a + kMaxSide;
    for (int32_t x = 0; x + 1 < w.side; ++x)
      count += (a[x] == a[x + 1]) & (a[x] == b[x]) & (a[x] == b[x + 1]);
  }
  return count;
}

}  // namespace

std::vector<uint8_t> ReedSolomonRemainder(const uint8_t* data, int32_t length, int32_t ec) {
  std::vector<uint8_t> g = generator(ec), r(size_t(ec), 0);
  for (int32_t i = 0; i < length; ++i) {
    uint8_t factor = data[i] ^ r[0];
    r.erase(r.begin());
    r.push_back(0);
    for (int32_t j = 0; j < ec; ++j) r[j] ^= gf().mul(g[j], factor);
  }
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
  w.modules.fill(0);
  w.data_region.fill(0);
  int32_t side = w.side;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) w.region(x, y) = 1;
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
    int32_t dark = 0;
    for (int32_t line = 0; line < side; ++line) {
      s -= penalty_of_line(w.masked.data() + size_t(line) * kMaxSide, 1, side) +
           penalty_of_line(w.masked.data() + line, kMaxSide, side);
      for (int32_t x = 0; x < side; ++x) dark += w.finished(x, line);
    }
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
