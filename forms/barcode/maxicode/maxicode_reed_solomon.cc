// Reed-Solomon error correction of MaxiCode over GF(64), prime polynomial
// x^6 + x + 1, generators the products of (x - 2^i) for i = 1 to the degree.
#include <array>

#include "forms/barcode/maxicode/maxicode_message.h"

namespace barsymbols {
namespace {

struct Field {
  uint8_t exp[63] = {}, log[64] = {};
  constexpr Field() {
    int32_t v = 1;
    for (int32_t i = 0; i < 63; ++i) {
      exp[i] = uint8_t(v);
      log[v] = uint8_t(i);
      v <<= 1;
      if (v & 64) v ^= 0x43;
    }
  }
  constexpr uint8_t mul(uint8_t a, uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[(log[a] + log[b]) % 63];
  }
};

constexpr Field kField;

// Coefficients of the generator of `degree`, highest power first, the
// leading 1 left out.
template <int32_t degree>
constexpr std::array<uint8_t, degree> generator() {
  std::array<uint8_t, degree + 1> g{};
  g[0] = 1;  // g[k]: coefficient of x^(n - k) with n the current degree
  for (int32_t i = 1; i <= degree; ++i) {
    // multiply by (x + 2^i); subtraction is addition in GF(2^6)
    for (int32_t k = i; k >= 1; --k) g[k] = uint8_t(g[k] ^ kField.mul(g[k - 1], kField.exp[i]));
  }
  std::array<uint8_t, degree> out{};
  for (int32_t k = 0; k < degree; ++k) out[k] = g[k + 1];
  return out;
}

constexpr auto kGenerator10 = generator<10>();
constexpr auto kGenerator20 = generator<20>();
constexpr auto kGenerator28 = generator<28>();

}  // namespace

void MaxiReedSolomon(const uint8_t* data, int32_t data_count, uint8_t* check, int32_t check_count,
                     int32_t step) {
  const uint8_t* g = check_count == 10   ? kGenerator10.data()
                     : check_count == 20 ? kGenerator20.data()
                                         : kGenerator28.data();
  uint8_t remainder[28] = {};
  for (int32_t i = 0; i < data_count; ++i) {
    uint8_t factor = uint8_t(data[i * step] ^ remainder[0]);
    for (int32_t k = 0; k + 1 < check_count; ++k)
      remainder[k] = uint8_t(remainder[k + 1] ^ kField.mul(factor, g[k]));
    remainder[check_count - 1] = kField.mul(factor, g[check_count - 1]);
  }
  for (int32_t k = 0; k < check_count; ++k) check[k * step] = remainder[k];
}

}  // namespace barsymbols
