// Splitting a subcommand operand of the form keyword(argument).
#pragma once

#include "debugger/engine/debugengine.h"

namespace debugengine {

// The syntax-error message, with the whole token as its insert.
inline constexpr uint16_t kOperandSyntaxMessage = 4;

// Splits `token` into a new keyword text and a new argument text (null when
// the token has no parentheses), both in pool 0: 0 done; 1 syntax error
// (message 4 queued), the outputs as they were when it was found; 100 no
// memory in pool 0. The argument is what stands between the first opening
// parenthesis after the first character and the final closing one, blanks
// and tabs trimmed; its own parentheses must not close more than they open,
// outside quoted strings (' or ", a doubled quote standing for one).
int opr_split_operand(const counted_text* token, counted_text** keyword, counted_text** argument);

}  // namespace debugengine
