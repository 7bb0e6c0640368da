// SQRT, and the square root that ASIN and ACOS use.
#include "runtime/nucleus/intrinsics/math/elementary.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"

namespace intrinsics {
namespace {

// Indexed by the lowest exponent bit and the top four fraction bits: A is
// added to half the high word (halving the exponent), B scales the seed.
constexpr uint32_t kSeedAddend[32] = {
    0x1FF03F07, 0x1FF0BF15, 0x1FF13F22, 0x1FF1BF2D, 0x1FF23F38, 0x1FF2BF41, 0x1FF33F49, 0x1FF3BF51,
    0x1FF43F58, 0x1FF4BF5F, 0x1FF53F65, 0x1FF5BF6B, 0x1FF63F70, 0x1FF6BF75, 0x1FF73F79, 0x1FF7BF7D,
    0x1FF83F07, 0x1FF8BF15, 0x1FF93F22, 0x1FF9BF2D, 0x1FFA3F38, 0x1FFABF41, 0x1FFB3F49, 0x1FFBBF51,
    0x1FFC3F58, 0x1FFCBF5F, 0x1FFD3F65, 0x1FFDBF6B, 0x1FFE3F70, 0x1FFEBF75, 0x1FFF3F79, 0x1FFFBF7D};
constexpr double kSeedFactor[32] = {
    1.392861, 1.352454, 1.315372, 1.281183, 1.249529, 1.220112, 1.19268,  1.167019,
    1.142946, 1.120305, 1.098958, 1.078787, 1.059687, 1.041567, 1.024347, 1.007953,
    0.984902, 0.956329, 0.930109, 0.905933, 0.883551, 0.86275,  0.843352, 0.825207,
    0.808185, 0.792175, 0.777081, 0.762817, 0.749312, 0.736499, 0.724322, 0.71273};

}  // namespace

double square_root(double y) {
  const uint32_t h = high_word(y);
  const uint32_t k = (h >> 16) & 31;
  const double y0 = from_words(h / 2 + kSeedAddend[k], low_word(y)) * kSeedFactor[k];
  const double y1 = (y / y0 + y0) * 0.5;
  return (y / y1 - y1) * 0.5 + y1;
}

void deliver(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a, const char* name, DoubleResult r) {
  if (r.message != 0) {
    report(program->rcb, r.message, name);
    *a->result = 0.0;
    return;
  }
  *a->result = r.value;
}

}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8DSRT(PROGRAM_CONTROL_AREA* program, const DoubleFunctionArguments* a) {
  const double x = *a->argument;
  DoubleResult r{0.0, 0};
  if (x < 0)
    r.message = kMessageDomain;
  else if (x != 0)
    r.value = square_root(x);
  deliver(program, a, "SQRT", r);
}
