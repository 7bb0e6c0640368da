/*
 * Carries out DISPLAY and ACCEPT statements for units written in C++ by building on the stack the
 * descriptor and operand list that compiled code would pass, and handing them to the runtime's
 * QTR2DISP and QTR2ACCP. To read an environment variable, a caller first displays its name and
 * then accepts the value, as in COBOL.
 */
#include "objects/units/console_statements.h"

#include <cstdlib>
#include <cstring>

namespace object_units {
namespace {

constexpr uint32_t kMaxPieces = 8;

// An operand list with room for `kMaxPieces` operands, as compiled code
// lays it out.
struct OperandList {
  const STATEMENT_DESCRIPTOR* descriptor;
  int32_t count;
  STATEMENT_OPERAND operands[kMaxPieces];
};
// as_operands casts one type to the other, so the operands must begin at the same offset in both.
static_assert(offsetof(OperandList, operands) == offsetof(STATEMENT_OPERANDS, operands));

// Copies the full width of stream_name without looking for an end, so callers pass names padded
// with blanks.
STATEMENT_DESCRIPTOR descriptor_of(uint8_t target, uint8_t exception, const char* stream) {
  STATEMENT_DESCRIPTOR descriptor{};
  descriptor.target = target;
  descriptor.exception = exception;
  std::memcpy(descriptor.stream_name, stream, sizeof descriptor.stream_name);
  return descriptor;
}

STATEMENT_OPERANDS* as_operands(OperandList& list) { return reinterpret_cast<STATEMENT_OPERANDS*>(&list); }

bool accept_value(const UnitState& unit, char* item, uint32_t length, uint8_t exception) {
  STATEMENT_DESCRIPTOR descriptor = descriptor_of(ACCEPT_FROM_ENVIRONMENT_VALUE, exception, "        ");
  OperandList list{&descriptor, 1, {{item, length}}};
  if (QTR2ACCP(unit.area, as_operands(list)) == 0) return true;
  // After a failed ACCEPT the item holds blanks over its whole length, not old or partial
  // contents.
  std::memset(item, ' ', length);
  return false;
}

}  // namespace

void display_environment_name(const UnitState& unit, std::string_view name) {
  STATEMENT_DESCRIPTOR descriptor = descriptor_of(DISPLAY_UPON_ENVIRONMENT_NAME, 0, "        ");
  OperandList list{&descriptor, 1, {{const_cast<char*>(name.data()), static_cast<uint32_t>(name.size())}}};
  QTR2DISP(unit.area, as_operands(list));
}

bool accept_environment_value(const UnitState& unit, char* item, uint32_t length) {
  return accept_value(unit, item, length, STATEMENT_EXCEPTION_PHRASE);
}

bool accept_environment_value_reported(const UnitState& unit, char* item, uint32_t length) {
  return accept_value(unit, item, length, 0);
}

void display_upon_syserr(const UnitState& unit, std::initializer_list<std::string_view> pieces) {
  if (pieces.size() > kMaxPieces) std::abort();  // a unit's fault: no DISPLAY has more
  STATEMENT_DESCRIPTOR descriptor = descriptor_of(DISPLAY_UPON_SYSERR, 0, "SYSERR  ");
  OperandList list{&descriptor, static_cast<int32_t>(pieces.size()), {}};
  uint32_t i = 0;
  for (std::string_view piece : pieces) {
    list.operands[i++] = STATEMENT_OPERAND{const_cast<char*>(piece.data()), static_cast<uint32_t>(piece.size())};
  }
  QTR2DISP(unit.area, as_operands(list));
}

}  // namespace object_units
