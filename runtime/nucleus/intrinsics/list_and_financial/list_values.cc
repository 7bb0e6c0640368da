// One value of a list function: accumulated by the function's kind, and
// stored in a node of the current argument's blocks when the finishing step
// needs every value again (MEDIAN, VARIANCE, PRESENT-VALUE).
//
// Only a strictly greater (MAX) or strictly smaller (MIN) value replaces the
// best, so ties keep the first occurrence and its position.
#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

// Work numbers and doubles, with the same accumulation rules.
struct WorkValues {
  static WorkNumber& first(ListWorkArea& a) { return a.accumulator; }
  static WorkNumber& second(ListWorkArea& a) { return a.secondAccumulator; }
  static bool greater(const WorkNumber& x, const WorkNumber& y) { return compare(x, y) > 0; }
  static void add_to(WorkNumber& sum, const WorkNumber& v) { sum = add(sum, v); }
};

struct DoubleValues {
  static double& first(ListWorkArea& a) { return a.doubleAccumulator; }
  static double& second(ListWorkArea& a) { return a.secondDoubleAccumulator; }
  static bool greater(double x, double y) { return x > y; }
  static void add_to(double& sum, double v) { sum = sum + v; }
};

template <class Values, class Value>
void accumulate(RCB* rcb, ListWorkArea& area, const Value& v, void (*store)(RCB*, const Value&)) {
  const bool first = area.count == 0;
  Value& best = Values::first(area);
  switch (area.kind) {
    case LIST_MAX:
      ++area.count;
      if (first || Values::greater(v, best)) {
        best = v;
        area.position = static_cast<int32_t>(area.count);
      }
      break;
    case LIST_MIDRANGE:
    case LIST_RANGE:
      if (first || Values::greater(v, Values::second(area))) Values::second(area) = v;
      [[fallthrough]];
    case LIST_MIN:
      ++area.count;
      if (first || Values::greater(best, v)) {
        best = v;
        area.position = static_cast<int32_t>(area.count);
      }
      break;
    case LIST_MEAN:
      ++area.count;
      Values::add_to(best, v);
      break;
    case LIST_SUM:
      Values::add_to(best, v);
      break;
    case LIST_MEDIAN:
      ++area.count;
      store(rcb, v);
      break;
    case LIST_VARIANCE:
      Values::add_to(best, v);
      ++area.count;
      store(rcb, v);
      break;
    case LIST_PRESENT_VALUE:
      store(rcb, v);
      break;
    default:
      break;
  }
}

// The node for the occurrence being passed: node i mod N of block i / N.
template <class Node, int kNodesPerBlock, class Value>
void store_value(RCB* rcb, Node*& list, const Value& v) {
  ListWorkArea& area = list_area(rcb);
  const int32_t i = area.occurrenceIndex;
  if (i < 0 || i / kNodesPerBlock >= kBlockTableEntries) return;
  auto* block = static_cast<Node*>(area.blockTable[i / kNodesPerBlock]);
  if (block == nullptr) return;  // no block was requested for this value
  Node* node = block + i % kNodesPerBlock;
  node->value = v;
  node->next = list;
  list = node;
  if (node == block) {
    node->next_block = static_cast<Node*>(area.blockChain);
    area.blockChain = node;
  } else {
    node->next_block = nullptr;
  }
}

void store_work(RCB* rcb, const WorkNumber& v) {
  store_value<WorkValueNode, kWorkNodesPerBlock>(rcb, list_area(rcb).workList, v);
}

void store_double(RCB* rcb, const double& v) {
  store_value<DoubleValueNode, kDoubleNodesPerBlock>(rcb, list_area(rcb).doubleList, v);
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8PACX(RCB* rcb, const WorkNumber* v) {
  const WorkNumber value = *v;
  accumulate<WorkValues>(rcb, list_area(rcb), value, store_work);
}

extern "C" void QTR8PACF(RCB* rcb, double v) { accumulate<DoubleValues>(rcb, list_area(rcb), v, store_double); }

extern "C" void QTR8LNKX(RCB* rcb, const WorkNumber* v) { store_work(rcb, *v); }

extern "C" void QTR8LNKF(RCB* rcb, double v) { store_double(rcb, v); }
