// Entries of the symbologies that are not drawn yet: POSTNET, facing
// identification marks, PDF417 and MaxiCode. They check their arguments as
// their families do and answer every well-formed call as an unknown type.
#include "forms/barcode/barcode.h"

namespace {

using namespace barsymbols;

int32_t fail(uint16_t* error, uint16_t code) {
  if (error != nullptr) *error = code;
  return 0;
}

int32_t linear_family(const void* hdc, const void* rect, const void* data, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || data == nullptr) return fail(error, kErrParameter);
  return fail(error, kErrParameter);
}

int32_t two_d_family(const void* hdc, const void* rect, const void* data, uint16_t* error) {
  if (hdc == nullptr || rect == nullptr || data == nullptr) return fail(error, kErr2DParameter);
  return fail(error, kErrParameter);
}

}  // namespace

int32_t FUspBarCodeDraw(Hdc hdc, BarCodeRect* rect, const char* digits, PostalOptions*,
                        uint16_t* error) {
  return linear_family(hdc, rect, digits, error);
}

int32_t FUspBarCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* digits, PostalOptions*,
                          uint16_t* error) {
  return linear_family(hdc, rect, digits, error);
}

int32_t FGetUspBarCodeSize(Hdc hdc, int32_t, int32_t* size, PostalOptions*, uint16_t* error) {
  return linear_family(hdc, size, size, error);
}

int32_t FGetUspBarCodeSizeEx(Hdc hdc, int32_t, PostalOptions*, int32_t* size, uint16_t* error) {
  return linear_family(hdc, size, size, error);
}

int32_t FFIMDraw(Hdc hdc, BarCodeRect* rect, int32_t, PostalOptions*, uint16_t* error) {
  return linear_family(hdc, rect, rect, error);
}

int32_t FFIMDrawEx(Hdc hdc, BarCodeRect* rect, int32_t, PostalOptions*, uint16_t* error) {
  return linear_family(hdc, rect, rect, error);
}

int32_t FGetFIMSize(Hdc hdc, int32_t* size, uint16_t* error) {
  return linear_family(hdc, size, size, error);
}

int32_t FGetFIMSizeEx(Hdc hdc, PostalOptions*, int32_t* size, uint16_t* error) {
  return linear_family(hdc, size, size, error);
}

int32_t F2DMaxiCodeDraw(Hdc hdc, BarCodeRect* rect, const char* data, MaxiCodeOptions*,
                        uint16_t* error) {
  return two_d_family(hdc, rect, data, error);
}

int32_t F2DMaxiCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data, uint32_t,
                          MaxiCodeOptions*, uint16_t* error) {
  return two_d_family(hdc, rect, data, error);
}
