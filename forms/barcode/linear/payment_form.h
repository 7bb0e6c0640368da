// The payment form symbol: GS1-128 holding application identifier 91 and 42
// digits, at most 60 mm long, with a two-line human-readable text.
#pragma once

#include <string>

#include "forms/barcode/frame/request.h"

namespace barsymbols {

// The 50-character text of 44 digits: "(91)", the other 42 digits in groups
// of 6 (after the AI), 28, 1, 6 and 1 joined by "-". Line 1 is its first
// 33 characters, line 2 the other 17.
std::string PaymentText(const std::string& digits);

int PaymentDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);
int PaymentSize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection* corrections);

}  // namespace barsymbols
