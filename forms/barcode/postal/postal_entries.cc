// The POSTNET and facing identification mark entries: each fills a private
// copy of the caller's PostalOptions as its form says and calls the postal
// engine.
#include "forms/barcode/barcode.h"
#include "forms/barcode/postal/postal.h"

namespace {

using namespace barsymbols;

// The whole record, or only word 0 with the bits `cleared` cleared (the
// lengths then take their defaults); `fallback` as word 0 without a record.
PostalOptions copy_options(const PostalOptions* options, bool whole, uint32_t cleared,
                           uint32_t fallback) {
  PostalOptions copy{};
  if (options == nullptr) {
    copy.words[0] = fallback;
  } else if (whole) {
    copy = *options;
  } else {
    copy.words[0] = options->words[0] & ~cleared;
  }
  return copy;
}

constexpr uint32_t kAllLengths = 0xFFFF;   // POSTNET: the four state nibbles
constexpr uint32_t kMarkLengths = 0xFFF0;  // FIM: bar width, pitch, bar height

}  // namespace

int32_t FUspBarCodeDraw(Hdc hdc, BarCodeRect* rect, const char* digits, PostalOptions* options,
                        uint16_t* error) {
  PostalOptions o = copy_options(options, false, kAllLengths, kPostalDefaultWord);
  return PostnetDraw(hdc, rect, digits, o, error);
}

int32_t FUspBarCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* digits,
                          PostalOptions* options, uint16_t* error) {
  PostalOptions o = copy_options(options, true, 0, kPostalDefaultWord);
  return PostnetDraw(hdc, rect, digits, o, error);
}

int32_t FGetUspBarCodeSize(Hdc hdc, int32_t digit_count, int32_t* size, PostalOptions* options,
                           uint16_t* error) {
  PostalOptions o = copy_options(options, false, kAllLengths, kPostalDefaultWord);
  return PostnetSize(hdc, digit_count, size, o, error);
}

int32_t FGetUspBarCodeSizeEx(Hdc hdc, int32_t digit_count, PostalOptions* options, int32_t* size,
                             uint16_t* error) {
  PostalOptions o = copy_options(options, true, 0, kPostalDefaultWord);
  return PostnetSize(hdc, digit_count, size, o, error);
}

int32_t FFIMDraw(Hdc hdc, BarCodeRect* rect, int32_t mark_kind, PostalOptions* options,
                 uint16_t* error) {
  PostalOptions o = copy_options(options, false, kMarkLengths, kMarkDefaultWord);
  return MarkDraw(hdc, rect, mark_kind, o, error);
}

int32_t FFIMDrawEx(Hdc hdc, BarCodeRect* rect, int32_t mark_kind, PostalOptions* options,
                   uint16_t* error) {
  PostalOptions o = copy_options(options, true, 0, kMarkDefaultWord);
  return MarkDraw(hdc, rect, mark_kind, o, error);
}

int32_t FGetFIMSize(Hdc hdc, int32_t* size, uint16_t* error) {
  PostalOptions o = copy_options(nullptr, false, 0, kMarkDefaultWord);
  return MarkSize(hdc, size, o, error);
}

int32_t FGetFIMSizeEx(Hdc hdc, PostalOptions* options, int32_t* size, uint16_t* error) {
  PostalOptions o = copy_options(options, true, 0, kMarkDefaultWord);
  return MarkSize(hdc, size, o, error);
}
