// Decimal multiplication (QTR3MUDD) and division with remainder (QTR3DIDD)
// of packed operands up to 31 digits, with intermediate results up to 63.
#include <csignal>

#include "runtime/nucleus/datamanip/datamanip.h"
#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_limbs.h"
#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_long_product.h"
#include "runtime/nucleus/datamanip/decimal_arithmetic/decimal_wide.h"

using namespace datamanip;

namespace {

constexpr int kShortBytes = 16;   // 31 digits and the sign
constexpr int kLongBytes = 32;    // 63 digits and the sign
// Leading digit positions that are not used.
constexpr int kMultiplierUnused = 1;    // 30 digits
constexpr int kProductUnused = 2;       // 61 digits
constexpr int kDividendUnused = 3;      // 60 digits
constexpr int kQuotientUnused = 2;
constexpr int kRemainderUnused = 1;     // 30 digits

}  // namespace

DATAMANIP_API int32_t QTR3MUDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_MULTIPLY* block) {
  // Unlike signs give 0xD even for a zero product.
  const bool negative = packed_negative(block->multiplicand, kShortBytes) != packed_negative(block->multiplier, kShortBytes);
  // Digits that sum to at most 38 give a product that fits the wide form.
  if (packed_significant_digits(block->multiplicand, kShortBytes, 0) +
          packed_significant_digits(block->multiplier, kShortBytes, kMultiplierUnused) <=
      kWideDigits) {
    const Wide x = wide_from_packed(block->multiplicand, kShortBytes, 0);
    const Wide y = wide_from_packed(block->multiplier, kShortBytes, kMultiplierUnused);
    wide_to_packed(x * y, block->product, kLongBytes, kProductUnused, negative);
    return kNucleusDone;
  }
  long_product(block->multiplicand, block->multiplier, kMultiplierUnused, block->product, kProductUnused, negative);
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR3DIDD(const PROGRAM_CONTROL_AREA*, const DECIMAL_DIVIDE* block) {
  // A 31-digit divisor always fits the wide form.
  const Wide v = wide_from_packed(block->divisor, kShortBytes, 0);
  if (v == 0) {
    if (!(block->flags & DIVIDE_SIZE_ERROR_PHRASE)) {
      // Without ON SIZE ERROR the statement cannot go on: the run ends with
      // the machine's division-by-zero failure, which the runtime's fault
      // handling reports.
      std::raise(SIGFPE);
      return kNucleusSizeError;
    }
    wide_to_packed(0, block->quotient, kLongBytes, kQuotientUnused, false);
    if (block->remainder) wide_to_packed(0, block->remainder, kShortBytes, kRemainderUnused, false);
    return kNucleusSizeError;
  }
  const bool dividend_negative = packed_negative(block->dividend, kLongBytes);
  const bool quotient_negative = dividend_negative != packed_negative(block->divisor, kShortBytes);
  if (packed_significant_digits(block->dividend, kLongBytes, kDividendUnused) <= kWideDigits) {
    const Wide u = wide_from_packed(block->dividend, kLongBytes, kDividendUnused);
    wide_to_packed(u / v, block->quotient, kLongBytes, kQuotientUnused, quotient_negative);
    if (block->remainder) wide_to_packed(u % v, block->remainder, kShortBytes, kRemainderUnused, dividend_negative);
    return kNucleusDone;
  }
  Limbs quotient, remainder;
  divide(limbs_from_packed(block->dividend, kLongBytes, kDividendUnused),
         limbs_from_packed(block->divisor, kShortBytes, 0), quotient, remainder);
  limbs_to_packed(quotient, block->quotient, kLongBytes, kQuotientUnused, quotient_negative);
  if (block->remainder) limbs_to_packed(remainder, block->remainder, kShortBytes, kRemainderUnused, dividend_negative);
  return kNucleusDone;
}
