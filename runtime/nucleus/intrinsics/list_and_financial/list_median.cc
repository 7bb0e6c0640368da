// MEDIAN of the stored values: the middle one of an odd count, the mean of
// the two middle ones of an even count.
//
// With h = n / 2 + 1 the median needs the h-th and (h-1)-th smallest values.
// They are found by selection over an array of the nodes' addresses: a
// three-way partition around a pivot node, repeated on the side that holds
// place h. Every loop is bounded by the partition's own range and the pivot
// always lands in the middle part, so the selection ends even when the
// comparison is not a strict order (work numbers whose alignment overflows,
// NaN doubles). The stored nodes stay as they are.
#include <utility>

#include "runtime/nucleus/intrinsics/list_and_financial/list_area.h"
#include "runtime/nucleus/intrinsics/runtime_services.h"
#include "runtime/nucleus/intrinsics/work_format/work_arithmetic.h"

namespace intrinsics {
namespace {

bool less(const WorkNumber& a, const WorkNumber& b) { return compare(a, b) < 0; }
bool less(double a, double b) { return a < b; }

template <class Node>
const Node* median_of_three(const Node* a, const Node* b, const Node* c) {
  if (less(b->value, a->value)) std::swap(a, b);
  if (less(c->value, b->value)) b = less(c->value, a->value) ? a : c;
  return b;
}

// The node that holds place k (0-based) of the ascending order.
template <class Node>
const Node* select(const Node** nodes, uint32_t n, uint32_t k) {
  uint32_t lo = 0;
  uint32_t hi = n;
  while (hi - lo > 1) {
    const Node* pivot = median_of_three(nodes[lo], nodes[lo + (hi - lo) / 2], nodes[hi - 1]);
    uint32_t lt = lo;
    uint32_t i = lo;
    uint32_t gt = hi;
    while (i < gt) {
      if (less(nodes[i]->value, pivot->value))
        std::swap(nodes[lt++], nodes[i++]);
      else if (less(pivot->value, nodes[i]->value))
        std::swap(nodes[i], nodes[--gt]);
      else
        ++i;
    }
    if (k < lt)
      hi = lt;
    else if (k >= gt)
      lo = gt;
    else
      return nodes[k];
  }
  return nodes[k];
}

// The median of the nodes of `list`, or `zero` when there are none: a
// median of no values has nothing to read.
template <class Node, class Value, class Mean>
Value median(RCB* rcb, ListWorkArea& area, const Node* list, Value zero, Mean mean_of_two) {
  uint32_t n = 0;
  for (const Node* node = list; node != nullptr && n < area.count; node = node->next) ++n;
  if (n == 0) {
    release_stored_values(rcb, area);
    return zero;
  }
  auto** nodes = static_cast<const Node**>(allocate_zeroed(rcb, n * sizeof(const Node*)));
  uint32_t i = 0;
  for (const Node* node = list; i < n; node = node->next) nodes[i++] = node;
  const uint32_t h = n / 2 + 1;
  const Value current = select(nodes, n, h - 1)->value;
  Value result = current;
  if (n % 2 == 0) {
    // Every place below h - 1 now holds a value no greater than the h-th.
    const Node* previous = nodes[0];
    for (uint32_t j = 1; j < h - 1; ++j)
      if (less(previous->value, nodes[j]->value)) previous = nodes[j];
    result = mean_of_two(current, previous->value);
  }
  release(rcb, nodes);
  release_stored_values(rcb, area);
  return result;
}

}  // namespace
}  // namespace intrinsics

using namespace intrinsics;

extern "C" void QTR8MEFF(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  area.doubleAccumulator =
      median(rcb, area, area.doubleList, 0.0, [](double cur, double prev) { return (cur + prev) * 0.5; });
}

extern "C" void QTR8MEFX(RCB* rcb) {
  ListWorkArea& area = list_area(rcb);
  area.accumulator = median(rcb, area, area.workList, work_number(0, 0), [](const WorkNumber& cur, const WorkNumber& prev) {
    return multiply(add(cur, prev), work_number(5, -1));
  });
}
