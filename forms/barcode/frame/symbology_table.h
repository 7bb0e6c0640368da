// Dispatch from a BarCodeType to the symbology routines. A routine draws (or
// lays out without drawing) the symbol the request describes, writes back the
// values it used and the area it occupied, and returns 1, or 0 with the
// request's error set. Only the second-generation routines of Code 128,
// GS1-128 and the payment form read the correction block; others get null.
#pragma once

#include "forms/barcode/frame/request.h"

namespace barsymbols {

using LinearRoutine = int (*)(Hdc dc, BarCodeRequest* request,
                              const BarWidthCorrection* corrections);

struct SymbologyRoutines {
  LinearRoutine draw = nullptr;
  LinearRoutine size = nullptr;  // null: the type cannot be measured
};

// The routines of `type`, or null routines for an unknown type.
SymbologyRoutines linear_routines(uint32_t type);

// True for the types whose second-generation routines take corrections.
bool takes_corrections(uint32_t type);

}  // namespace barsymbols
