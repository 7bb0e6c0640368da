// The severity each numbered message is defined with, whatever text the
// installed message library holds for it: the letter after "QTRnnnnI-" in
// the message's definition, or, for a message whose severity is given by
// its caller, the first letter of the caller's first insert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runcore {

// The defined severity letter of `number` (I, W, E, S or U), or 0 for a
// number the runtime does not define.
char16_t defined_severity(uint32_t number, const std::vector<std::u16string>& caller_inserts);

}  // namespace runcore
