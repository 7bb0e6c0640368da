// GS1-128: Code 128 with FNC1 and application identifier elements, its own
// start-set choice and clean-up of short set C stretches, check character
// handling and the formatted human-readable line.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/barcode/linear/code128.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

// Replaces set C stretches of a single pair (at the start, inside and at
// the end of the marked sequence) by two digit values in the set around
// them; the number of entries stays the same.
void Gs1CleanUp(std::vector<uint8_t>& marked);

// Marked sequence to symbol values the GS1-128 way: clean-up, then marks
// resolved with set B preferred.
std::vector<uint8_t> Gs1Finish(std::vector<uint8_t> marked);

int Gs1Prepare(Code128State& state, const BarCodeRequest& request, bool second_generation);

int Gs1Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);
int Gs1Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);

}  // namespace barsymbols
