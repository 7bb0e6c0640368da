// The forms destinations (the display driver for "DSP", the forms print
// engine for "PRT" and print files) are not part of this library yet: a
// file that reaches them finds no destination (error 21).

#include "print/files/presdispatch/adapters.h"

namespace presdispatch {

int32_t forms_destination(PSCA** cell) { return fail(*cell, kErrorNoDestination); }

}  // namespace presdispatch
