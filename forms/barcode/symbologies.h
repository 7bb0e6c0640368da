// The linear symbologies the library draws, and their routines. A type that
// is not listed is unknown to the drawing and size entries (error 256).
#pragma once

#include "forms/barcode/request.h"

namespace barsymbols {

// X(type, draw routine, size routine)
#define BARSYMBOLS_LINEAR_SYMBOLOGIES(X)

}  // namespace barsymbols
