// The library's own SQL codes, each with its SQLSTATE and the number of its
// text in the message-text library embsqltext.
#pragma once

#include <cstdint>

namespace embsql {

constexpr int32_t kNoData = 100;
constexpr int32_t kInvalidHandle = -999999992;
constexpr int32_t kConnectionNameInUse = -999999999;
constexpr int32_t kTooManyConnections = -999999990;
constexpr int32_t kNoSuchConnection = -999999800;
constexpr int32_t kCursorNotOpen = -999999700;
constexpr int32_t kNotPrepared = -999999600;
constexpr int32_t kCursorAlreadyOpen = -999999500;
constexpr int32_t kCurrentOfWithoutProgram = -999999400;
constexpr int32_t kConnectionBusy = -999999300;
constexpr int32_t kRowCountAboveArray = -999999200;
constexpr int32_t kRowCountBelowOne = -999999100;
constexpr int32_t kMultipleUpdateOff = -999999900;
// A USER operand whose user id or password is longer than 63 bytes: refused
// rather than cut, with the SQLSTATE of an invalid authorization.
constexpr int32_t kUserTooLong = -999999980;
// A host variable whose type code is outside the table of supported types,
// or whose sizes contradict its type: the statement fails, no binding is
// guessed.
constexpr int32_t kUnsupportedHostType = -999999970;
// A host-variable reference whose descriptor number is 0.
constexpr int32_t kInvalidHostReference = -999999960;
// A statement text longer than the text buffer: refused, never cut.
constexpr int32_t kStatementTooLong = -999999950;

struct OwnCode {
  int32_t code;
  const char* state;
  uint16_t text;
};

// The row of `code`; null when the code is not the library's.
const OwnCode* own_code(int32_t code);

}  // namespace embsql
