#include "debugger/engine/debug_info/statements/statement_kinds.h"

#include <algorithm>
#include <iterator>

namespace debugengine {
namespace {

constexpr uint16_t kStatementLikeKinds[] = {404, 405, 407, 408, 410, 430, 431, 432, 434, 435, 436,
                                            438, 450, 459, 460, 471, 473, 475, 476, 478, 1009, 1010};

}  // namespace

int rec_is_verb_kind(uint16_t kind) {
  if (kind >= 301 && kind <= 399) return 1;
  return std::find(std::begin(kStatementLikeKinds), std::end(kStatementLikeKinds), kind) !=
                 std::end(kStatementLikeKinds)
             ? 1
             : 0;
}

}  // namespace debugengine
