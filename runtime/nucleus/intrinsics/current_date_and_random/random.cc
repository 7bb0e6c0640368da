// RANDOM: a fraction 0 <= r < 1 into a binary item from the run unit's seed
// (RCB random_seed, 0 in a new run unit). The seed's generator step is the
// core's QTR0RAND; a negative seed argument marks the seed invalid (bit 31)
// until the next RANDOM reports it.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

constexpr uint32_t kInvalidSeed = 0x80000000u;

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8RNIB(PROGRAM_CONTROL_AREA* program, const RandomSeedArguments* a) {
  RCB* rcb = program->rcb;
  if (binary_is_negative(a->seed, a->seedLength))
    rcb->random_seed = kInvalidSeed;
  else if (a->seedLength == 2)
    rcb->random_seed = QTR8GETD(rcb, a->seed, 2);
  else
    rcb->random_seed = QTR8GETD(rcb, a->seed, 4) & 0x7FFFFFFFu;
}

// The fraction has 16n - 1 random bits for an n-word item: a 15-bit top word
// and 16-bit words below it, the sixteenth bits from one more step.
extern "C" void QTR8RANB(PROGRAM_CONTROL_AREA* program, const RandomArguments* a) {
  RCB* rcb = program->rcb;
  if (rcb->random_seed & kInvalidSeed) {
    rcb->random_seed = 0;
    refuse(rcb, kMessageDomain, "RANDOM", a->result, a->resultLength);
    return;
  }
  int n = a->resultLength / 2;
  if (n > kWorkLimbs) n = kWorkLimbs;
  WorkNumber x = work_number(0, 0);
  for (int j = 0; j < n; ++j) x.limbs[j] = static_cast<int32_t>(QTR0RAND(&rcb->random_seed) & 0x7FFF);
  uint32_t r = QTR0RAND(&rcb->random_seed);
  for (int j = 0; j + 1 < n; ++j) {
    x.limbs[j] |= static_cast<int32_t>(r & 0x8000);
    r = (r * 2) & 0xFFFF;
  }
  x = divide(x, work_number(32768, 0));
  for (int j = 1; j < n; ++j) x = divide(x, work_number(65536, 0));
  work_to_binary(x, a->result, a->resultLength, -a->resultDecimalPlaces);
  // The rounding may have reached 1: RANDOM never returns it.
  double stored = 0;
  for (int j = n - 1; j >= 0; --j) stored = stored * 65536.0 + (a->result[2 * j] | a->result[2 * j + 1] << 8);
  for (int32_t i = 0; i < a->resultDecimalPlaces; ++i) stored /= 10;
  if (stored == 1.0) zero_item(a->result, a->resultLength);
}
