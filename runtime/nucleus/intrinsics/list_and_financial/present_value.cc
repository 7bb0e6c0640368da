// PRESENT-VALUE(rate, value1, value2, ...) = sum of value_i / (1 + rate)^i.
// Its start entries read the rate and set the discount factor
// f = 1 / (1 + rate); the values are passed and stored like other list
// arguments, and the finishing step sums them in Horner form:
// (((v_n) f + v_(n-1)) f + ...) f, the stored list running from the last
// value passed to the first.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

constexpr int kLargestRateBytes = 16;

ListWorkArea& start_present_value(PROGRAM_CONTROL_AREA* program, uint8_t value_class) {
  ListWorkArea& area = start_list(program, LIST_PRESENT_VALUE);
  forget_stored_values(area);
  area.doubleAccumulator = 0.0;
  area.accumulator = work_number(0, 0);
  area.valueClass = value_class;
  return area;
}

void set_double_factor(ListWorkArea& area, double rate) {
  if (rate <= -1.0) {
    area.rateValid = 0;
  } else {
    area.rateValid = 1;
    area.doubleAccumulator = 1.0 / (rate + 1.0);
  }
}

void set_factor(PROGRAM_CONTROL_AREA* program, ListWorkArea& area, double rate) {
  if (area.valueClass == LIST_CLASS_DOUBLE) {
    set_double_factor(area, rate);
  } else {
    const WorkNumber r = double_to_work(rate);
    QTR8CPTX(program->rcb, &r);
  }
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8PVIB(PROGRAM_CONTROL_AREA* program, const PresentValueBinaryRate* a) {
  ListWorkArea& area = start_present_value(program, a->valueClass);
  const int length = a->rateLength < kLargestRateBytes ? a->rateLength : kLargestRateBytes;
  const WorkNumber rate = binary_to_work(a->rate, length, -a->rateDecimalPlaces);
  if (area.valueClass == LIST_CLASS_DOUBLE)
    set_double_factor(area, work_to_double(rate));
  else
    QTR8CPTX(program->rcb, &rate);
}

extern "C" void QTR8PVID(PROGRAM_CONTROL_AREA* program, const PresentValueBinaryRate* a) {
  ListWorkArea& area = start_present_value(program, a->valueClass);
  set_factor(program, area, external_floating_to_double(a->rate, a->rateLength, -a->rateDecimalPlaces));
}

extern "C" void QTR8PVIF(PROGRAM_CONTROL_AREA* program, const PresentValueDoubleRate* a) {
  ListWorkArea& area = start_present_value(program, a->valueClass);
  set_factor(program, area, *a->rate);
}

extern "C" void QTR8CPTX(RCB* rcb, const WorkNumber* rate) {
  ListWorkArea& area = list_area(rcb);
  const WorkNumber t = add(*rate, work_number(1, 0));
  if (is_zero(t) || is_negative(t)) {
    area.rateValid = 0;
  } else {
    area.rateValid = 1;
    area.accumulator = divide(work_number(1, 0), t);
  }
}

extern "C" void QTR8PVFF(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  const double f = area.doubleAccumulator;
  double a = 0.0;
  for (const DoubleValueNode* node = area.doubleList; node != nullptr; node = node->next) a = (a + node->value) * f;
  release_stored_values(rcb, area);
  area.doubleAccumulator = a;
}

extern "C" void QTR8PVFX(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  const WorkNumber f = area.accumulator;
  WorkNumber s = work_number(0, 0);
  for (const WorkValueNode* node = area.workList; node != nullptr; node = node->next)
    s = multiply(add(s, node->value), f);
  release_stored_values(rcb, area);
  area.accumulator = s;
}
