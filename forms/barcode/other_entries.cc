// Entries of the symbology that is not drawn yet: MaxiCode. They check
// their arguments as the two-dimensional family does and answer every
// well-formed call as an unknown type.
#include "forms/barcode/barcode.h"

namespace {

using namespace barsymbols;

int32_t fail(uint16_t* error, uint16_t code) {
  if (error != nullptr) *error = code;
  return 0;
}

int32_t two_d_family(const void* hdc, const void* rect, const void* data, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || data == nullptr) return fail(error, kErr2DParameter);
  return fail(error, kErrParameter);
}

}  // namespace

int32_t F2DMaxiCodeDraw(Hdc hdc, BarCodeRect* rect, const char* data, MaxiCodeOptions*,
                        uint16_t* error) {
  return two_d_family(hdc, rect, data, error);
}

int32_t F2DMaxiCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data, uint32_t,
                          MaxiCodeOptions*, uint16_t* error) {
  return two_d_family(hdc, rect, data, error);
}
