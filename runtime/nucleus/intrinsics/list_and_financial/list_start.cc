// The run unit's list work area and the start entries of the list functions.
// A start sets only the fields its function needs: MAX, MIN, MIDRANGE and
// RANGE take their first value as the accumulator because `count` is 0.
#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {

ListWorkArea& list_area(RCB* rcb) {
  if (rcb->list_work_area == nullptr)
    rcb->list_work_area = static_cast<ListWorkArea*>(allocate_zeroed(rcb, sizeof(ListWorkArea)));
  return *rcb->list_work_area;
}

ListWorkArea& start_list(PROGRAM_CONTROL_AREA* program, ListKind kind) {
  ListWorkArea& area = list_area(program->rcb);
  area.kind = kind;
  area.tooManyValues = 0;
  return area;
}

void forget_stored_values(ListWorkArea& area) {
  area.workList = nullptr;
  area.doubleList = nullptr;
  area.blockChain = nullptr;
}

void release_stored_values(RCB* rcb, ListWorkArea& area) {
  void* block = area.blockChain;
  const bool doubles = uses_doubles(area);
  while (block != nullptr) {
    void* next = doubles ? static_cast<void*>(static_cast<DoubleValueNode*>(block)->next_block)
                         : static_cast<void*>(static_cast<WorkValueNode*>(block)->next_block);
    release(rcb, block);
    block = next;
  }
  forget_stored_values(area);
}

const char* stored_function_name(uint8_t kind) {
  switch (kind) {
    case LIST_MEDIAN:
      return "MEDIAN";
    case LIST_VARIANCE:
      return "VARIANCE";
    default:
      return "PRESENT-VALUE";
  }
}

namespace {

void zero_accumulators(ListWorkArea& area) {
  area.accumulator = work_number(0, 0);
  area.doubleAccumulator = 0.0;
}

ListWorkArea& start_numbers(PROGRAM_CONTROL_AREA* program, ListKind kind, const uint8_t* value_class) {
  ListWorkArea& area = start_list(program, kind);
  area.valueClass = *value_class;
  if (kind != LIST_SUM) area.count = 0;
  return area;
}

void start_alphanumeric(PROGRAM_CONTROL_AREA* program, ListKind kind, const uint8_t* const* collating_table) {
  ListWorkArea& area = start_list(program, kind);
  area.valueClass = LIST_CLASS_ALPHANUMERIC;
  area.collatingTable = *collating_table;
  area.count = 0;
}

// MEDIAN and VARIANCE keep every value for their finishing step.
void start_stored(PROGRAM_CONTROL_AREA* program, ListKind kind, const uint8_t* value_class) {
  ListWorkArea& area = start_numbers(program, kind, value_class);
  forget_stored_values(area);
  zero_accumulators(area);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8MXNI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_numbers(program, LIST_MAX, value_class);
}

extern "C" void QTR8MNNI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_numbers(program, LIST_MIN, value_class);
}

extern "C" void QTR8MXAI(PROGRAM_CONTROL_AREA* program, const uint8_t* const* collating_table) {
  start_alphanumeric(program, LIST_MAX, collating_table);
}

extern "C" void QTR8MNAI(PROGRAM_CONTROL_AREA* program, const uint8_t* const* collating_table) {
  start_alphanumeric(program, LIST_MIN, collating_table);
}

extern "C" void QTR8MENI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  zero_accumulators(start_numbers(program, LIST_MEAN, value_class));
}

extern "C" void QTR8MEDI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_stored(program, LIST_MEDIAN, value_class);
}

extern "C" void QTR8MDRI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_numbers(program, LIST_MIDRANGE, value_class);
}

extern "C" void QTR8RNGI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_numbers(program, LIST_RANGE, value_class);
}

extern "C" void QTR8SUMI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  zero_accumulators(start_numbers(program, LIST_SUM, value_class));
}

extern "C" void QTR8VARI(PROGRAM_CONTROL_AREA* program, const uint8_t* value_class) {
  start_stored(program, LIST_VARIANCE, value_class);
}
