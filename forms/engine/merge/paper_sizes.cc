// The paper size table of the merge layouts.
#include <cstdint>

#include "forms/engine/merge/merge_state.h"

namespace formengine {
namespace {

struct PaperSize {
  int32_t code, length, width;
};
constexpr PaperSize kPapers[] = {
    {3, 119055, 84188}, {4, 84188, 59527},  {5, 59527, 41952},   {6, 41952, 29763},  {20, 103181, 72850},
    {21, 72850, 51590}, {22, 51590, 36566}, {32, 41952, 28346},  {33, 79086, 61228}, {128, 100913, 61228},
};

}  // namespace
}  // namespace formengine

using namespace formengine;

// Code 0 keeps the given size and adds the margin; an unknown code leaves
// the values as they are.
extern "C" void Zqcmt_GetPaperSize(int32_t landscape, int32_t size_code, int32_t* length, int32_t* width) {
  if (size_code == 0) {
    *length = *length > INT32_MAX - kMergeMargin ? INT32_MAX : *length + kMergeMargin;
    *width = *width > INT32_MAX - kMergeMargin ? INT32_MAX : *width + kMergeMargin;
  } else {
    for (const PaperSize& p : kPapers) {
      if (p.code != size_code) continue;
      *length = p.length;
      *width = p.width;
    }
  }
  if (landscape == 1) {
    const int32_t keep = *length;
    *length = *width;
    *width = keep;
  }
}
