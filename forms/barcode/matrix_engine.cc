#include "forms/barcode/matrix_engine.h"

namespace barsymbols {

// No matrix symbology is drawn yet: every kind answers as an unknown type.
uint16_t matrix_code_draw(Hdc, TwoDCodeRequest*) { return kErrParameter; }
uint16_t matrix_code_size(Hdc, TwoDCodeRequest*) { return kErrParameter; }

}  // namespace barsymbols
