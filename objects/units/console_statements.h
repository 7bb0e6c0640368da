// The DISPLAY and ACCEPT statements that units make, with the descriptors
// and operand lists compiled code passes to QTR2DISP and QTR2ACCP:
// DISPLAY ... UPON ENVIRONMENT-NAME, ACCEPT ... FROM ENVIRONMENT-VALUE with
// an exception phrase, and DISPLAY ... UPON SYSERR (one line, through the
// runtime's message service).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "objects/units/unit_frame.h"

namespace object_units {

// DISPLAY name UPON ENVIRONMENT-NAME.
void display_environment_name(const UnitState& unit, std::string_view name);
// ACCEPT item FROM ENVIRONMENT-VALUE ON EXCEPTION MOVE SPACES TO item: the
// value of the variable last named, cut or blank-padded to the item; spaces
// (and false) when the variable does not exist.
bool accept_environment_value(const UnitState& unit, char* item, uint32_t length);
// ACCEPT item FROM ENVIRONMENT-VALUE without an exception phrase: the same,
// and the runtime reports a variable that does not exist with its message.
bool accept_environment_value_reported(const UnitState& unit, char* item, uint32_t length);
// DISPLAY pieces... UPON SYSERR: the pieces joined into one line. At most
// eight pieces.
void display_upon_syserr(const UnitState& unit, std::initializer_list<std::string_view> pieces);

}  // namespace object_units
