// FACTORIAL into a binary item, from a table of 0! .. 33!. A larger
// argument, or a factorial the item cannot hold, is left to the compiled
// program: the result is zero and the flag byte says 1.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

using u128 = unsigned __int128;
constexpr int kLargestArgument = 33;

constexpr u128 factorial(int n) { return n <= 1 ? 1 : factorial(n - 1) * static_cast<u128>(n); }

// The number of 16-bit words up to the most significant non-zero one.
int significant_words(u128 v) {
  int words = 0;
  while (v != 0) {
    ++words;
    v >>= 16;
  }
  return words;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8FCTB(PROGRAM_CONTROL_AREA* program, const FactorialArguments* a) {
  *a->notProduced = 1;
  if (binary_is_negative(a->argument, a->argumentLength)) {
    refuse(program->rcb, kMessageDomain, "FACTORIAL", a->result, a->resultLength);
    *a->notProduced = 0;
    return;
  }
  const WorkNumber n = binary_to_work(a->argument, a->argumentLength, 0);
  zero_item(a->result, a->resultLength);
  if (compare(n, work_number(kLargestArgument, 0)) > 0) return;
  const u128 value = factorial(n.limbs[0]);
  const int words = a->resultLength / 2;
  if (significant_words(value) > words) return;
  *a->notProduced = 0;
  for (int i = 0; i < words && i < 8; ++i) {
    a->result[2 * i] = static_cast<uint8_t>(value >> (16 * i));
    a->result[2 * i + 1] = static_cast<uint8_t>(value >> (16 * i + 8));
  }
}
