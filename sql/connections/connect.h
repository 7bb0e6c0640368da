// The connection set-up: the environment at the first statement of the
// process, the thread's copy at its first statement, CONNECT (statement
// code 81) and the implicit connection of a program that never connects.
#pragma once

#include <string>

#include "sql/runtime/services.h"

namespace embsql {

// 0, or -1 with the outcome in the statement's result items. Configuration
// failures end the run (messages 86, 370, 371, 375).
int connection_setup(const Request& request);

// A connect operand's text, trimmed, cut to 127 bytes and in UTF-16.
std::u16string operand_text(const Request& request, const SqlConnectOperand& operand);

}  // namespace embsql
