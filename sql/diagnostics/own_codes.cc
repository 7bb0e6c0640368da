#include "sql/diagnostics/own_codes.h"

namespace embsql {
namespace {

constexpr OwnCode kCodes[] = {
    {kNoData, "02000", 2},
    {kInvalidHandle, "?????", 1},
    {kConnectionNameInUse, "99999", 3},
    {kTooManyConnections, "9999A", 4},
    {kNoSuchConnection, "9999B", 5},
    {kCursorNotOpen, "999SA", 6},
    {kNotPrepared, "999SB", 7},
    {kCursorAlreadyOpen, "999SC", 8},
    {kCurrentOfWithoutProgram, "999SD", 9},
    {kConnectionBusy, "9999C", 10},
    {kRowCountAboveArray, "9999D", 11},
    {kRowCountBelowOne, "9999E", 12},
    {kMultipleUpdateOff, "9999G", 20},
    {kUserTooLong, "28000", 21},
    {kUnsupportedHostType, "07006", 22},
    {kInvalidHostReference, "07009", 23},
    {kStatementTooLong, "54001", 24},
};

}  // namespace

const OwnCode* own_code(int32_t code) {
  for (const OwnCode& row : kCodes) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace embsql
