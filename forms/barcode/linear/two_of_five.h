// The two-of-five family: Industrial 2 of 5, ITF (Interleaved 2 of 5) and the
// fixed-length ITF-14, ITF-16 and ITF-6 with their bearer bars.
#pragma once

#include "forms/barcode/frame/request.h"

namespace barsymbols {

int Industrial2of5Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Industrial2of5Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int ItfDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int ItfSize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf14Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf14Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf16Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf16Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf6Draw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Itf6Size(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);

// The five element kinds (1 wide, 0 narrow) of a digit.
const uint8_t* TwoOfFivePattern(char digit);

}  // namespace barsymbols
