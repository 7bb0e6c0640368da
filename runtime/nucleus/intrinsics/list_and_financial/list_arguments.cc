// The pass entries: every occurrence of one argument of a list function,
// converted to the function's class of arithmetic and accumulated.
//
// Functions that keep their values get node blocks for the argument's
// occurrences first. The block table bounds how many occurrences one
// argument may have; an argument with more is not taken at all and the
// function reports its argument as invalid when its result is asked for.
#include <cstring>

#include "runtime/nucleus/intrinsics/item_conversions/item_conversions.h"
#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

// Node blocks for n values, into the block table: full blocks and one for
// the rest. Returns the number of table entries filled, or -1 when n is more
// than the table can hold (nothing is requested then).
template <class Node, int kNodesPerBlock>
int32_t request_blocks(RCB* rcb, ListWorkArea& area, int32_t n) {
  constexpr int32_t kLargest = (kBlockTableEntries - 1) * kNodesPerBlock + kNodesPerBlock - 1;
  if (n > kLargest) return -1;
  const int32_t full = n / kNodesPerBlock;
  const int32_t rest = n % kNodesPerBlock;
  for (int32_t b = 0; b < full; ++b) area.blockTable[b] = allocate_zeroed(rcb, kNodesPerBlock * sizeof(Node));
  if (rest > 0) area.blockTable[full] = allocate_zeroed(rcb, static_cast<uint32_t>(rest * sizeof(Node)));
  return rest > 0 ? full + 1 : full;
}

// Runs `value_of(i)` for every occurrence and hands the values on, inside
// the block requests of the functions that keep their values. Only these
// requests fill the block table and every pass clears what it filled, so
// clearing those entries leaves the whole table clear (a memset of all 62
// entries cost more than a short pass).
template <class WorkOf, class DoubleOf>
void pass(PROGRAM_CONTROL_AREA* program, int32_t occurrences, WorkOf work_of, DoubleOf double_of) {
  RCB* rcb = program->rcb;
  ListWorkArea& area = list_area(rcb);
  const bool keeps = stores_values(area.kind);
  int32_t filled = 0;
  if (keeps && occurrences > 0) {
    filled = uses_doubles(area) ? request_blocks<DoubleValueNode, kDoubleNodesPerBlock>(rcb, area, occurrences)
                                : request_blocks<WorkValueNode, kWorkNodesPerBlock>(rcb, area, occurrences);
    if (filled < 0) {
      area.tooManyValues = 1;
      return;
    }
  }
  for (int32_t i = 0; i < occurrences; ++i) {
    area.occurrenceIndex = i;
    if (uses_doubles(area)) {
      QTR8PACF(rcb, double_of(i));
    } else {
      const WorkNumber v = work_of(i);
      QTR8PACX(rcb, &v);
    }
  }
  for (int32_t b = 0; b < filled; ++b) area.blockTable[b] = nullptr;
}

// A present value whose rate was invalid takes no more values from these
// entries; its result entry reports the rate.
bool rate_refused(PROGRAM_CONTROL_AREA* program) {
  const ListWorkArea& area = list_area(program->rcb);
  return area.kind == LIST_PRESENT_VALUE && area.rateValid == 0;
}

// A big-endian binary occurrence in native order; lengths other than 2, 4,
// 8, 12 and 16 read as zero.
WorkNumber big_endian_to_work(const uint8_t* item, int32_t length, int32_t exponent) {
  if (length != 2 && length != 4 && length != 8 && length != 12 && length != 16) return work_number(0, exponent);
  uint8_t native[16];
  for (int32_t i = 0; i < length; ++i) native[i] = item[length - 1 - i];
  return binary_to_work(native, length, exponent);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8PASB(PROGRAM_CONTROL_AREA* program, const ListBinaryArgument* a) {
  if (rate_refused(program)) return;
  const ListBinaryArgument arg = *a;
  auto work_of = [&](int32_t i) {
    const uint8_t* item = arg.data + static_cast<int64_t>(i) * arg.stride;
    return arg.bigEndian == 1 ? big_endian_to_work(item, arg.length, -arg.decimalPlaces)
                              : binary_to_work(item, arg.length, -arg.decimalPlaces);
  };
  pass(program, arg.occurrences, work_of, [&](int32_t i) { return work_to_double(work_of(i)); });
}

extern "C" void QTR8PASP(PROGRAM_CONTROL_AREA* program, const ListPackedArgument* a) {
  const ListPackedArgument arg = *a;
  auto item = [&](int32_t i) { return arg.data + static_cast<int64_t>(i) * arg.stride; };
  pass(
      program, arg.occurrences, [&](int32_t i) { return packed_to_work(item(i), arg.length, -arg.decimalPlaces); },
      [&](int32_t i) { return packed_to_double(item(i), arg.length, -arg.decimalPlaces); });
}

extern "C" void QTR8PASZ(PROGRAM_CONTROL_AREA* program, const ListZonedArgument* a) {
  const ListZonedArgument arg = *a;
  auto item = [&](int32_t i) { return arg.data + static_cast<int64_t>(i) * arg.stride; };
  pass(
      program, arg.occurrences,
      [&](int32_t i) { return zoned_to_work(item(i), arg.length, -arg.decimalPlaces, arg.zonedFlags); },
      [&](int32_t i) { return zoned_to_double(item(i), arg.length, -arg.decimalPlaces, arg.zonedFlags); });
}

extern "C" void QTR8PASD(PROGRAM_CONTROL_AREA* program, const ListPackedArgument* a) {
  if (rate_refused(program)) return;
  const ListPackedArgument arg = *a;
  auto double_of = [&](int32_t i) {
    return external_floating_to_double(arg.data + static_cast<int64_t>(i) * arg.stride, arg.length,
                                       -arg.decimalPlaces);
  };
  pass(program, arg.occurrences, [&](int32_t i) { return double_to_work(double_of(i)); }, double_of);
}

extern "C" void QTR8PASF(PROGRAM_CONTROL_AREA* program, const ListFloatingArgument* a) {
  if (rate_refused(program)) return;
  const ListFloatingArgument arg = *a;
  auto double_of = [&](int32_t i) {
    const uint8_t* item = arg.data + static_cast<int64_t>(i) * arg.stride;
    if (arg.single == 1) {
      float f;
      std::memcpy(&f, item, sizeof f);
      return static_cast<double>(f);
    }
    double d;
    std::memcpy(&d, item, sizeof d);
    return d;
  };
  pass(program, arg.occurrences, [&](int32_t i) { return double_to_work(double_of(i)); }, double_of);
}

// Alphanumeric MAX and MIN compare over the longer length, the shorter value
// padded with spaces, through the collating table when there is one.
extern "C" void QTR8PASA(PROGRAM_CONTROL_AREA* program, const ListAlphanumericArgument* a) {
  const ListAlphanumericArgument arg = *a;
  ListWorkArea& area = list_area(program->rcb);
  const uint8_t* rank = area.collatingTable;
  auto ranked = [rank](uint8_t c) { return rank != nullptr ? rank[c] : c; };
  for (int32_t i = 0; i < arg.occurrences; ++i) {
    const uint8_t* p = arg.data + static_cast<int64_t>(i) * arg.stride;
    ++area.count;
    if (area.count == 1) {
      area.bestValue = p;
      area.bestLength = arg.length;
      area.position = 1;
      continue;
    }
    const int32_t m = arg.length > area.bestLength ? arg.length : area.bestLength;
    int order = 0;
    for (int32_t k = 0; k < m && order == 0; ++k) {
      const uint8_t x = ranked(k < arg.length ? p[k] : ' ');
      const uint8_t y = ranked(k < area.bestLength ? area.bestValue[k] : ' ');
      order = x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((area.kind == LIST_MAX && order > 0) || (area.kind == LIST_MIN && order < 0)) {
      area.bestValue = p;
      area.bestLength = arg.length;
      area.position = static_cast<int32_t>(area.count);
    }
  }
}
