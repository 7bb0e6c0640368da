// The finishing step of each list function, in work numbers and in doubles:
// the result is left in `accumulator` or `doubleAccumulator`. MAX, MIN and
// SUM need none. Every work-number product and quotient rounds to 38
// significant digits.
#include <cfloat>

#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

WorkNumber count_as_work(uint32_t n) { return work_number(n, 0); }

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8FRSF(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  switch (area.kind) {
    case LIST_MEAN:
      area.doubleAccumulator = area.count > 0 ? area.doubleAccumulator / area.count : DBL_MAX;
      break;
    case LIST_MEDIAN:
      QTR8MEFF(rcb);
      break;
    case LIST_MIDRANGE:
      area.doubleAccumulator = (area.secondDoubleAccumulator + area.doubleAccumulator) * 0.5;
      break;
    case LIST_PRESENT_VALUE:
      QTR8PVFF(rcb);
      break;
    case LIST_RANGE:
      area.doubleAccumulator = area.secondDoubleAccumulator - area.doubleAccumulator;
      break;
    case LIST_VARIANCE:
      QTR8VAFF(rcb);
      break;
    default:
      break;
  }
}

extern "C" void QTR8FRSX(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  switch (area.kind) {
    case LIST_MEAN:
      area.accumulator = divide(area.accumulator, count_as_work(area.count));
      break;
    case LIST_MEDIAN:
      QTR8MEFX(rcb);
      break;
    case LIST_MIDRANGE:
      area.accumulator = multiply(add(area.accumulator, area.secondAccumulator), work_number(5, -1));
      break;
    case LIST_PRESENT_VALUE:
      QTR8PVFX(rcb);
      break;
    case LIST_RANGE:
      area.accumulator = subtract(area.secondAccumulator, area.accumulator);
      break;
    case LIST_VARIANCE:
      QTR8VAFX(rcb);
      break;
    default:
      break;
  }
}

// The population variance (divided by n). Without values the double class
// gives 0, as the work-number class does (zero divided by zero is the
// dividend there), instead of the NaN of 0 / 0.
extern "C" void QTR8VAFF(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  const uint32_t n = area.count;
  if (n == 0) {
    release_stored_values(rcb, area);
    area.doubleAccumulator = 0.0;
    return;
  }
  const double mean = area.doubleAccumulator / n;
  area.doubleAccumulator = mean;
  double s = 0.0;
  for (const DoubleValueNode* node = area.doubleList; node != nullptr; node = node->next) {
    const double d = node->value - mean;
    s = s + d * d;
  }
  release_stored_values(rcb, area);
  area.doubleAccumulator = s / n;
}

extern "C" void QTR8VAFX(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  const WorkNumber n = count_as_work(area.count);
  const WorkNumber mean = divide(area.accumulator, n);
  area.accumulator = mean;
  WorkNumber s = work_number(0, 0);
  for (const WorkValueNode* node = area.workList; node != nullptr; node = node->next) {
    const WorkNumber d = subtract(node->value, mean);
    s = add(s, multiply(d, d));
  }
  release_stored_values(rcb, area);
  area.accumulator = divide(s, n);
}
