// Decimal multiplication (QTR3MUDD) and division with remainder (QTR3DIDD)
// of packed operands up to 31 digits, with intermediate results up to 63.
#include <csignal>

#include "runtime/nucleus/datamanip/datamanip.h"
#include "runtime/nucleus/datamanip/decimal_limbs.h"

using namespace datamanip;

namespace {

constexpr int kShortBytes = 16;   // 31 digits and the sign
constexpr int kLongBytes = 32;    // 63 digits and the sign
// Digit half-bytes taken and written (the ones before are not used).
constexpr int kMultiplierFirst = 1;     // 30 digits
constexpr int kProductFirst = 2;        // 61 digits
constexpr int kDividendFirst = 3;       // 60 digits
constexpr int kQuotientFirst = 2;
constexpr int kRemainderFirst = 1;      // 30 digits
constexpr int kShortDigitNibbles = 31;
constexpr int kLongDigitNibbles = 63;

}  // namespace

DATAMANIP_API int32_t QTR3MUDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_MULTIPLY* block) {
  const Limbs a = limbs_from_packed(block->multiplicand, 0, kShortDigitNibbles);
  const Limbs b = limbs_from_packed(block->multiplier, kMultiplierFirst, kShortDigitNibbles - kMultiplierFirst);
  // Unlike signs give 0xD even for a zero product.
  const bool negative = packed_negative(block->multiplicand, kShortBytes) != packed_negative(block->multiplier, kShortBytes);
  limbs_to_packed(multiply(a, b), block->product, kLongBytes, kProductFirst, negative);
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR3DIDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_DIVIDE* block) {
  const Limbs divisor = limbs_from_packed(block->divisor, 0, kShortDigitNibbles);
  if (is_zero(divisor)) {
    if (!(block->flags & DIVIDE_SIZE_ERROR_PHRASE)) {
      // Without ON SIZE ERROR the statement cannot go on: the run ends with
      // the machine's division-by-zero failure, which the runtime's fault
      // handling reports.
      std::raise(SIGFPE);
      return kNucleusSizeError;
    }
    limbs_to_packed(Limbs{}, block->quotient, kLongBytes, kQuotientFirst, false);
    if (block->remainder) limbs_to_packed(Limbs{}, block->remainder, kShortBytes, kRemainderFirst, false);
    return kNucleusSizeError;
  }
  const Limbs dividend = limbs_from_packed(block->dividend, kDividendFirst, kLongDigitNibbles - kDividendFirst);
  const bool dividend_negative = packed_negative(block->dividend, kLongBytes);
  const bool divisor_negative = packed_negative(block->divisor, kShortBytes);
  Limbs quotient, remainder;
  divide(dividend, divisor, quotient, remainder);
  limbs_to_packed(quotient, block->quotient, kLongBytes, kQuotientFirst, dividend_negative != divisor_negative);
  if (block->remainder)
    limbs_to_packed(remainder, block->remainder, kShortBytes, kRemainderFirst, dividend_negative);
  return kNucleusDone;
}
