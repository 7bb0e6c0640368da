// Code 39 whose data begins with a data identifier ("3N", "1P" or "Z"),
// shown in parentheses above the bars: a strict form (all data in the bars)
// and a lenient one (words Code 39 cannot carry only in the text).
#pragma once

#include "forms/barcode/frame/request.h"

namespace barsymbols {

int Code39DataIdStrictDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Code39DataIdStrictSize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Code39DataIdLenientDraw(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);
int Code39DataIdLenientSize(Hdc dc, BarCodeRequest* request, const BarWidthCorrection*);

}  // namespace barsymbols
