// Planning a main symbol with an add-on in one rectangle: which composite a
// type and data length ask for, how the data splits into the two parts, one
// module width for both, and the area of each along the bars' sequence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

enum class CompositeKind {
  kSingle,   // the data is one symbol only
  kEanUpc,   // EAN-8, EAN-13, UPC-A or UPC-E with a 2- or 5-digit add-on
  kItf,      // ITF-14 or ITF-16 with ITF-6
  kUnknown,  // the type has no composite (error 256)
};

// The composite that `type` and a data length of `length` ask for, and the
// main symbol's nominal length.
CompositeKind ChooseComposite(uint32_t type, size_t length, int32_t* main_nominal);

// How many characters shorter than nominal the main and the add-on part are
// when the data is `shortfall` characters shorter than both nominal lengths,
// by the check-digit flags (18 and 21) of both requests. False: no split.
bool SplitShortfalls(uint32_t main_flags, uint32_t add_on_flags, int32_t shortfall,
                     int32_t* main_short, int32_t* add_on_short);

struct CompositePlan {
  CompositeKind kind = CompositeKind::kEanUpc;
  uint32_t type = 0;            // the main symbol's
  uint32_t flags = 0;           // the composite flags
  BarCodeRequest main, add_on;  // data and options in; areas out
  int32_t main_nominal = 0, add_on_nominal = 0;
  int32_t gap = 0;
  bool gap_given = false;
  int32_t main_length = 0, add_on_length = 0;  // device units along
  int32_t rotation = 0;                        // the main symbol's, as used
};

// Takes the composite flags and gap, and makes the two requests agree
// (alignment, rotation, offscreen drawing, quiet zones outside).
void HarmoniseRequests(CompositePlan& plan);

// One module width for both symbols and their lengths with the gap, fitted
// to `along` (the rectangle's extent along, less one). 0 or an error code.
uint16_t FitComposite(Hdc dc, CompositePlan& plan, int64_t along);

// The two areas inside `rect` (device units): centred or at the origin,
// the add-on shortened or dropped first when the rectangle is too short.
// The requests get x, y, width and height. 0 or an error code.
uint16_t PlaceComposite(CompositePlan& plan, const BarCodeRect& rect, int64_t along);

}  // namespace barsymbols
