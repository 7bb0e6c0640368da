// The result entries of the list functions: finish the computation by the
// class of arithmetic and store the result into the program's item.
//
// A function whose values were refused (a present value with an invalid
// rate, an argument with more occurrences than the block table holds)
// reports message 904 with its name and returns zero; the values it stored
// are released.
#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

bool refused(RCB* rcb, ListWorkArea& area) {
  const bool invalid_rate = area.kind == LIST_PRESENT_VALUE && area.rateValid == 0;
  if (!invalid_rate && area.tooManyValues == 0) return false;
  report(rcb, kMessageArgumentInvalid, invalid_rate ? "PRESENT-VALUE" : stored_function_name(area.kind));
  release_stored_values(rcb, area);
  return true;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8RSLB(PROGRAM_CONTROL_AREA* program, const ListBinaryResult* r) {
  RCB* rcb = program->rcb;
  ListWorkArea& area = list_area(rcb);
  if (refused(rcb, area)) {
    area.accumulator = work_number(0, 0);
  } else if (uses_doubles(area)) {
    QTR8FRSF(rcb);
    area.accumulator = double_to_work(area.doubleAccumulator);
  } else {
    QTR8FRSX(rcb);
  }
  work_to_binary(area.accumulator, r->data, r->length, -r->decimalPlaces);
  area.kind = LIST_FINISHED;
}

extern "C" void QTR8RSLF(PROGRAM_CONTROL_AREA* program, const ListDoubleResult* r) {
  RCB* rcb = program->rcb;
  ListWorkArea& area = list_area(rcb);
  if (refused(rcb, area)) {
    area.doubleAccumulator = 0.0;
    *r->result = 0.0;
  } else if (uses_doubles(area)) {
    QTR8FRSF(rcb);
    *r->result = area.doubleAccumulator;
  } else {
    QTR8FRSX(rcb);
    *r->result = work_to_double(area.accumulator);
  }
  area.kind = LIST_FINISHED;
}

// Without values there is no best one: the result is empty.
extern "C" void QTR8RSLA(PROGRAM_CONTROL_AREA* program, const ListAlphanumericResult* r) {
  ListWorkArea& area = list_area(program->rcb);
  const int32_t length = area.count > 0 && area.bestLength > 0 ? area.bestLength : 0;
  for (int32_t i = 0; i < length; ++i) r->data[i] = area.bestValue[i];
  *r->length = length;
  area.kind = LIST_FINISHED;
}

// Without values the ordinal is 0, not the one an earlier function left.
extern "C" void QTR8ORDB(PROGRAM_CONTROL_AREA* program, const ListBinaryResult* r) {
  ListWorkArea& area = list_area(program->rcb);
  const int32_t position = area.count > 0 ? area.position : 0;
  work_to_binary(work_number(position, 0), r->data, r->length, -r->decimalPlaces);
  area.kind = LIST_FINISHED;
}
