// PDF417 symbol construction after the compaction: level, rows and columns,
// padding, length descriptor, Reed-Solomon codewords and row indicators.
#include "forms/barcode/pdf417/pdf417_symbol.h"

#include <array>
#include <vector>

#include "forms/barcode/barcode.h"

namespace barsymbols {

namespace {

constexpr int32_t kPad = 900;

// Automatic columns by the total number of codewords.
int32_t automatic_columns(int32_t total) {
  static constexpr int32_t kUpTo[16] = {20,  42,  72,  105, 145, 189, 240, 297,
                                        360, 430, 504, 585, 672, 756, 855, 928};
  for (int32_t i = 0; i < 16; ++i)
    if (total <= kUpTo[i]) return i + 1;
  return 16;
}

// Coefficients of the generator polynomial (x - 3)(x - 3^2)...(x - 3^k) for
// k = 2^(level + 1), lowest power first, the leading 1 left out.
struct Generators {
  std::array<std::array<int32_t, 512>, 9> coefficients{};
  Generators() {
    for (int32_t level = 0; level <= 8; ++level) {
      int32_t k = 2 << level;
      std::array<int32_t, 513> g{};
      g[0] = 1;  // g[i]: coefficient of x^i
      int32_t root = 1;
      for (int32_t i = 1; i <= k; ++i) {
        root = root * 3 % 929;
        for (int32_t j = i; j >= 1; --j) g[j] = (g[j - 1] + (929 - root) * g[j]) % 929;
        g[0] = (929 - root) * g[0] % 929;
      }
      for (int32_t j = 0; j < k; ++j) coefficients[level][j] = g[j];
    }
  }
};

const Generators& generators() {
  static const Generators g;
  return g;
}

int32_t level_of(int32_t e) {
  int32_t level = 0;
  while ((2 << level) < e) ++level;
  return level;
}

}  // namespace

void Pdf417Level(int32_t data_codewords, int32_t& level, int32_t& count) {
  if (data_codewords <= 40) level = 2;
  else if (data_codewords <= 160) level = 3;
  else if (data_codewords <= 320) level = 4;
  else level = 5;
  count = 2 << level;
}

void Pdf417ErrorCorrection(const int32_t* data, int32_t n, int32_t e, int32_t* out) {
  const auto& a = generators().coefficients[level_of(e)];
  // The division register c[0..e) takes c[j - 1] - t x a[j] (mod 929) at
  // each step. The register is a window sliding down a buffer, so the shift
  // costs nothing and each step is one multiply-add over the window. The
  // sums are reduced only when they leave the register: a cell takes at
  // most e products below 929 x 929 before it does, which fits 32 bits.
  uint32_t negated[512];
  for (int32_t j = 0; j < e; ++j) negated[j] = uint32_t((929 - a[j]) % 929);
  std::vector<uint32_t> buffer(size_t(n) + size_t(e), 0);
  uint32_t* c = buffer.data() + n;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t t = (uint32_t(data[i]) + c[e - 1]) % 929;
    --c;
    c[0] = t * negated[0];
    for (int32_t j = 1; j < e; ++j) c[j] += t * negated[j];
  }
  for (int32_t j = 0; j < e; ++j) {
    uint32_t r = c[e - 1 - j] % 929;
    out[j] = r == 0 ? 0 : int32_t(929 - r);
  }
}

uint16_t FinishPdf417(Pdf417Symbol& s, int32_t columns, int32_t rows) {
  Pdf417Level(s.count - 1, s.level, s.error_correction_count);
  int32_t e = s.error_correction_count, total = s.count + e;
  if (columns <= 0 && rows <= 0) {
    columns = automatic_columns(total);
    rows = total / columns + (total % columns != 0);
  } else {
    if (columns <= 0) columns = total / rows + 1;
    if (rows <= 0) rows = total / columns + 1 < 3 ? 3 : total / columns + 1;
    // Sizes computed from one given number can leave the symbol's limits.
    if (columns > kPdf417MaxColumns || rows > kPdf417MaxRows ||
        rows * columns > kPdf417MaxCodewords || rows * columns < total)
      return kErrLayout;
  }
  s.rows = rows;
  s.columns = columns;
  while (s.count + e < rows * columns) s.codewords[s.count++] = kPad;
  s.codewords[0] = s.count;
  Pdf417ErrorCorrection(s.codewords, s.count, e, s.codewords + s.count);
  int32_t q = (rows - 1) / 3, level_part = s.level * 3 + (rows - 1) % 3, c = columns - 1;
  for (int32_t r = 0; r < rows; ++r) {
    int32_t base = 30 * (r / 3);
    switch (r % 3) {
      case 0: s.left_indicators[r] = base + q; s.right_indicators[r] = base + c; break;
      case 1: s.left_indicators[r] = base + level_part; s.right_indicators[r] = base + q; break;
      default: s.left_indicators[r] = base + c; s.right_indicators[r] = base + level_part; break;
    }
  }
  return 0;
}

}  // namespace barsymbols
