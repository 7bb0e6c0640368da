// The object whose instance data an item lies in: runtime request 2002
// asked for the object of an object context (the reference value of the
// left side of a "::" operation).
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

// The debuggee address of the object's instance data for the context's
// class (its second name when set, else its class name): the answers of
// rtq_object_data (0, 10 not now, 100, 3 no such class data).
int cnv_object_data(const value_object_ref* object, uint64_t* address);

}  // namespace debugengine
